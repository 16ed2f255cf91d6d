#pragma once

#include <QImage>
#include <QList>
#include <QPainter>
#include <QPointF>
#include <QSize>
#include <QTransform>

#include <array>
#include <optional>

#include "app/effect/scene/model.h"

namespace pavexa {

using Triangle = std::array<QPointF, 3>;

// Whether the screen's picture goes straight into its box: a "plane" or "free" screen whose
// corner offsets are all exactly zero and whose grid has no offsets. Every other screen is
// texture-mapped through the mesh.
bool drawsDirectly(const ScreenConfig& screen);

// Columns and rows of mesh cells: max(3·cols, 16) × max(2·rows, 4), with counts below 1 taken
// as 1. Grid counts above 64 count as 64 (at most 192 × 128 cells), so a frame ends in time.
QSize meshCells(const ScreenConfig& screen);

// One mesh triangle: where it lies in the content picture and where it lands on the canvas.
struct MeshTriangle {
    Triangle source;  // picture pixels
    Triangle target;  // scene pixels
};

// The mesh of a screen whose picture is `picture` pixels large, in drawing order: rows from
// the top, cells from the left, and in each cell the triangles of corners 0, 1, 2 and 0, 2, 3
// (corners clockwise from the top-left).
QList<MeshTriangle> meshTriangles(const ScreenConfig& screen, QSize picture);

// The triangle with every vertex moved `distance` further from the centroid; a vertex on the
// centroid stays. Neighbouring mesh triangles enlarged by 0.45 px overlap by about 0.9 px,
// which hides hairline seams between them.
Triangle enlarged(const Triangle& triangle, double distance);

// The distance mesh triangles are enlarged by, in scene pixels.
inline constexpr double kSeamOverlap = 0.45;

// The affine map that takes source triangle s onto destination triangle d; none when the
// source triangle is degenerate (|D| < 0.0001).
std::optional<QTransform> triangleTransform(const Triangle& s, const Triangle& d);

// Maps the picture so that source triangle s lands on destination triangle d, drawn through an
// anti-aliased clip of d enlarged by kSeamOverlap. Draws nothing for a degenerate source.
void triangle(QPainter& canvas, const QImage& picture, const Triangle& s, const Triangle& d);

}  // namespace pavexa
