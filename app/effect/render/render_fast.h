#pragma once

#include <QImage>
#include <QPainter>
#include <QRect>
#include <QSizeF>

#include "app/effect/render/render_cache.h"
#include "app/effect/render/render_content.h"
#include "app/effect/scene/model.h"

namespace pavexa {

// Draws the scene scaled to `size` output pixels into `target` (ARGB32_Premultiplied or RGB32),
// on which `painter` is active without transform, clip or opacity. The target holds the part of
// that output from `origin` on, so a view of a large scale renders only what it shows. Content is
// texture-mapped with our own rasteriser; painter work (text, lines, fitted pictures) goes through `painter`;
// pictures and layers are reused from `store` while they are still valid.
// With a `window`, only those target pixels are drawn (the painter is clipped to it); the rest
// keep what they hold, and every kept picture and layer stays valid for the whole target.
void renderSceneInto(QPainter& painter, QImage& target, const Scene& scene, const ResourceTable& resources,
                     double t, QSizeF size, RenderCache::Store& store, QPointF origin = {},
                     QRect window = {});

}  // namespace pavexa
