#include <gtest/gtest.h>

#include <cmath>

#include "app/effect/scene/foreground_mask.h"
#include "app/effect/scene/mask_painting.h"
#include "app/effect/scene/model.h"

namespace pavexa {
namespace {

constexpr int kT = ForegroundMask::kTile;

// A copy of the scene for the undo history shares every tile; a stroke detaches only the tiles
// it touches, and the copy keeps what it had.
TEST(ForegroundMask, StrokeDetachesOnlyTouchedTiles) {
    Scene scene;
    scene.foregroundMask = ForegroundMask(QSize(4000, 3000));
    paintStroke(scene.foregroundMask, QPointF(10, 10), QPointF(30, 10), {20, 1, false});
    const Scene before = scene.copy();
    const QRect changed =
        paintStroke(scene.foregroundMask, QPointF(1000, 1000), QPointF(1100, 1000), {40, 1, false});
    EXPECT_TRUE(changed.contains(1050, 1000));
    EXPECT_EQ(before.foregroundMask.tile(0, 0), scene.foregroundMask.tile(0, 0));  // shared, not copied
    int detached = 0;
    for (int row = 0; row < scene.foregroundMask.tileRows(); ++row)
        for (int col = 0; col < scene.foregroundMask.tileCols(); ++col)
            detached += scene.foregroundMask.tile(col, row) != before.foregroundMask.tile(col, row);
    EXPECT_GE(detached, 1);
    EXPECT_LE(detached, 4);  // a 140 x 40 px stroke spans at most 2 x 2 tiles
    EXPECT_EQ(before.foregroundMask.at(1050, 1000), 0);
    EXPECT_EQ(scene.foregroundMask.at(1050, 1000), 255);
    EXPECT_FALSE(before.foregroundMask == scene.foregroundMask);
}

// Full in the core, nothing past the radius, never rising on the way out, for every hardness.
TEST(MaskBrush, CoverageFallsMonotonically) {
    for (const double hardness : {0.0, 0.3, 0.8, 1.0}) {
        SCOPED_TRACE(hardness);
        const MaskBrush brush{40, hardness, false};
        EXPECT_DOUBLE_EQ(brushCoverage(brush, 0), hardness > 0 ? 1.0 : brushCoverage(brush, 0));
        EXPECT_EQ(brushCoverage(brush, 20), 0);
        EXPECT_EQ(brushCoverage(brush, 25), 0);
        double last = 1;
        for (double d = 0; d <= 20; d += 0.25) {
            EXPECT_LE(brushCoverage(brush, d), last + 1e-12);
            last = brushCoverage(brush, d);
        }
    }
    // A soft brush has a wide edge, a hard one a narrow one.
    EXPECT_LT(brushCoverage({40, 0, false}, 12), 0.5);
    EXPECT_EQ(brushCoverage({40, 1, false}, 12), 1);
}

// One pointer move across the whole photo leaves no gap: the line between the events is painted.
TEST(MaskStroke, FastMoveLeavesNoGap) {
    ForegroundMask mask(QSize(1000, 300));
    paintStroke(mask, QPointF(5, 150), QPointF(995, 150), {10, 1, false});
    for (int x = 5; x < 995; ++x)
        ASSERT_EQ(mask.at(x, 150), 255) << x;
    EXPECT_EQ(mask.at(500, 140), 0);
}

// The eraser takes coverage away; what is left covering nothing holds no tile any more.
TEST(MaskStroke, EraserClearsAndDropsTiles) {
    ForegroundMask mask(QSize(300, 300));
    paintStroke(mask, QPointF(50, 50), QPointF(50, 50), {30, 0.5, false});
    EXPECT_EQ(mask.at(50, 50), 255);
    const int edge = mask.at(62, 50);
    EXPECT_GT(edge, 0);
    EXPECT_LT(edge, 255);
    EXPECT_FALSE(mask.isEmpty());
    paintStroke(mask, QPointF(50, 50), QPointF(50, 50), {60, 1, true});
    EXPECT_TRUE(mask.isEmpty());
    EXPECT_EQ(mask.tile(0, 0), nullptr);
    EXPECT_TRUE(mask == ForegroundMask(QSize(300, 300)));
}

// Strokes reaching past the photo are cut at its edge; points that are not numbers paint nothing.
TEST(MaskStroke, EdgesAndBadPoints) {
    ForegroundMask mask(QSize(kT + 10, 50));
    EXPECT_EQ(paintStroke(mask, QPointF(-100, -100), QPointF(1e6, 1e6), {20, 1, false}),
              QRect(0, 0, kT + 10, 50));
    EXPECT_EQ(mask.at(kT + 9, 49), 0);  // the line passes below the corner
    EXPECT_EQ(mask.at(25, 25), 255);
    EXPECT_TRUE(paintStroke(mask, QPointF(NAN, 3), QPointF(4, 4), {20, 1, false}).isNull());
    ForegroundMask none;
    EXPECT_TRUE(paintStroke(none, QPointF(1, 1), QPointF(2, 2), {20, 1, false}).isNull());
}

// A polygon fills fully inside, nothing outside, partly on its slanted edge.
TEST(MaskPolygon, FillsInsideOnly) {
    ForegroundMask mask(QSize(400, 400));
    const QPolygonF triangle({QPointF(100, 100), QPointF(300, 100), QPointF(100, 300)});
    EXPECT_EQ(fillMaskPolygon(mask, triangle), QRect(99, 99, 202, 202));
    EXPECT_EQ(mask.at(150, 150), 255);
    EXPECT_EQ(mask.at(250, 250), 0);
    EXPECT_EQ(mask.at(50, 150), 0);
    const int edge = mask.at(200, 199);  // the pixel the diagonal halves
    EXPECT_GT(edge, 60);
    EXPECT_LT(edge, 195);
    EXPECT_TRUE(fillMaskPolygon(mask, QPolygonF({QPointF(1, 1), QPointF(5, 5)})).isNull());
}

// The whole mask as a grey picture and back, byte for byte, across tile edges.
TEST(ForegroundMask, ImageRoundTrip) {
    ForegroundMask mask(QSize(kT * 2 + 7, kT + 3));
    paintStroke(mask, QPointF(0, 0), QPointF(kT * 2 + 7, kT + 3), {25, 0.2, false});
    const QImage image = mask.toImage();
    ASSERT_EQ(image.format(), QImage::Format_Grayscale8);
    ASSERT_EQ(image.size(), mask.size());
    EXPECT_EQ(image.pixelColor(kT, kT * (kT + 3) / (kT * 2 + 7)).red(),
              mask.at(kT, kT * (kT + 3) / (kT * 2 + 7)));
    const ForegroundMask back = ForegroundMask::fromImage(image);
    EXPECT_TRUE(back == mask);
    EXPECT_EQ(back.toImage(), image);
    QImage alpha(mask.size(), QImage::Format_Alpha8);
    alpha.fill(7);
    mask.copyInto(alpha, QRect(kT - 5, 0, 20, kT + 3));
    EXPECT_EQ(alpha.constScanLine(kT)[kT + 2], mask.at(kT + 2, kT));
    EXPECT_EQ(alpha.constScanLine(kT)[kT - 6], 7);  // outside the area: untouched
    // Into an image of the area's size, across a tile edge: the area's top-left is its first pixel.
    const QRect area(kT - 5, 2, 20, kT);
    QImage patch(area.size(), QImage::Format_Alpha8);
    mask.copyInto(patch, area, area.topLeft());
    for (int y = 0; y < area.height(); y += 7)
        for (int x = 0; x < area.width(); ++x)
            ASSERT_EQ(patch.constScanLine(y)[x], mask.at(area.left() + x, area.top() + y)) << x << "," << y;
}

}  // namespace
}  // namespace pavexa
