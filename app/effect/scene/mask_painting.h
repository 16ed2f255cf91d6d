#pragma once

#include <QPointF>
#include <QPolygonF>
#include <QRect>

#include "app/effect/scene/foreground_mask.h"

namespace pavexa {

// How the foreground brush lays coverage: `size` is its diameter in photo pixels, `hardness`
// (0..1) how much of its radius is fully covered before the edge falls off smoothly to nothing.
// The eraser takes coverage away with the same shape.
struct MaskBrush {
    double size = 60;
    double hardness = 0.8;
    bool erase = false;
};

// The brush's coverage (0..1) at `distance` photo pixels from its centre line: 1 in its hard
// core, falling smoothly and monotonically to 0 at the radius. Even a fully hard brush keeps a
// one-pixel edge, so its outline is not jagged.
double brushCoverage(const MaskBrush& brush, double distance);

// Drags the brush in a straight line from `from` to `to` (photo pixels; a press is a line of
// no length): every pixel takes the coverage of its distance to the line, so consecutive
// pointer moves join without gaps however fast they come. Painting keeps the larger coverage,
// erasing the smaller remainder. Returns the photo pixels that may have changed.
QRect paintStroke(ForegroundMask& mask, QPointF from, QPointF to, const MaskBrush& brush);

// Fills the closed polygon (photo pixels) with full coverage, its edges anti-aliased. Returns the
// photo pixels that may have changed; nothing for fewer than three points.
QRect fillMaskPolygon(ForegroundMask& mask, const QPolygonF& polygon);

}  // namespace pavexa
