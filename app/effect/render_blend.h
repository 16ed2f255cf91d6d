#pragma once

#include <QImage>
#include <QPoint>

#include <utility>
#include <vector>

#include "app/effect/rasterizer.h"

namespace pavexa {

// Columns [first, second) of each layer row that need no drawing, in target x.
using SkipRuns = std::vector<std::pair<int, int>>;

// Source-over of a premultiplied layer whose top-left pixel goes to `origin` in the target,
// leaving out each row's skip run when `skip` is given. Both images must be
// ARGB32_Premultiplied or RGB32; parts outside the target are cut off.
void blendLayer(QImage& target, const QImage& layer, QPoint origin, const SkipRuns* skip = nullptr);

// Source-over of a premultiplied layer at `origin` with each pixel's coverage multiplied by the
// mask; nothing is drawn outside the mask.
void blendLayerMasked(QImage& target, const QImage& layer, QPoint origin, const CoverageMask& mask);

// Copies an opaque layer over the target at `origin`.
void copyLayer(QImage& target, const QImage& layer, QPoint origin);

}  // namespace pavexa
