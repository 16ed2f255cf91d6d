// The foreground painted on the site photo stands in front of the screens: the photo shows where
// the mask covers, blends along soft edges, hides the glow at night, and leaves the rest alone.
#include <gtest/gtest.h>

#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "app/effect/render/render.h"
#include "app/effect/render/render_cache.h"
#include "app/effect/scene/mask_painting.h"
#include "testing/image_compare.h"
#include "testing/reference_renderer.h"
#include "testing/synthetic_pictures.h"
#include "tests/effect/render/render_helpers.h"

namespace pavexa {
namespace {

constexpr int kPhotoId = 3;
// The photo is half the canvas, so at kOutput one photo pixel is one output pixel.
const QSize kPhoto(960, 540);
const QSize kOutput(960, 540);

ResourceTable photoTable(const QImage& photo) {
    MediaResource resource;
    resource.id = kPhotoId;
    resource.kind = ContentKind::Image;
    resource.image = photo;
    return {{kPhotoId, resource}};
}

// The default screen (output 180..705 × 152..322) showing a flat colour, before a photo.
Scene siteScene(QColor screenColour = QColor(20, 40, 240)) {
    Scene scene;
    scene.backgroundId = kPhotoId;
    ScreenConfig& screen = scene.screens.first();
    screen.content = ContentKind::Text;
    screen.text.clear();
    screen.backgroundColor = screenColour;
    scene.foregroundMask = ForegroundMask(kPhoto);
    return scene;
}

// The right part of the screen behind a painted rectangle shows the photo exactly there, and
// every pixel away from the rectangle is as without a mask.
TEST(Foreground, RectangleShowsPhoto) {
    const ResourceTable resources = photoTable(test::syntheticPicture(kPhoto, 9));
    Scene masked = siteScene();
    fillMaskPolygon(masked.foregroundMask, QPolygonF(QRectF(450, 100, 300, 300)));
    Scene plain = masked;
    plain.foregroundMask = ForegroundMask(kPhoto);
    Scene photoOnly = plain;
    photoOnly.screens.clear();
    const QImage withMask = test::renderAt(masked, resources, kOutput),
                 without = test::renderAt(plain, resources, kOutput),
                 photo = test::renderAt(photoOnly, resources, kOutput);
    for (int y = 0; y < kOutput.height(); ++y)
        for (int x = 0; x < kOutput.width(); ++x) {
            const bool inside = x > 450 && x < 749 && y > 100 && y < 399;
            const bool outside = x < 449 || x > 750 || y < 99 || y > 400;
            if (inside) {
                ASSERT_TRUE(test::near(withMask.pixel(x, y), photo.pixel(x, y), 1)) << x << "," << y;
            }
            if (outside) {
                ASSERT_EQ(withMask.pixel(x, y), without.pixel(x, y)) << x << "," << y;
            }
        }
    // The screen is still there beside the rectangle.
    EXPECT_EQ(withMask.pixel(300, 240), qRgb(20, 40, 240));
}

// A soft brush edge blends the photo over the screen a little more at every step into the mask.
TEST(Foreground, SoftEdgeBlendsMonotonically) {
    QImage flat(kPhoto, QImage::Format_RGB32);
    flat.fill(QColor(230, 200, 30));
    const ResourceTable resources = photoTable(flat);
    Scene scene = siteScene();
    paintStroke(scene.foregroundMask, QPointF(600, 0), QPointF(600, 540), {120, 0, false});
    const QImage image = test::renderAt(scene, resources, kOutput);
    int last = qBlue(image.pixel(520, 240));
    EXPECT_EQ(last, 240);
    int steps = 0;
    for (int x = 521; x <= 600; ++x) {
        const int blue = qBlue(image.pixel(x, 240));
        ASSERT_LE(blue, last) << x;
        steps += blue < last;
        last = blue;
    }
    EXPECT_EQ(last, 30);
    EXPECT_GT(steps, 30);  // a ramp, not a step
}

// At night the covered photo is as dark as the rest of it, and the screen's glow is absent
// behind the mask but present beside it.
TEST(Foreground, NightHidesGlow) {
    QImage grey(kPhoto, QImage::Format_RGB32);
    grey.fill(QColor(200, 200, 200));
    const ResourceTable resources = photoTable(grey);
    Scene night = siteScene(QColor(255, 255, 255));
    ScreenConfig& screen = night.screens.first();
    screen.shadow = false;
    screen.border = 0;
    night.ambient = 0.2;
    // A strip standing right of the screen, from the top of the photo down to its middle.
    fillMaskPolygon(night.foregroundMask, QPolygonF(QRectF(706, 0, 60, 240)));
    const QImage image = test::renderAt(night, resources, kOutput);
    Scene dark = night;
    dark.screens.clear();
    const QImage unlit = test::renderAt(dark, resources, kOutput);
    for (int y = 150; y < 230; y += 7)
        for (int x = 710; x < 740; x += 3)
            ASSERT_TRUE(test::near(image.pixel(x, y), unlit.pixel(x, y), 1)) << x << "," << y;
    EXPECT_NEAR(qRed(unlit.pixel(720, 200)), 40, 2);
    for (int y = 260; y < 320; y += 7)
        EXPECT_GT(qRed(image.pixel(712, y)), qRed(unlit.pixel(712, y)) + 20) << y;
}

// The fast path draws the mask as the literal reference does, by day and at night, at an output
// that scales the photo up and one that scales it down.
TEST(Foreground, MatchesReference) {
    const ResourceTable resources = photoTable(test::syntheticPicture(kPhoto, 4));
    Scene scene = siteScene();
    scene.screens.first().content = ContentKind::Bars;
    paintStroke(scene.foregroundMask, QPointF(300, 50), QPointF(500, 500), {70, 0.4, false});
    fillMaskPolygon(scene.foregroundMask,
                    QPolygonF({QPointF(600, 200), QPointF(800, 250), QPointF(650, 400)}));
    for (const double ambient : {1.0, 0.3})
        for (const QSize size : {QSize(1280, 720), QSize(640, 360)}) {
            SCOPED_TRACE(testing::Message() << ambient << " " << size.width());
            scene.ambient = ambient;
            const QImage fast = test::renderAt(scene, resources, size);
            const QImage reference =
                test::renderReferenceImage(scene, resources, 0, size.width(), size.height());
            const test::ImageDifference difference =
                test::compareImages(fast, reference, test::edgeBand(scene, size.width(), size.height()));
            EXPECT_LT(difference.meanChannel, 0.6);
            EXPECT_LE(difference.worstOffEdges, 24)
                << difference.worstAt.x() << "," << difference.worstAt.y();
        }
}

// The largest channel difference between two images of the same size, and where it is.
std::pair<int, QPoint> largestDifference(const QImage& a, const QImage& b) {
    std::pair<int, QPoint> largest{0, QPoint()};
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                    std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
            if (d > largest.first) largest = {d, QPoint(x, y)};
        }
    return largest;
}

// Strokes drawn into a kept cache give the frame a fresh render gives, at any output scale, but
// for the rounding of a sample: only the tiles a stroke touched are redrawn, and nothing is left
// of the last frame.
TEST(Foreground, StrokesThroughCache) {
    const ResourceTable resources = photoTable(test::syntheticPicture(kPhoto, 2));
    for (const QSize size : {QSize(3840, 2160), QSize(700, 390)}) {
        SCOPED_TRACE(size.width());
        Scene scene = siteScene();
        RenderCache cache;
        test::renderAt(scene, resources, size, &cache);
        const auto same = [&] {
            const auto [difference, at] = largestDifference(test::renderAt(scene, resources, size, &cache),
                                                            test::renderAt(scene, resources, size));
            EXPECT_LE(difference, 2) << at.x() << "," << at.y();
            return difference <= 2;
        };
        QPointF last(100, 100);
        for (const QPointF next : {QPointF(140, 130), QPointF(400, 300), QPointF(410, 305)}) {
            paintStroke(scene.foregroundMask, last, next, {30, 0.5, false});
            last = next;
            ASSERT_TRUE(same());
        }
        paintStroke(scene.foregroundMask, QPointF(120, 110), QPointF(300, 250), {50, 1, true});
        ASSERT_TRUE(same());
        scene.foregroundMask = ForegroundMask(kPhoto);
        ASSERT_TRUE(same());
    }
}

// A mask made for another photo, or one without a photo, draws nothing.
TEST(Foreground, OtherPhotoSizeIgnored) {
    const ResourceTable resources = photoTable(test::syntheticPicture(kPhoto, 1));
    Scene scene = siteScene();
    Scene plain = scene;
    scene.foregroundMask = ForegroundMask(QSize(400, 300));
    fillMaskPolygon(scene.foregroundMask, QPolygonF(QRectF(0, 0, 400, 300)));
    EXPECT_EQ(test::renderAt(scene, resources, kOutput), test::renderAt(plain, resources, kOutput));
    scene.backgroundId.reset();
    plain.backgroundId.reset();
    EXPECT_EQ(test::renderAt(scene, resources, kOutput), test::renderAt(plain, resources, kOutput));
}

}  // namespace
}  // namespace pavexa
