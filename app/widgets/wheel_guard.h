#pragma once

#include <QComboBox>
#include <QSlider>

namespace pavexa {

// Controls of a scrolling side panel that take the mouse wheel only while they have keyboard
// focus; otherwise the wheel scrolls the panel. A user scrolling down a column of sliders must
// not change the one that happens to pass under the pointer.
class PanelSlider : public QSlider {
    Q_OBJECT
  public:
    explicit PanelSlider(Qt::Orientation orientation = Qt::Horizontal, QWidget* parent = nullptr);

  protected:
    void wheelEvent(QWheelEvent* event) override;
};

class PanelComboBox : public QComboBox {
    Q_OBJECT
  public:
    explicit PanelComboBox(QWidget* parent = nullptr);

  protected:
    void wheelEvent(QWheelEvent* event) override;
};

}  // namespace pavexa
