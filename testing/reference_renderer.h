#pragma once

#include <QPainter>

#include "app/effect/render/render_content.h"
#include "app/effect/scene/model.h"

namespace pavexa::test {

// The scene drawn literally step by step with the painter: shadows blurred every time, content
// pictures recorded anew (and drawn in their LED look where the screen has it), the screen clipped to its
// outline twice, every mesh triangle drawn through its own anti-aliased clip, and at night each screen's
// glow blurred at full resolution. Slow; the renderer's fast path is measured against it.
void renderSceneReference(QPainter& canvas, const Scene& scene, const ResourceTable& resources, double t,
                          double width, double height);

// Whether the reference maps the screen's content through the exact perspective map of its
// corners in one projective draw instead of through the mesh: a perspective screen that is not
// drawn directly, whose corners give a map and whose grid has no offsets.
bool drawsThroughPerspective(const ScreenConfig& screen);

// The same into a new image of width × height pixels.
QImage renderReferenceImage(const Scene& scene, const ResourceTable& resources, double t, int width,
                            int height);

}  // namespace pavexa::test
