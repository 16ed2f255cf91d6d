/*
 * Turns brush strokes and polygons into coverage bytes of a ForegroundMask. Both operations refuse
 * a null mask or non-finite points, clip the affected rectangle to the photo, change its pixels
 * through forEachPixel() and then let dropEmptyTiles() release tiles left at zero. They return the
 * clipped rectangle. New coverage is combined with the old by larger or smaller value, not added,
 * so overlapping segments of a stroke do not build up where they join.
 */
#include "app/effect/scene/mask_painting.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace pavexa {

namespace {

// Calls `write(x, y, value)` for each pixel of `area`, with `value` the pixel's byte to change,
// tile by tile, detaching only the tiles the area touches.
template <typename Write>
void forEachPixel(ForegroundMask& mask, const QRect& area, Write&& write) {
    // The area must already be clipped to the mask: tile indices are not checked, and the
    // divisions count on coordinates of at least 0.
    constexpr int tile = ForegroundMask::kTile;
    for (int row = area.top() / tile; row <= area.bottom() / tile; ++row)
        for (int col = area.left() / tile; col <= area.right() / tile; ++col) {
            const QRect part = area & mask.tileRect(col, row);
            if (part.isEmpty()) continue;
            // Fetched once per tile, so detaching happens before its pixels are visited. This
            // allocates a tile even if `write` then changes nothing in it.
            uchar* bytes = mask.tileForWriting(col, row);
            for (int y = part.top(); y <= part.bottom(); ++y) {
                uchar* line = bytes + (y - row * tile) * tile;
                for (int x = part.left(); x <= part.right(); ++x)
                    write(x, y, line[x - col * tile]);
            }
        }
}

// Squared distance from p to the segment a–b.
double segmentDistance2(QPointF p, QPointF a, QPointF b) {
    const QPointF d = b - a;
    const double length2 = d.x() * d.x() + d.y() * d.y();
    // Position of the nearest point along the segment, held to its ends; a press without length
    // measures from a. For a = (0, 0), b = (10, 0) and p = (13, 4), 1.3 becomes 1 and the result
    // is 9 + 16 = 25.
    const double along = length2 > 0 ? std::clamp(QPointF::dotProduct(p - a, d) / length2, 0.0, 1.0) : 0.0;
    const QPointF off = p - (a + d * along);
    return off.x() * off.x() + off.y() * off.y();
}

bool isFinitePoint(QPointF p) {
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

}  // namespace

double brushCoverage(const MaskBrush& brush, double distance) {
    const double radius = std::max(brush.size, 1.0) / 2;
    const double hardness = std::clamp(brush.hardness, 0.0, 1.0);
    // Width of the soft rim. Size 60 with hardness 0.8 gives radius 30 and a rim of 6: full
    // coverage up to distance 24, half at 27, none from 30.
    const double edge = std::max(1.0, (1 - hardness) * radius);
    const double s = std::clamp((radius - distance) / edge, 0.0, 1.0);
    // This cubic is flat at both ends, so the rim meets the core and the outside without a visible
    // step.
    return s * s * (3 - 2 * s);
}

QRect paintStroke(ForegroundMask& mask, QPointF from, QPointF to, const MaskBrush& brush) {
    if (mask.isNull() || !isFinitePoint(from) || !isFinitePoint(to) || !std::isfinite(brush.size)) return {};
    const double radius = std::max(brush.size, 1.0) / 2;
    // Normalized because a drag to the left or upwards gives a negative width or height; the
    // aligned rectangle then rounds outwards to whole pixels.
    const QRect reach =
        QRectF(from, to).normalized().adjusted(-radius, -radius, radius, radius).toAlignedRect();
    const QRect area = reach & QRect(QPoint(0, 0), mask.size());
    if (area.isEmpty()) return {};
    // Most of the area around a line lies beyond the brush's reach: those pixels are passed over
    // before any root is taken.
    const double reach2 = radius * radius;
    forEachPixel(mask, area, [&](int x, int y, uchar& value) {
        // Measured from the pixel's centre, hence the added halves.
        const double distance2 = segmentDistance2(QPointF(x + 0.5, y + 0.5), from, to);
        if (distance2 >= reach2) return;
        const double cover = brushCoverage(brush, std::sqrt(distance2));
        if (cover <= 0) return;
        const int amount = int(std::lround(cover * 255));
        // The eraser caps what may remain: half coverage gives amount 128 and leaves at most 127,
        // however often the same spot is passed.
        value = uchar(brush.erase ? std::min(int(value), 255 - amount) : std::max(int(value), amount));
    });
    // Painting needs this as well as erasing: a slanted line's rectangle can touch tiles that the
    // brush itself never reaches.
    mask.dropEmptyTiles(area);
    return area;
}

QRect fillMaskPolygon(ForegroundMask& mask, const QPolygonF& polygon) {
    if (mask.isNull() || polygon.size() < 3 || !std::all_of(polygon.cbegin(), polygon.cend(), isFinitePoint))
        return {};
    // The extra pixel on each side leaves room for the anti-aliased edge.
    const QRect area =
        polygon.boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1) & QRect(QPoint(0, 0), mask.size());
    if (area.isEmpty()) return {};
    // The painter's anti-aliased fill gives each pixel its covered share.
    QImage cover(area.size(), QImage::Format_Alpha8);
    cover.fill(0);
    {
        // The inner block ends the painter before the image's bytes are read.
        QPainter painter(&cover);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(-area.topLeft());
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        // With the winding rule, an outline that loops over itself in the same direction stays
        // filled where even-odd would leave a hole.
        painter.drawPolygon(polygon, Qt::WindingFill);
    }
    forEachPixel(mask, area, [&](int x, int y, uchar& value) {
        value = std::max(value, cover.constScanLine(y - area.top())[x - area.left()]);
    });
    mask.dropEmptyTiles(area);
    return area;
}

}  // namespace pavexa
