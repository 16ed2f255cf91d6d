/*
 * Lets a window be resized by its edges. An application-wide event filter compares the pointer
 * with the window's borders, shows a resize cursor on hover and hands a left press there to the
 * window system.
 */
#include "app/frame/window_edges.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace pavexa {

namespace {

// Expects at least one edge; with none it would return the vertical cursor.
Qt::CursorShape cursorFor(Qt::Edges edges) {
    const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
    const bool vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
    if (horizontal && vertical) {
        const bool falling = (edges & Qt::LeftEdge) == bool(edges & Qt::TopEdge);
        return falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
    }
    return horizontal ? Qt::SizeHorCursor : Qt::SizeVerCursor;
}

}  // namespace

// The window is the parent, so the filter is destroyed with it, and Qt then drops it from the
// application.
WindowEdges::WindowEdges(QWidget& window) : QObject(&window), window_(window) {
    // The content covers the whole window, so the pointer's events arrive at its children.
    qApp->installEventFilter(this);
}

// Near a corner two edges are set at once. The right grip begins at width - kGrip, so both sides
// are equally wide.
Qt::Edges WindowEdges::edgesAt(const QPoint& point, const QSize& size) {
    Qt::Edges edges;
    if (point.x() < kGrip) edges |= Qt::LeftEdge;
    if (point.x() >= size.width() - kGrip) edges |= Qt::RightEdge;
    if (point.y() < kGrip) edges |= Qt::TopEdge;
    if (point.y() >= size.height() - kGrip) edges |= Qt::BottomEdge;
    return edges;
}

bool WindowEdges::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // Leaves out dialogs and other top-level windows, and this window before its native handle
    // exists.
    if (!widget || widget->window() != &window_ || !window_.windowHandle()) return false;
    if (window_.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
        // Clears a resize cursor still showing from before the window was maximized.
        showCursor({});
        return false;
    }
    auto* mouse = static_cast<QMouseEvent*>(event);
    // The event's own position is relative to the child that received it, so the global one is
    // mapped instead.
    const Qt::Edges edges = edgesAt(window_.mapFromGlobal(mouse->globalPosition().toPoint()), window_.size());
    if (type == QEvent::MouseMove) {
        // During a drag the cursor stays as it is.
        if (mouse->buttons() == Qt::NoButton) showCursor(edges);
        return false;
    }
    // If the platform refuses the resize, the press goes on to the widget as usual.
    if (edges && mouse->button() == Qt::LeftButton && window_.windowHandle()->startSystemResize(edges)) {
        showCursor({});
        return true;
    }
    return false;
}

// Override cursors form a stack. `cursorSet_` keeps at most one entry of ours on it, so one
// restore is enough.
void WindowEdges::showCursor(Qt::Edges edges) {
    if (edges) {
        if (cursorSet_)
            QApplication::changeOverrideCursor(cursorFor(edges));
        else
            QApplication::setOverrideCursor(cursorFor(edges));
        cursorSet_ = true;
    } else if (cursorSet_) {
        QApplication::restoreOverrideCursor();
        cursorSet_ = false;
    }
}

}  // namespace pavexa
