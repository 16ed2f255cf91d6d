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

// Whether the screen's picture goes straight into its box: a "plane", "free" or "perspective"
// screen whose corner offsets are all exactly zero and whose grid has no offsets. Every other
// screen is texture-mapped through the mesh.
bool drawsDirectly(const ScreenConfig& screen);

// The largest distance, in output pixels, between a perspective screen's mesh and the exact
// perspective map of its corners.
inline constexpr double kPerspectiveMeshError = 0.5;
// At most this many cells of a perspective mesh along either axis, so that a frame ends in time
// even for corners near the degenerate limit.
inline constexpr int kMaxPerspectiveCells = 256;

// Where the mesh's node columns and rows lie on the content, as unit coordinates from 0 to 1.
struct MeshLines {
    QList<double> us;  // node columns, left to right
    QList<double> vs;  // node rows, top to bottom
};

// The mesh of a screen drawn with `outputScale` output pixels per scene pixel. Equal steps of
// max(3·cols, 16) × max(2·rows, 4) cells, with counts below 1 taken as 1 and grid counts above
// 64 as 64 (at most 192 × 128 cells), so a frame ends in time. A perspective screen gets at least
// as many, more where its corners demand, spaced as the perspective shrinks the content, so that
// the mesh stays within kPerspectiveMeshError output pixels of the exact map.
MeshLines meshLines(const ScreenConfig& screen, double outputScale);

// Columns and rows of mesh cells of meshLines.
QSize meshCells(const ScreenConfig& screen, double outputScale);

// One mesh triangle: where it lies in the content picture and where it lands on the canvas.
struct MeshTriangle {
    Triangle source;  // picture pixels
    Triangle target;  // scene pixels
};

// The mesh of a screen whose picture is `picture` pixels large, drawn with `outputScale` output
// pixels per scene pixel, in drawing order: rows from the top, cells from the left, and in each
// cell the triangles of corners 0, 1, 2 and 0, 2, 3 (corners clockwise from the top-left).
QList<MeshTriangle> meshTriangles(const ScreenConfig& screen, QSize picture, double outputScale);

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
