#pragma once

#include "app/effect/render/render_content.h"
#include "app/effect/scene/model.h"

namespace pavexa::bench {

// The renderer's stress scene: a 1920 × 1080 canvas over a 4000 × 3000 background picture
// ("cover", zoom 1.2, brightness 0.9), eight screens made with ScreenConfig::create(1…8) with
// the shapes in turn curve, fold, cylinder, free (corner offsets ±0.05) and plane rotated 15°,
// an 8 × 4 control grid with node offsets, contents in turn a 1920 × 1080 picture, two lines
// of text scrolling forward, colour bars and text that does not follow the surface, shadows,
// border 12, brightness 1.3 and 0.8 alternating, dimensions shown, and four free annotations.
// The pictures are added to `resources`.
Scene stressScene(ResourceTable& resources);

}  // namespace pavexa::bench
