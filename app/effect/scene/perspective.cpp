#include "app/effect/scene/perspective.h"

#include <algorithm>
#include <cmath>

namespace pavexa {

// The square-to-quadrilateral solution of Heckbert's "Fundamentals of Texture Mapping and Image
// Warping" (1989), section 2.2.3.
std::optional<SquareHomography> squareToQuad(const std::array<QPointF, 4>& quad) {
    for (const QPointF& p : quad)
        if (!std::isfinite(p.x()) || !std::isfinite(p.y())) return std::nullopt;
    const double x0 = quad[0].x(), y0 = quad[0].y(), x1 = quad[1].x(), y1 = quad[1].y();
    const double x2 = quad[2].x(), y2 = quad[2].y(), x3 = quad[3].x(), y3 = quad[3].y();
    const double dx1 = x1 - x2, dx2 = x3 - x2, dx3 = x0 - x1 + x2 - x3;
    const double dy1 = y1 - y2, dy2 = y3 - y2, dy3 = y0 - y1 + y2 - y3;
    const double det = dx1 * dy2 - dx2 * dy1;
    if (det == 0) return std::nullopt;
    SquareHomography map;
    map.g = (dx3 * dy2 - dx2 * dy3) / det;
    map.h = (dx1 * dy3 - dx3 * dy1) / det;
    // The weights at the corners are all positive exactly when the quadrilateral is strictly
    // convex; since w is linear, they bound it over the whole square.
    const double weights[4] = {1, map.weight(1, 0), map.weight(1, 1), map.weight(0, 1)};
    const double largest = *std::max_element(weights, weights + 4);
    const double smallest = *std::min_element(weights, weights + 4);
    if (!std::isfinite(largest) || !(smallest >= kMinCornerWeightRatio * largest)) return std::nullopt;
    map.a = x1 - x0 + map.g * x1;
    map.b = x3 - x0 + map.h * x3;
    map.c = x0;
    map.d = y1 - y0 + map.g * y1;
    map.e = y3 - y0 + map.h * y3;
    map.f = y0;
    return map;
}

std::array<QPointF, 4> cornerQuad(const ScreenConfig& screen) {
    return {QPointF(0, 0) + screen.corners[0], QPointF(1, 0) + screen.corners[1],
            QPointF(1, 1) + screen.corners[2], QPointF(0, 1) + screen.corners[3]};
}

std::optional<SquareHomography> perspectiveOf(const ScreenConfig& screen) {
    if (screen.shape != ScreenShape::Perspective) return std::nullopt;
    return squareToQuad(cornerQuad(screen));
}

}  // namespace pavexa
