#include "app/effect/side_panels.h"

namespace pavexa {

// Without the panels module the side columns stay empty.
void installEffectPanels(EffectScreen&) {}

}  // namespace pavexa
