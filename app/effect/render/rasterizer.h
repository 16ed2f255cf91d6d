#pragma once

#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRgb>

#include <array>
#include <utility>
#include <vector>

namespace pavexa {

// Anti-aliased 8-bit coverage of a shape in target pixels, such as a screen's outline. Pixels
// outside the mask have no coverage. `fullRuns` lets a fill skip the blend where the shape
// covers whole pixels, which is nearly everywhere inside it.
struct CoverageMask {
    QImage alpha;   // Format_Alpha8, one byte per target pixel
    QPoint origin;  // target position of the mask's top-left pixel
    // For each row of `alpha`: the target columns [first, second) of the longest run of fully
    // covered pixels; first == second when the row has none.
    std::vector<std::pair<int, int>> fullRuns;

    // Wraps an Alpha8 image (converted when it is not one) and finds its fully covered runs.
    static CoverageMask fromAlpha(QImage alpha, QPoint origin);

    bool isNull() const { return alpha.isNull(); }
    // Coverage 0..255 at a target pixel.
    int coverageAt(int x, int y) const;
};

// One triangle of a texture and where it lands. `source` and `target` define the affine map
// (texture pixels to target pixels, both with pixel centres at +0.5, as QPainter has them);
// `region` is the part of the target that is filled, normally `target` itself or a slightly
// enlarged copy of it. Outside the triangle the map simply continues, and texels are clamped
// at the texture's edges.
struct TexturedTriangle {
    std::array<QPointF, 3> source;
    std::array<QPointF, 3> target;
    std::array<QPointF, 3> region;
};

struct TriangleStyle {
    // Multiplies each pixel's coverage; nothing is drawn outside it. Null: full coverage.
    const CoverageMask* mask = nullptr;
    // A premultiplied colour laid over every sampled texel before it is written (the
    // brightness veil of a screen); 0 lays nothing.
    QRgb overlay = 0;
};

// Texture-maps `triangle.region` of `texture` into `target` with bilinear sampling, source-over
// (an RGB32 texture is opaque and simply replaces what it covers). Pixels
// whose centres lie inside the region are filled, with the top-left rule on its edges: a pixel
// centre exactly on an edge belongs to the triangle on the edge's right or, for a horizontal
// edge, to the triangle below it. Triangles that share an edge therefore fill every pixel along
// it exactly once, with neither seam nor overlap. Both images must be ARGB32_Premultiplied or
// RGB32 (other formats are left untouched). Degenerate input (a source triangle of area below
// 0.00005 px², an empty region, a coordinate that is not finite) draws nothing.
void drawTexturedTriangle(QImage& target, const QImage& texture, const TexturedTriangle& triangle,
                          const TriangleStyle& style = {});

}  // namespace pavexa
