#pragma once

#include <QImage>
#include <QPoint>

#include <utility>
#include <vector>

#include "app/effect/render/rasterizer.h"

namespace pavexa {

// For each row of a premultiplied layer, the longest run [first, second) of opaque pixels, in
// layer columns; first == second when the row has none.
using OpaqueRuns = std::vector<std::pair<int, int>>;
OpaqueRuns opaqueRuns(const QImage& layer);

// Source-over of a premultiplied layer whose top-left pixel goes to `origin` in the target;
// with `opaque` (the layer's opaqueRuns), those runs are copied instead of blended. Both images
// must be ARGB32_Premultiplied or RGB32; parts outside the target are cut off.
void blendLayer(QImage& target, const QImage& layer, QPoint origin, const OpaqueRuns* opaque = nullptr);

// Source-over of a premultiplied layer at `origin` with each pixel's coverage multiplied by the
// mask; nothing is drawn outside the mask.
void blendLayerMasked(QImage& target, const QImage& layer, QPoint origin, const CoverageMask& mask);

// Copies an opaque layer over the target at `origin`.
void copyLayer(QImage& target, const QImage& layer, QPoint origin);

}  // namespace pavexa
