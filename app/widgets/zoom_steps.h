#pragma once

#include <QList>

#include <optional>

class QWheelEvent;

namespace pavexa {

// The zoom percentages both workspaces step through, smallest first: the effect canvas's choices
// after "fit", the drawing preview's steps. A percentage is screen pixels per hundred units of
// what is shown.
inline const QList<int> kZoomPercents{10, 25, 50, 75, 100, 150, 200, 300, 400, 600, 800};

// The percentage of kZoomPercents next after `current` towards larger ones for a positive
// `direction` and smaller ones otherwise; none when no step lies further that way.
std::optional<int> nextZoomPercent(double current, int direction);

// Turns Ctrl+wheel into zoom steps the same way in both workspaces: a touchpad turns in small
// parts, and a step takes one notch's worth.
class WheelZoom {
  public:
    // The step a wheel event makes: +1 (in), -1 (out) or 0 (not yet a notch). None for a turn
    // without Ctrl, which scrolls instead.
    std::optional<int> step(const QWheelEvent& event);

  private:
    int rest_ = 0;  // turn not yet used by a step, in eighths of a degree
};

}  // namespace pavexa
