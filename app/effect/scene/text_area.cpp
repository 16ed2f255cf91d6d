// The text area of screens whose text stays flat: the largest axis-aligned rectangle inside the
// deformed outline, searched on a small raster. The renderer keeps it per screen geometry.
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/core/number_text.h"
#include "app/effect/scene/text_area.h"
#include "app/effect/scene/text_layout.h"

namespace pavexa {

namespace {

struct Bounds {
    double minX = 0;
    double minY = 0;
    double width = 0;
    double height = 0;
};

Bounds boundsOf(const QList<QPointF>& points) {
    if (points.isEmpty()) return {};
    double minX = points[0].x();
    double maxX = minX;
    double minY = points[0].y();
    double maxY = minY;
    for (const QPointF& p : points) {
        minX = std::min(minX, p.x());
        maxX = std::max(maxX, p.x());
        minY = std::min(minY, p.y());
        maxY = std::max(maxY, p.y());
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

// rasteriseOutline divides by width and height, so both must be positive; the all-zero box of an
// empty outline fails here too.
bool usable(const Bounds& bounds) {
    return std::isfinite(bounds.minX) && std::isfinite(bounds.minY) && std::isfinite(bounds.width) &&
           std::isfinite(bounds.height) && bounds.width > 0 && bounds.height > 0;
}

// Cells become fractions of the raster side, scaled back to outline units: a best.x() of a quarter
// of the raster lands at minX + 0.25 · width. When no rectangle is found, the result is a
// zero-sized area at the bounds' corner.
QRectF searchArea(const QList<QPointF>& outline, const Bounds& bounds) {
    const QImage mask = rasteriseOutline(outline);
    const double px = kTextAreaRaster;
    // The mask is null only when its image could not be allocated; the bounds less 5% on each side
    // then stand in.
    if (mask.isNull()) {
        return {QRectF(bounds.minX + 0.05 * bounds.width, bounds.minY + 0.05 * bounds.height,
                       0.9 * bounds.width, 0.9 * bounds.height)};
    }
    const QRect best = largestInsideRect(mask);
    return {QRectF(bounds.minX + best.x() / px * bounds.width, bounds.minY + best.y() / px * bounds.height,
                   best.width() / px * bounds.width, best.height() / px * bounds.height)};
}

}  // namespace

// Undoes the screen's rotation by turning each boundary point through the negative angle about the
// surface centre, then moves that centre to (sw/2, sh/2). At rotation 90, an offset of (0, 10)
// becomes (10, 0).
QList<QPointF> boxFrameOutline(const ScreenConfig& screen) {
    const QPointF c = surfacePoint(screen, 0.5, 0.5);
    const double phi = -screen.rotation * M_PI / 180;
    const double cosP = std::cos(phi);
    const double sinP = std::sin(phi);
    QList<QPointF> mapped;
    for (const QPointF& p : boundary(screen)) {
        const double dx = p.x() - c.x();
        const double dy = p.y() - c.y();
        mapped.append(QPointF(cosP * dx - sinP * dy + screen.sw / 2, sinP * dx + cosP * dy + screen.sh / 2));
    }
    return mapped;
}

QImage rasteriseOutline(const QList<QPointF>& outline) {
    QImage image(kTextAreaRaster, kTextAreaRaster, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return image;
    image.fill(Qt::transparent);
    const Bounds bounds = boundsOf(outline);
    if (!usable(bounds)) return image;
    QPolygonF polygon;
    for (const QPointF& p : outline) {
        // Each axis is stretched separately to fill the raster. That scales all areas by one
        // factor, so the largest rectangle in cells is also the largest in outline units, up to
        // the raster's resolution.
        polygon.append(QPointF((p.x() - bounds.minX) / bounds.width * kTextAreaRaster,
                               (p.y() - bounds.minY) / bounds.height * kTextAreaRaster));
    }
    QPainterPath path;
    path.addPolygon(polygon);
    path.closeSubpath();
    QPainter painter(&image);
    // Cells the edge covers only partly get an alpha below 255, which largestInsideRect counts as
    // outside.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path, Qt::white);
    painter.end();
    return image;
}

// Solves the largest rectangle under a histogram for each row: height[j] counts the consecutive
// inside cells ending at row i, and the stack holds the open bars in strictly increasing height.
QRect largestInsideRect(const QImage& mask) {
    const int n = kTextAreaRaster;
    if (mask.width() < n || mask.height() < n) return {};
    const auto opaque = [&mask](int row, int col) { return qAlpha(mask.pixel(col, row)) == 255; };
    std::vector<int> height(n, 0);
    struct Bar {
        int start;
        int height;
    };
    std::vector<Bar> stack;
    stack.reserve(n + 1);
    long bestArea = 0;
    QRect best;
    for (int i = 1; i <= n - 2; ++i) {
        for (int j = 1; j <= n - 2; ++j) {
            // Requiring the four neighbours too leaves a one-cell margin; the loops skip the
            // outermost cells so that these lookups stay in range.
            const bool inside =
                opaque(i, j) && opaque(i, j - 1) && opaque(i, j + 1) && opaque(i - 1, j) && opaque(i + 1, j);
            height[j] = inside ? height[j] + 1 : 0;
        }
        stack.clear();
        for (int j = 0; j <= n; ++j) {
            const int hj = j < n ? height[j] : 0;
            int start = j;
            while (!stack.empty() && hj < stack.back().height) {
                const Bar top = stack.back();
                stack.pop_back();
                const long area = long(j - top.start) * top.height;
                if (area > bestArea) {
                    bestArea = area;
                    best = QRect(top.start, i - top.height + 1, j - top.start, top.height);
                }
                // The shorter bar reaches back over the taller one it closed. With heights 0, 3,
                // 2, 0, column 2 closes an area of 3 and opens height 2 from column 1, which
                // column 3 closes as 2 · 2 = 4.
                start = top.start;
            }
            if (hj > 0 && (stack.empty() || stack.back().height < hj)) stack.push_back({start, hj});
        }
    }
    return best;
}

// Rotation is left out because boxFrameOutline turns the outline back by it. Any further field
// that shapes the outline has to join the key, or differing outlines would share one.
QString jsonKey(const ScreenConfig& screen) {
    QStringList corners;
    for (const QPointF& corner : screen.corners)
        corners.append(plainNumber(corner.x()) + QLatin1Char(',') + plainNumber(corner.y()));
    QStringList offsets;
    for (const GridNode node : screen.gridOffsets.nodes()) {
        const QPointF offset = *screen.gridOffsets.value(node);
        offsets.append(gridNodeText(node) + QLatin1Char(':') + plainNumber(offset.x()) + QLatin1Char(',') +
                       plainNumber(offset.y()));
    }
    return QStringList{plainNumber(screen.sw),         plainNumber(screen.sh),
                       choiceText(screen.shape),       plainNumber(screen.bend),
                       corners.join(QLatin1Char(';')), QString::number(screen.cols),
                       QString::number(screen.rows),   offsets.join(QLatin1Char(';'))}
        .join(QLatin1Char('|'));
}

QRectF textArea(const ScreenConfig& screen) {
    const QList<QPointF> outline = boxFrameOutline(screen);
    const Bounds bounds = boundsOf(outline);
    if (!usable(bounds)) {
        // A flat outline still yields its position, as a rectangle of zero size.
        const bool corner = std::isfinite(bounds.minX) && std::isfinite(bounds.minY);
        return corner ? QRectF(bounds.minX, bounds.minY, 0, 0) : QRectF();
    }
    return searchArea(outline, bounds);
}

}  // namespace pavexa
