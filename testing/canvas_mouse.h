#pragma once

// Real mouse events for the effect editor's canvas, as a user's pointer makes them. For widget
// tests and benchmarks that link the workspace; it builds in them.

#include <QApplication>
#include <QMouseEvent>
#include <QPointF>
#include <QWidget>

#include "app/effect/editor/editor_state.h"
#include "app/effect/workspace/canvas.h"

namespace pavexa::test {

// Sends one mouse event to the widget at `position`, in its own (possibly fractional) pixels.
inline void sendMouse(QWidget& widget, QEvent::Type type, QPointF position, Qt::MouseButton button,
                      Qt::MouseButtons buttons) {
    QMouseEvent event(type, position, widget.mapToGlobal(position), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

// A canvas over an editor state of its own, and the left button at scene points: the canvas maps
// them to its pixels at its view scale.
struct CanvasMouse {
    EditorState state;
    SceneCanvas box{state};

    void send(QEvent::Type type, QPointF scenePoint, Qt::MouseButton button, Qt::MouseButtons buttons) {
        sendMouse(box, type, scenePoint * box.scale(), button, buttons);
    }
    void press(QPointF p) { send(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton); }
    void move(QPointF p) { send(QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton); }
    void release(QPointF p) { send(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton); }
    void click(QPointF p) {
        press(p);
        release(p);
    }
};

}  // namespace pavexa::test
