#pragma once

#include <QPointF>

#include <array>
#include <optional>

#include "app/effect/scene/model.h"

namespace pavexa {

// The projective map of the unit square onto a convex quadrilateral: (u, v) lands at
// ((a·u + b·v + c) / w, (d·u + e·v + f) / w) with the weight w = g·u + h·v + 1. Straight lines
// stay straight, and equal steps of u or v shrink where the weight grows.
struct SquareHomography {
    double a, b, c, d, e, f, g, h;

    double weight(double u, double v) const { return g * u + h * v + 1; }
    QPointF map(double u, double v) const {
        const double w = weight(u, v);
        return {(a * u + b * v + c) / w, (d * u + e * v + f) / w};
    }
};

// The smallest weight a corner may have against the largest. A corner below it stands for a far
// side a hundred times smaller than the near one: no photograph shows that, only a corner dragged
// onto the line of two others, where the map runs off to infinity.
inline constexpr double kMinCornerWeightRatio = 0.01;

// The map that sends the square's corners (0, 0), (1, 0), (1, 1), (0, 1) to quad[0..3]. None
// when the quadrilateral is not strictly convex (three corners in a line, crossed edges, a corner
// inside the others' triangle) or so nearly so that the corner weights differ beyond
// kMinCornerWeightRatio, or when a coordinate is not finite.
std::optional<SquareHomography> squareToQuad(const std::array<QPointF, 4>& quad);

// The screen's corners in box units: the box corners plus their offsets, top-left first, clockwise.
std::array<QPointF, 4> cornerQuad(const ScreenConfig& screen);

// The perspective map of a "perspective" screen; none for other shapes and for corners that
// give no usable map, which are placed bilinearly instead.
std::optional<SquareHomography> perspectiveOf(const ScreenConfig& screen);

}  // namespace pavexa
