#pragma once

#include <QImage>
#include <QList>
#include <QPointF>
#include <QRect>

#include "app/effect/scene/model.h"

namespace pavexa {

// Side of the square raster the text-area search works on.
inline constexpr int kTextAreaRaster = 128;

// The screen's outline moved into its unrotated box frame, with the surface's centre at
// (sw/2, sh/2): position and rotation no longer matter.
QList<QPointF> boxFrameOutline(const ScreenConfig& screen);

// The outline filled anti-aliased in opaque white on transparent, stretched independently in x
// and y over a kTextAreaRaster-square image.
QImage rasteriseOutline(const QList<QPointF>& outline);

// The largest rectangle of inside pixels of the mask, in pixels. A pixel is inside when it and
// its four neighbours are fully opaque; the outer ring is never inside. Ties keep the first
// rectangle found, scanning rows from the top. An empty QRect when nothing is inside.
QRect largestInsideRect(const QImage& mask);

// The key of a screen's geometry as far as its text area is concerned: size, shape, bend,
// corners, grid and grid offsets; not position, rotation, text or colours.
QString jsonKey(const ScreenConfig& screen);

// The largest axis-aligned rectangle inside the deformed outline, in the screen's unrotated box
// frame centred on the surface's centre. A pure function of the geometry jsonKey names; an empty
// rectangle for a degenerate outline.
QRectF textArea(const ScreenConfig& screen);

}  // namespace pavexa
