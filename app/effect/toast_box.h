#pragma once

#include <QLabel>

namespace pavexa {

class EffectScreenState;

// The message box floating over the bottom of the workspace: shown while the state has a
// message, in the normal or the error style. It never takes the pointer.
class ToastBox : public QLabel {
    Q_OBJECT
  public:
    explicit ToastBox(EffectScreenState& state, QWidget* parent);

    // Centres the box horizontally, 30 px above the bottom edge of its parent.
    void place();

  private:
    void refresh();

    EffectScreenState& state_;
};

}  // namespace pavexa
