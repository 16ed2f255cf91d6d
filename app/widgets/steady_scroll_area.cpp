#include "app/widgets/steady_scroll_area.h"

#include <QApplication>

namespace pavexa {

SteadyScrollArea::SteadyScrollArea(QWidget* parent) : QScrollArea(parent) {}

bool SteadyScrollArea::focusNextPrevChild(bool next) {
    // Qt hands the focus on from a greyed or hidden control only once it is greyed or hidden; a
    // Tab leaves the control it comes from usable.
    const QWidget* leaving = QApplication::focusWidget();
    const bool byKeyboard = leaving && leaving->isVisible() && leaving->isEnabled();
    return byKeyboard ? QScrollArea::focusNextPrevChild(next) : QWidget::focusNextPrevChild(next);
}

}  // namespace pavexa
