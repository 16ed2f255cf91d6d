#include "app/widgets/wheel_guard.h"

#include <QWheelEvent>

namespace pavexa {

// A wheel turned over the control must not give it focus either, or the second turn would
// change it after all.
PanelSlider::PanelSlider(Qt::Orientation orientation, QWidget* parent) : QSlider(orientation, parent) {
    setFocusPolicy(Qt::StrongFocus);
}

void PanelSlider::wheelEvent(QWheelEvent* event) {
    if (hasFocus())
        QSlider::wheelEvent(event);
    else
        event->ignore();  // an ignored wheel goes on to the scroll area around the panel
}

PanelComboBox::PanelComboBox(QWidget* parent) : QComboBox(parent) {
    setFocusPolicy(Qt::StrongFocus);
}

void PanelComboBox::wheelEvent(QWheelEvent* event) {
    if (hasFocus())
        QComboBox::wheelEvent(event);
    else
        event->ignore();
}

}  // namespace pavexa
