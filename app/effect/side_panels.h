#pragma once

namespace pavexa {

class EffectScreen;

// Fills the workspace's side columns (and the slot below the footer) through
// EffectScreen::setSidePanels and EffectScreen::setBelowFooter. EffectScreen calls it once, at
// the end of its constructor. The panels module defines it in the library
// `pavexa_effect_panels`; while that library does not exist, a definition that leaves the
// columns empty is built instead.
void installEffectPanels(EffectScreen& screen);

}  // namespace pavexa
