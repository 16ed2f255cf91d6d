#pragma once

#include <QObject>
#include <QPointF>

class QMouseEvent;
class QScrollBar;
class QWidget;

namespace pavexa {

// Panning a view by hand, the same in both workspaces: a drag with the middle button, or with the
// primary button while Space is held, over `surface` moves the two scroll bars along with the
// pointer. The cursor shows an open hand while Space is held over the surface and a closed one
// while dragging. Space is taken only while the pointer is over the surface and no text field has
// the focus, so it then neither presses a focused button nor types; anywhere else it does what it
// always does. Belongs to the surface.
class HandPan : public QObject {
    Q_OBJECT
  public:
    HandPan(QWidget* surface, QScrollBar* horizontal, QScrollBar* vertical);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool takesSpace() const;
    bool pointerEvent(QMouseEvent* event);
    void showCursor();

    QWidget* surface_;
    QScrollBar* horizontal_;
    QScrollBar* vertical_;
    bool spaceHeld_ = false;
    bool panning_ = false;
    Qt::MouseButton button_ = Qt::NoButton;  // the button that drags
    QPointF last_;                           // global pointer position of the last step
};

}  // namespace pavexa
