#pragma once

#include "app/effect/panels/fields.h"
#include "app/effect/panels/state_card.h"

class QLabel;

namespace pavexa {

// "LED 像素" of the selected screen: the real screen's LED resolution, the LED look and the
// distance it is seen from, with a hint that says what the look shows and when.
class LedCard : public StateCard {
    Q_OBJECT
  public:
    explicit LedCard(EditorState& state);
    void refresh() override;

  private:
    CheckRow* look_;
    NumberField* distance_;
    QLabel* hint_;
};

}  // namespace pavexa
