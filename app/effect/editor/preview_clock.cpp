#include "app/effect/editor/editor_state.h"

#include <algorithm>
#include <cmath>

namespace pavexa {

namespace {

// Display rate of the preview ticker.
constexpr int kTickerIntervalMs = 16;
constexpr double kMinTickGapMs = 30;
constexpr double kMaxTickStepSeconds = 0.1;

}  // namespace

void EditorState::connectTicker() {
    ticker_.setInterval(kTickerIntervalMs);
    ticker_.setTimerType(Qt::PreciseTimer);
    connect(&ticker_, &QTimer::timeout, this, [this] { tick(double(tickerClock_.elapsed())); });
}

void EditorState::setActive(bool active) {
    active_ = active;
    if (active)
        startTicker();
    else
        stopTicker();
}

void EditorState::startTicker() {
    if (ticker_.isActive()) return;
    lastTickMs = 0;
    tickerClock_.start();
    ticker_.start();
}

void EditorState::stopTicker() {
    ticker_.stop();
}

void EditorState::tick(double elapsedMs) {
    const double now = std::floor(elapsedMs);
    if (active_ && lastTickMs != 0 && now - lastTickMs >= kMinTickGapMs) {
        const double before = previewTime;
        if (playing && !recording) previewTime += std::min((now - lastTickMs) / 1000, kMaxTickStepSeconds);
        lastTickMs = now;
        // Nothing on the canvas depends on anything else the clock changes, so a paused clock
        // needs no repaint.
        if (!recording && previewTime != before) emit timeAdvanced();
        return;
    }
    if (lastTickMs == 0) lastTickMs = now;
}

}  // namespace pavexa
