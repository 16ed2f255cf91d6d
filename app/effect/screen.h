#pragma once

#include <QWidget>

namespace pavexa {

// The effect image and video workspace. `active` is true only while the frame shows it, so
// the preview clock runs only then.
class EffectScreen : public QWidget {
    Q_OBJECT
public:
    explicit EffectScreen(QWidget* parent = nullptr);

    bool active() const { return active_; }
    void setActive(bool active);

private:
    bool active_ = false;
};

}  // namespace pavexa
