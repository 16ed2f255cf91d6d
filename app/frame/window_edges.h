#pragma once

#include <QObject>

class QWidget;

namespace pavexa {

// Lets the user resize a frameless top-level window by its edges and corners, as the system frame
// would: the pointer shows the resize cursor within a few pixels of an edge, and a press there
// hands the drag to the system (QWindow::startSystemResize), so resizing is native on X11 and
// Wayland alike. A maximised or full-screen window has no edges to drag.
class WindowEdges : public QObject {
  public:
    static constexpr int kGrip = 6;  // pixels from the edge that grip it

    explicit WindowEdges(QWidget& window);

    // The edges of the window's rectangle that `point` (window coordinates) grips.
    static Qt::Edges edgesAt(const QPoint& point, const QSize& size);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void showCursor(Qt::Edges edges);

    QWidget& window_;
    bool cursorSet_ = false;
};

}  // namespace pavexa
