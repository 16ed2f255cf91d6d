#include "app/effect/editor/preview_clock.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace pavexa {

namespace {

// Display rate of the preview ticker.
constexpr int kTickerIntervalMs = 16;
constexpr double kMinTickGapMs = 30;
constexpr double kMaxTickStepSeconds = 0.1;

}  // namespace

PreviewClock::PreviewClock(std::function<void(double)> advance, QObject* parent)
    : QObject(parent), advance_(std::move(advance)) {
    ticker_.setInterval(kTickerIntervalMs);
    ticker_.setTimerType(Qt::PreciseTimer);
    connect(&ticker_, &QTimer::timeout, this, [this] { tick(double(elapsed_.elapsed())); });
}

PreviewClock::~PreviewClock() {
    ticker_.stop();
}

void PreviewClock::setActive(bool active) {
    active_ = active;
    if (!active) {
        ticker_.stop();
    } else if (!ticker_.isActive()) {
        lastTickMs_ = 0;
        elapsed_.start();
        ticker_.start();
    }
}

void PreviewClock::tick(double elapsedMs) {
    const double now = std::floor(elapsedMs);
    if (active_ && lastTickMs_ != 0 && now - lastTickMs_ >= kMinTickGapMs) {
        const double step = std::min((now - lastTickMs_) / 1000, kMaxTickStepSeconds);
        lastTickMs_ = now;
        advance_(step);
        return;
    }
    if (lastTickMs_ == 0) lastTickMs_ = now;
}

}  // namespace pavexa
