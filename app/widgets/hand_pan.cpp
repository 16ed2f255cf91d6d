#include "app/widgets/hand_pan.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include <cmath>

namespace pavexa {

HandPan::HandPan(QWidget* surface, QScrollBar* horizontal, QScrollBar* vertical)
    : QObject(surface), surface_(surface), horizontal_(horizontal), vertical_(vertical) {
    // Keys go to the focused widget wherever it is, and presses to the deepest widget under the
    // pointer, which takes them for the editor: only the application sees both first.
    qApp->installEventFilter(this);
}

bool HandPan::takesSpace() const {
    if (!surface_->isVisible() || !surface_->window()->isActiveWindow()) return false;
    if (!surface_->rect().contains(surface_->mapFromGlobal(QCursor::pos()))) return false;
    // Widgets that take typed text ask for input methods; Space is a character to them.
    const QWidget* focus = QApplication::focusWidget();
    return !focus || !focus->testAttribute(Qt::WA_InputMethodEnabled);
}

void HandPan::showCursor() {
    if (panning_)
        surface_->setCursor(Qt::ClosedHandCursor);
    else if (spaceHeld_)
        surface_->setCursor(Qt::OpenHandCursor);
    else
        surface_->unsetCursor();
}

bool HandPan::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() != Qt::Key_Space) break;
            const bool press = event->type() == QEvent::KeyPress;
            // A press that was taken keeps its repeats and its release, wherever the pointer went.
            if (!spaceHeld_ &&
                (!press || key->isAutoRepeat() || key->modifiers() != Qt::NoModifier || !takesSpace()))
                break;
            if (!key->isAutoRepeat()) {
                spaceHeld_ = press;
                showCursor();
            }
            return true;
        }
        case QEvent::WindowDeactivate:
            // The release of a Space held while the window lost the keyboard never comes here.
            if (spaceHeld_ && watched == surface_->window()) {
                spaceHeld_ = false;
                showCursor();
            }
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease: {
            const auto* widget = qobject_cast<QWidget*>(watched);
            if (widget && (widget == surface_ || surface_->isAncestorOf(widget)))
                return pointerEvent(static_cast<QMouseEvent*>(event));
            break;
        }
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

bool HandPan::pointerEvent(QMouseEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        if (panning_) return true;
        const Qt::MouseButton button = event->button();
        if (button != Qt::MiddleButton && !(button == Qt::LeftButton && spaceHeld_)) return false;
        panning_ = true;
        button_ = button;
        last_ = event->globalPosition();
        showCursor();
        return true;
    }
    if (!panning_) return false;
    if (event->type() == QEvent::MouseMove) {
        const QPointF step = event->globalPosition() - last_;
        const int dx = int(std::lround(step.x())), dy = int(std::lround(step.y()));
        // Whole pixels are scrolled; the rest waits for the next step.
        last_ += QPointF(dx, dy);
        horizontal_->setValue(horizontal_->value() - dx);
        vertical_->setValue(vertical_->value() - dy);
        return true;
    }
    if (event->button() == button_) {
        panning_ = false;
        showCursor();
    }
    return true;
}

}  // namespace pavexa
