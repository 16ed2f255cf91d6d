#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>

namespace pavexa {

// The ticker of the live preview: while its workspace is shown it ticks at the display rate and
// hands the time passed since the last counted tick, at most a tenth of a second, to `advance`.
// Ticks closer together than 30 ms wait and count with the next one.
class PreviewClock : public QObject {
    Q_OBJECT
  public:
    explicit PreviewClock(std::function<void(double seconds)> advance, QObject* parent = nullptr);
    ~PreviewClock() override;

    // Whether the workspace is shown; the ticker runs only then.
    bool active() const { return active_; }
    void setActive(bool active);
    // One displayed frame; `elapsedMs` is the time since the ticker was (re)started.
    void tick(double elapsedMs);
    bool running() const { return ticker_.isActive(); }
    // The last counted tick in milliseconds since the ticker started; 0 while there is no
    // timing base yet.
    double lastTickMs() const { return lastTickMs_; }

  private:
    std::function<void(double)> advance_;
    QTimer ticker_;
    QElapsedTimer elapsed_;
    double lastTickMs_ = 0;
    bool active_ = false;
};

}  // namespace pavexa
