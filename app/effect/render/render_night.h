#pragma once

// The night view: the site darkened to the ambient level, and the glow each lit screen casts
// around itself. At ambient level 1 (daylight) neither exists and the scene draws as it always did.

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRectF>

#include <vector>

#include "app/effect/render/rasterizer.h"
#include "app/effect/render/render_content.h"
#include "app/effect/scene/model.h"

namespace pavexa {

// The black veil that multiplies what lies beneath by the ambient level: opacity 1 − level,
// transparent at 1 and above and for a level that is not a number.
QColor ambientVeil(double ambient);

// How strongly screens glow at the ambient level: 0 in daylight (1 and above, or not a number),
// growing linearly to 1 at the darkest level the scene allows.
double glowStrength(double ambient);

// The glow's blur, as a standard deviation in output pixels, for a screen whose outline spans
// `outputBounds`: a fixed share of the screen's size, so that a glow looks the same at any
// output size.
double glowSigma(const QRectF& outputBounds);

// Whether the screen lights its surroundings: everything it shows does, except the placeholder
// of a picture or video that is not there.
bool givesLight(const ScreenConfig& screen, const ResourceTable& resources);

// Where the finished screen lies on the target, to take its light from.
struct LitScreen {
    const QImage& sprite;      // premultiplied, the screen with whatever lies under it
    QPoint spriteOrigin;       // target position of its top-left pixel
    const CoverageMask& mask;  // the outline's coverage; only what it covers gives light
    QRectF outputBounds;       // the outline's bounding box, unclipped
};

// The light a screen casts around itself: its colours blurred at a reduced resolution, each
// reduced row already widened to full resolution across the glow's area. The rows between them
// are mixed, and the light dimmed by the outline's coverage, as it is added.
struct GlowLayer {
    QRect area;  // target pixels the glow spans; empty for none
    int reduction = 1;
    int lowRows = 0;
    std::vector<quint32> rows;  // lowRows rows of area.width() premultiplied pixels
    // For each row: the columns [first, end) of the area that hold any light.
    std::vector<std::pair<int, int>> lit;

    bool isNull() const { return area.isEmpty(); }
};

// Makes the glow of a lit screen: its colours inside its outline blurred by glowSigma and
// times `strength` (0..1), over the part of `target` they reach. Null when that is nothing.
void makeGlow(GlowLayer& glow, const LitScreen& screen, double strength, const QRect& target);

// Adds the glow's light to the target, times how little the screen's outline (`mask`, the one it
// was made with) covers each pixel, so that inside the outline nothing changes; each channel is
// clamped at 255. The target must be
// ARGB32_Premultiplied or RGB32; parts outside it, or outside `within` when one is given, are
// cut off.
void addLight(QImage& target, const GlowLayer& glow, const CoverageMask& mask, const QRect& within = {});

}  // namespace pavexa
