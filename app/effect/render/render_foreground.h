#pragma once

// The foreground: what the user painted on the site photo stands in front of every screen. The
// photo, as the background draws it (veiled and darkened to the ambient level), is laid over the
// screens again with the mask's coverage as its alpha.

#include <QImage>
#include <QRect>
#include <QRectF>
#include <QRegion>
#include <QSize>

#include <optional>
#include <vector>

#include "app/effect/scene/model.h"

namespace pavexa {

// Whether the scene's mask applies to the picture its background shows: it has the picture's
// size. A mask left from another picture shows nothing rather than the wrong outline.
bool hasForeground(const Scene& scene, const QImage& picture);

// Where the photo pixels of `photoRect` land in output pixels, for a photo of `photo` pixels
// fitted as the scene fits its background at `scale` output pixels per scene pixel, in a target
// that shows the output from `origin` on; grown to whole pixels. Empty where the photo is not drawn.
QRect foregroundOutputRect(const Scene& scene, QSize photo, QSizeF scale, QPointF origin,
                           const QRectF& photoRect);

// What a drawn coverage depends on besides the mask itself.
struct ForegroundKey {
    QSize photo;
    ContentFit fit{};
    double zoom = 0, canvasW = 0, canvasH = 0;
    QSizeF scale;
    QPointF origin;
    QSize target;

    bool operator==(const ForegroundKey&) const = default;
};

// Target columns [begin, end) of one row that the foreground covers: wholly, or partly (each
// pixel by its own coverage, none of them 0).
struct CoverRun {
    int begin = 0, end = 0;
    bool whole = false;

    bool operator==(const CoverRun&) const = default;
};

// The mask's coverage in output pixels, redrawn only where tiles of the mask changed since the
// last frame: a brush stroke costs the tiles it touched, not the whole photo. Each row keeps its
// covered runs, so a frame visits only the covered pixels.
struct ForegroundEntry {
    std::optional<ForegroundKey> key;
    ForegroundMask drawn;  // the mask the coverage shows; shares its tiles, so they stay alive
    QImage coverage;       // Alpha8 of the target's size
    std::vector<std::vector<CoverRun>> runs;  // for each target row
    QRect bounds;                             // the target pixels that can be covered; empty for none
};

// Brings `entry` up to date with the scene's mask over a photo of `photo` pixels, drawn at
// `scale` into a target of `target` pixels that shows the output from `origin` on. Returns the
// changed target pixels.
QRect updateForeground(ForegroundEntry& entry, const Scene& scene, QSize photo, QSizeF scale, QPointF origin,
                       QSize target);

// Lays the background layer (the target's size, premultiplied) over the target with the entry's
// coverage as alpha, within `over`: the target pixels where something was drawn over the
// background. Elsewhere the target shows the background already and stays as it is. An
// `opaque` background is copied where the mask covers whole pixels, without looking at it.
void drawForeground(QImage& target, const QImage& background, const ForegroundEntry& entry,
                    const QRegion& over, bool opaque);

// Tints the target where the entry covers it with `colour` (premultiplied alpha scaled by the
// coverage): how the editor shows the mask while it is painted. Only within `within` when one
// is given.
void tintForeground(QImage& target, const ForegroundEntry& entry, QRgb colour, const QRect& within = {});

}  // namespace pavexa
