/*
 * Checks drawTexturedTriangle pixel by pixel: which pixels it fills, how it samples compared with
 * QPainter, how masks, translucent textures and overlays blend, and what it does with input it
 * cannot draw. A TexturedTriangle carries source points in the texture, target points that fix the
 * map from texture to image, and a region that bounds what is filled; mapped makes the last two
 * equal, while some edge cases set them apart. Tests that go through withEachLoop run their checks
 * with pixel::avx2Allowed on and then off; that flag is shared state, and it is left on
 * afterwards.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRandomGenerator>
#include <QTransform>

#include <cmath>
#include <limits>

#include "app/effect/render/pixel_ops.h"
#include "app/effect/render/rasterizer.h"
#include "testing/case_names.h"
#include "testing/synthetic_pictures.h"

namespace pavexa {
namespace {

// Runs `check` with the AVX2 loops and again with the baseline SSE2 and scalar loops.
template <typename Check>
void withEachLoop(Check&& check) {
    // A fatal assertion inside check returns from check alone, so the second pass still runs and
    // the flag is still restored; the trace names the loop that failed.
    for (const bool wide : {true, false}) {
        SCOPED_TRACE(wide ? "AVX2 where available" : "baseline loops");
        pixel::avx2Allowed = wide;
        check();
    }
    pixel::avx2Allowed = true;
}

// The fill is written as a raw pixel, so a translucent value has to be premultiplied by the
// caller; the default 0 is fully transparent and marks untouched pixels.
QImage blankTarget(QSize size, QRgb fill = 0) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    return image;
}

QImage solidTexture(QRgb colour, QSize size = {8, 8}) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

TexturedTriangle mapped(std::array<QPointF, 3> source, const QTransform& map) {
    TexturedTriangle triangle;
    triangle.source = source;
    for (int i = 0; i < 3; ++i)
        triangle.target[size_t(i)] = map.map(source[size_t(i)]);
    triangle.region = triangle.target;
    return triangle;
}

// Distance from p to the nearest edge line of the triangle, negative outside.
double insideDistance(const std::array<QPointF, 3>& t, QPointF p) {
    // Twice the signed area; its sign tells the winding, which decides below which side of an edge
    // counts as inside.
    const double area =
        (t[1].x() - t[0].x()) * (t[2].y() - t[0].y()) - (t[2].x() - t[0].x()) * (t[1].y() - t[0].y());
    double best = std::numeric_limits<double>::infinity();
    for (int i = 0; i < 3; ++i) {
        const QPointF a = t[size_t(i)], b = t[size_t((i + 1) % 3)];
        const double length = std::hypot(b.x() - a.x(), b.y() - a.y());
        // The cross product divided by the edge length is the signed distance to the edge's line.
        // For (0, 0), (10, 0), (0, 10) and p = (2, 3) the three distances are 3, about 3.54 and 2,
        // so the result is 2.
        const double side = ((b.x() - a.x()) * (p.y() - a.y()) - (p.x() - a.x()) * (b.y() - a.y())) / length;
        best = std::min(best, area > 0 ? side : -side);
    }
    return best;
}

int channelDifference(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
}

// ---- Fill rule ----------------------------------------------------------------------------

// A mesh of cells whose inner vertices are moved about; its outer edge is an axis-aligned
// rectangle with fractional sides, so no pixel centre lies on it.
struct MeshCase {
    const char* name;
    int cols, rows;
    bool centresOnEdges;  // inner vertices exactly on pixel centres, edges through centres
};

void PrintTo(const MeshCase& mesh, std::ostream* out) {
    *out << mesh.name;
}

class FillRule : public testing::TestWithParam<MeshCase> {};

// Shared edges fill every pixel exactly once.
TEST_P(FillRule, ExactlyOnce) {
    const MeshCase mesh = GetParam();
    // Pixel centres lie at .5, so the sides at 3.3, 60.7, 2.7 and 44.3 miss them all: columns 3 to
    // 60 and rows 3 to 43 are inside.
    const QRectF box(3.3, 2.7, 57.4, 41.6);
    QRandomGenerator random(42);
    // Moves stay below a third of a cell so that no triangle folds over.
    const double jitter = std::min(box.width() / mesh.cols, box.height() / mesh.rows) / 3;
    std::vector<QPointF> nodes;
    for (int r = 0; r <= mesh.rows; ++r) {
        for (int c = 0; c <= mesh.cols; ++c) {
            QPointF p(box.left() + box.width() * c / mesh.cols, box.top() + box.height() * r / mesh.rows);
            // Outer nodes stay put, otherwise the mesh would no longer fill exactly the box that
            // the final count is checked against.
            const bool inner = c > 0 && c < mesh.cols && r > 0 && r < mesh.rows;
            if (inner && mesh.centresOnEdges)
                p = QPointF(std::floor(p.x()) + 0.5,
                            std::floor(p.y()) + 0.5);  // vertical and horizontal ties
            else if (inner)
                p += QPointF(random.bounded(2 * jitter) - jitter, random.bounded(2 * jitter) - jitter);
            nodes.push_back(p);
        }
    }
    QImage counts(64, 48, QImage::Format_Grayscale8);
    counts.fill(0);
    const QImage texture = solidTexture(qRgb(255, 255, 255));
    // Nodes are stored row by row with cols + 1 in each, one more than the number of cells.
    auto node = [&](int c, int r) { return nodes[size_t(r * (mesh.cols + 1) + c)]; };
    for (int r = 0; r < mesh.rows; ++r) {
        for (int c = 0; c < mesh.cols; ++c) {
            const QPointF corner[4] = {node(c, r), node(c + 1, r), node(c + 1, r + 1), node(c, r + 1)};
            // Each cell is cut along the diagonal from corner 0 to corner 2, which adds a shared
            // edge inside the cell to those between cells.
            for (const auto& corners :
                 {std::array{corner[0], corner[1], corner[2]}, std::array{corner[0], corner[2], corner[3]}}) {
                // Each triangle gets a blank image of its own, because on a common target a pixel
                // filled twice would look the same as one filled once.
                QImage single = blankTarget(counts.size());
                TexturedTriangle triangle{{QPointF(0, 0), QPointF(8, 0), QPointF(0, 8)}, corners, corners};
                drawTexturedTriangle(single, texture, triangle);
                for (int y = 0; y < single.height(); ++y)
                    for (int x = 0; x < single.width(); ++x)
                        if (qAlpha(single.pixel(x, y))) counts.scanLine(y)[x] += 1;
            }
        }
    }
    for (int y = 0; y < counts.height(); ++y) {
        for (int x = 0; x < counts.width(); ++x) {
            const bool inside = box.contains(QPointF(x + 0.5, y + 0.5));
            ASSERT_EQ(counts.constScanLine(y)[x], inside ? 1 : 0) << "pixel " << x << "," << y;
        }
    }
}

// With ties the inner nodes sit on pixel centres, so a centre on a shared edge must go to just one
// of the triangles that meet there.
INSTANTIATE_TEST_SUITE_P(Meshes, FillRule,
                         testing::Values(MeshCase{"jittered", 6, 4, false}, MeshCase{"ties", 5, 3, true},
                                         MeshCase{"fine", 16, 12, false}),
                         test::ByName());

// ---- Sampling against the painter --------------------------------------------------------

struct MapCase {
    const char* name;
    double scale, angle, shear;
    QPointF offset;
};

void PrintTo(const MapCase& map, std::ostream* out) {
    *out << map.name;
}

class PainterMatch : public testing::TestWithParam<MapCase> {};

// The painter clips to the triangle and draws the whole texture through the same affine map;
// away from the anti-aliased edges both must give the same bilinear samples.
TEST_P(PainterMatch, Inside) {
    const MapCase c = GetParam();
    const QImage texture = test::syntheticPicture({120, 90}, 7, 12);
    // QTransform applies the last call first: a texture point is scaled, sheared, rotated and then
    // moved by the offset.
    QTransform map;
    map.translate(c.offset.x(), c.offset.y());
    map.rotate(c.angle);
    map.shear(c.shear, 0);
    map.scale(c.scale, std::abs(c.scale));  // a negative scale mirrors left and right
    // The points keep inside the 120 × 90 texture, so the comparison does not depend on how either
    // side treats samples beyond its border.
    const TexturedTriangle triangle = mapped({QPointF(4, 3), QPointF(117, 10), QPointF(30, 88)}, map);

    const QImage background = blankTarget({200, 200}, qRgb(20, 40, 60));
    QImage reference = background;
    {
        QPainter painter(&reference);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        QPainterPath clip;
        clip.addPolygon(QPolygonF({triangle.target[0], triangle.target[1], triangle.target[2]}));
        clip.closeSubpath();
        // The clip is set before the transform, since its points are already in image coordinates
        // and would otherwise be mapped twice.
        painter.setClipPath(clip);
        painter.setTransform(map);
        painter.drawImage(QPointF(0, 0), texture);
    }

    withEachLoop([&] {
        // An RGB32 texture is written straight through, a premultiplied one blended over.
        for (const QImage& source : {texture, texture.convertToFormat(QImage::Format_RGB32)}) {
            QImage fast = background;
            drawTexturedTriangle(fast, source, triangle);
            int compared = 0, worst = 0;
            for (int y = 0; y < fast.height(); ++y) {
                for (int x = 0; x < fast.width(); ++x) {
                    const double inside = insideDistance(triangle.target, QPointF(x + 0.5, y + 0.5));
                    // Pixels between 1 outside and 1.5 inside are skipped: the painter's edge is
                    // antialiased there and the two may rightly differ.
                    if (inside < -1.0) {
                        ASSERT_EQ(fast.pixel(x, y), background.pixel(x, y))
                            << "drawn outside at " << x << "," << y;
                    } else if (inside > 1.5) {
                        worst = std::max(worst, channelDifference(fast.pixel(x, y), reference.pixel(x, y)));
                        ++compared;
                    }
                }
            }
            EXPECT_GT(compared, 500);
            // Both sample bilinearly, with weights of 6 or 8 bits rounded in another order.
            EXPECT_LE(worst, 3);
        }
    });
}

INSTANTIATE_TEST_SUITE_P(Maps, PainterMatch,
                         testing::Values(MapCase{"shift", 1.0, 0, 0, QPointF(20, 30)},
                                         MapCase{"enlargedRotated", 1.6, 20, 0, QPointF(40, 5)},
                                         MapCase{"reducedSheared", 0.8, -15, 0.3, QPointF(30, 110)},
                                         MapCase{"mirrored", -1.2, 10, 0, QPointF(170, 20)}),
                         test::ByName());

// ---- Coverage mask and overlay -----------------------------------------------------------

// Coverage blends over the target, and nothing is drawn outside the mask.
TEST(RasterizerMask, CoverageBlends) {
    const QRgb under = qRgb(10, 200, 30), colour = qRgb(250, 40, 120);
    // Coverage rising along x; the middle run is fully covered.
    QImage alpha(30, 6, QImage::Format_Alpha8);
    // Coverage is 0, 25, … 225 over columns 0 to 9, 255 over 10 to 19 and 0 from 20 on. The mask
    // is placed at x = 5, so its full run is 15 to 25 in target columns, end excluded.
    for (int y = 0; y < alpha.height(); ++y)
        for (int x = 0; x < alpha.width(); ++x)
            alpha.scanLine(y)[x] = uchar(x < 10 ? x * 25 : x < 20 ? 255 : 0);
    const CoverageMask mask = CoverageMask::fromAlpha(alpha, QPoint(5, 3));
    ASSERT_EQ(mask.fullRuns[0], std::make_pair(15, 25));

    TriangleStyle style;
    style.mask = &mask;
    for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
        QImage target = blankTarget({40, 12}, under);
        const QImage texture = solidTexture(colour).convertToFormat(format);
        // The two triangles make a rectangle larger than the target, so the mask alone limits the
        // drawing. A partly covered pixel filled by both along the diagonal would be blended twice
        // and miss the expected value.
        for (const auto& corners : {std::array{QPointF(-5, -5), QPointF(60, -5), QPointF(60, 30)},
                                    std::array{QPointF(-5, -5), QPointF(60, 30), QPointF(-5, 30)}}) {
            const TexturedTriangle triangle{{QPointF(0, 0), QPointF(8, 0), QPointF(8, 8)}, corners, corners};
            drawTexturedTriangle(target, texture, triangle, style);
        }
        for (int y = 0; y < target.height(); ++y) {
            for (int x = 0; x < target.width(); ++x) {
                const int c = mask.coverageAt(x, y);
                const QRgb got = target.pixel(x, y);
                // At x = 7 in a masked row the mask column is 2 and the coverage 50, so red is
                // (250 × 50 + 10 × 205) / 255, about 57.
                auto expected = [&](int from, int to) { return (to * c + from * (255 - c)) / 255.0; };
                EXPECT_NEAR(qRed(got), expected(qRed(under), qRed(colour)), 1.0) << x << "," << y;
                EXPECT_NEAR(qGreen(got), expected(qGreen(under), qGreen(colour)), 1.0) << x << "," << y;
                EXPECT_NEAR(qBlue(got), expected(qBlue(under), qBlue(colour)), 1.0) << x << "," << y;
            }
        }
    }
}

// A texture with transparency is laid over what is there; an RGB32 one replaces it.
TEST(RasterizerMask, Translucent) {
    const QRgb under = qRgb(200, 100, 0);
    // Premultiplied, this is blue 128 at alpha 128; the painter's QColor below takes the plain
    // components instead.
    const QRgb half = qPremultiply(qRgba(0, 0, 255, 128));
    const std::array box{QPointF(0, 0), QPointF(16, 0), QPointF(16, 16), QPointF(0, 16)};
    withEachLoop([&] {
        QImage target = blankTarget({16, 16}, under);
        for (const auto& corners : {std::array{box[0], box[1], box[2]}, std::array{box[0], box[2], box[3]}})
            drawTexturedTriangle(target, solidTexture(half), {corners, corners, corners});
        QImage expected = blankTarget({16, 16}, under);
        QPainter(&expected).fillRect(expected.rect(), QColor(0, 0, 255, 128));
        // The centre of pixel (8, 8) lies on the diagonal the triangles share, so a double fill
        // would show here as too much blue.
        EXPECT_LE(channelDifference(target.pixel(8, 8), expected.pixel(8, 8)), 1);
    });
}

// The overlay matches a filled veil.
TEST(RasterizerOverlay, FilledVeil) {
    const QImage texture = test::syntheticPicture({64, 64}, 3, 8).convertToFormat(QImage::Format_RGB32);
    withEachLoop([&] {
        for (const QColor veil : {QColor::fromRgbF(1, 1, 1, 0.55f), QColor::fromRgbF(0, 0, 0, 0.765f)}) {
            QImage fast = blankTarget({64, 64});
            TriangleStyle style;
            style.overlay = veil.rgba() ? qPremultiply(veil.rgba()) : 0;
            // Source and target corners are the same, so each texel maps to one pixel and a
            // difference can be put down to the veil.
            const std::array box{QPointF(0, 0), QPointF(64, 0), QPointF(64, 64), QPointF(0, 64)};
            for (const auto& corners :
                 {std::array{box[0], box[1], box[2]}, std::array{box[0], box[2], box[3]}})
                drawTexturedTriangle(fast, texture, {corners, corners, corners}, style);
            QImage reference = texture;
            // The temporary painter is destroyed at the end of this statement, so the reference is
            // complete before it is read.
            QPainter(&reference).fillRect(reference.rect(), veil);
            int worst = 0;
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x)
                    worst = std::max(worst, channelDifference(fast.pixel(x, y), reference.pixel(x, y)));
            EXPECT_LE(worst, 1) << veil.name(QColor::HexArgb).toStdString();
        }
    });
}

// ---- Degenerate input ---------------------------------------------------------------------

struct DegenerateCase {
    const char* name;
    TexturedTriangle triangle;
};

void PrintTo(const DegenerateCase& input, std::ostream* out) {
    *out << input.name;
}

class BadTriangle : public testing::TestWithParam<DegenerateCase> {};

// Draws nothing, leaving the target as it was.
TEST_P(BadTriangle, DrawsNothing) {
    const QImage before = blankTarget({32, 32}, qRgb(1, 2, 3));
    QImage target = before;
    drawTexturedTriangle(target, solidTexture(qRgb(255, 0, 0)), GetParam().triangle);
    EXPECT_EQ(target, before);
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// Well-formed points for the parts of a triangle that a case does not spoil; both have a clear
// area.
const std::array<QPointF, 3> kSource{QPointF(0, 0), QPointF(8, 0), QPointF(0, 8)};
const std::array<QPointF, 3> kTarget{QPointF(2, 2), QPointF(30, 4), QPointF(5, 29)};

// The tiny source has an area of 0.000045 square texels, too small to draw from; the outside one
// is a proper triangle that lies wholly above and left of the target.
INSTANTIATE_TEST_SUITE_P(
    Inputs, BadTriangle,
    testing::Values(
        DegenerateCase{"collinear", {{QPointF(0, 0), QPointF(4, 4), QPointF(8, 8)}, kTarget, kTarget}},
        DegenerateCase{"tiny", {{QPointF(0, 0), QPointF(0.01, 0), QPointF(0, 0.009)}, kTarget, kTarget}},
        DegenerateCase{"flat",
                       {kSource,
                        {QPointF(2, 2), QPointF(30, 2), QPointF(16, 2)},
                        {QPointF(2, 2), QPointF(30, 2), QPointF(16, 2)}}},
        DegenerateCase{"nanTarget", {kSource, {QPointF(kNaN, 2), QPointF(30, 4), QPointF(5, 29)}, kTarget}},
        DegenerateCase{"infRegion", {kSource, kTarget, {QPointF(2, 2), QPointF(kInf, 4), QPointF(5, 29)}}},
        DegenerateCase{"nanSource", {{QPointF(0, kNaN), QPointF(8, 0), QPointF(0, 8)}, kTarget, kTarget}},
        DegenerateCase{"outside",
                       {kSource,
                        {QPointF(-90, -90), QPointF(-40, -90), QPointF(-90, -40)},
                        {QPointF(-90, -90), QPointF(-40, -90), QPointF(-90, -40)}}}),
    test::ByName());

// A huge triangle is clipped to the target and still sampled.
TEST(RasterizerEdgeCases, HugeTriangle) {
    QImage target = blankTarget({48, 40});
    const std::array<QPointF, 3> huge{QPointF(-1e12, -1e12), QPointF(1e12, -1e12), QPointF(0, 1e12)};
    // The region alone sets what is filled, with coordinates far beyond the range of int; kTarget
    // only fixes the map, so many pixels sample past the texture's edge and must still get its
    // colour.
    drawTexturedTriangle(target, solidTexture(qRgb(9, 99, 199)), {kSource, kTarget, huge});
    for (int y = 0; y < target.height(); ++y)
        for (int x = 0; x < target.width(); ++x)
            ASSERT_EQ(target.pixel(x, y), qRgb(9, 99, 199));
}

// A single-texel texture fills with its colour.
TEST(RasterizerEdgeCases, SingleTexel) {
    QImage target = blankTarget({32, 32});
    drawTexturedTriangle(target, solidTexture(qRgb(200, 100, 50), {1, 1}),
                         {{QPointF(0, 0), QPointF(1, 0), QPointF(0, 1)}, kTarget, kTarget});
    // Centre (8.5, 8.5) is inside kTarget and (31.5, 31.5) outside, so the second pixel keeps the
    // blank 0.
    EXPECT_EQ(target.pixel(8, 8), qRgb(200, 100, 50));
    EXPECT_EQ(target.pixel(31, 31), 0u);
}

// Other pixel formats are left alone.
TEST(RasterizerEdgeCases, OtherFormats) {
    QImage target(16, 16, QImage::Format_RGB888);
    target.fill(Qt::black);
    const QImage before = target;
    // The texture has a supported format, so it is the RGB888 target that makes the call draw
    // nothing.
    drawTexturedTriangle(target, solidTexture(qRgb(255, 0, 0)), {kSource, kTarget, kTarget});
    EXPECT_EQ(target, before);
}

}  // namespace
}  // namespace pavexa
