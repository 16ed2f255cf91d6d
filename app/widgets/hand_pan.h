#pragma once

#include <QObject>
#include <QPointF>

class QAbstractScrollArea;
class QMouseEvent;

namespace pavexa {

// Panning a scroll area by hand: a drag with the middle button, or with the primary button while
// Space is held, scrolls the area's content along with the pointer. The cursor shows an open hand
// while Space is held over the area and a closed one while dragging. Space is taken only while
// the pointer is over the area and no text field has the focus, so it then neither presses a
// focused button nor types; anywhere else it does what it always does.
class CanvasPan : public QObject {
    Q_OBJECT
  public:
    explicit CanvasPan(QAbstractScrollArea* area);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool takesSpace() const;
    bool pointerEvent(QMouseEvent* event);
    void showCursor();

    QAbstractScrollArea* area_;
    bool spaceHeld_ = false;
    bool panning_ = false;
    Qt::MouseButton button_ = Qt::NoButton;  // the button that drags
    QPointF last_;                           // global pointer position of the last step
};

}  // namespace pavexa
