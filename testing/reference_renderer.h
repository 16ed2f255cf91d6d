#pragma once

#include <QPainter>

#include "app/effect/render/render_content.h"
#include "app/effect/scene/model.h"

namespace pavexa::test {

// The scene drawn literally step by step with the painter: shadows blurred every time, content
// pictures recorded anew, the screen clipped to its outline twice, and every mesh triangle
// drawn through its own anti-aliased clip. Slow; the renderer's fast path is measured against
// it.
void renderSceneReference(QPainter& canvas, const Scene& scene, const ResourceTable& resources, double t,
                          double width, double height);

// The same into a new image of width × height pixels.
QImage renderReferenceImage(const Scene& scene, const ResourceTable& resources, double t, int width,
                            int height);

}  // namespace pavexa::test
