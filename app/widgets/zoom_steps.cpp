#include "app/widgets/zoom_steps.h"

#include <QWheelEvent>

#include <cmath>

namespace pavexa {

std::optional<int> nextZoomPercent(double current, int direction) {
    // A current zoom a hair off a step (a fitted scale) does not count as beyond it.
    constexpr double kSlack = 1e-6;
    if (direction > 0) {
        for (const int percent : kZoomPercents)
            if (percent > current + kSlack) return percent;
    } else {
        for (auto it = kZoomPercents.crbegin(); it != kZoomPercents.crend(); ++it)
            if (*it < current - kSlack) return *it;
    }
    return std::nullopt;
}

std::optional<int> WheelZoom::step(const QWheelEvent& event) {
    if (!(event.modifiers() & Qt::ControlModifier)) return std::nullopt;
    constexpr int kNotch = 120;
    rest_ += event.angleDelta().y();
    if (std::abs(rest_) < kNotch) return 0;
    const int direction = rest_ > 0 ? 1 : -1;
    rest_ = 0;
    return direction;
}

}  // namespace pavexa
