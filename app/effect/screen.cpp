#include "app/effect/screen.h"

namespace pavexa {

EffectScreen::EffectScreen(QWidget* parent) : QWidget(parent) { setObjectName("EffectScreen"); }

void EffectScreen::setActive(bool active) { active_ = active; }

}  // namespace pavexa
