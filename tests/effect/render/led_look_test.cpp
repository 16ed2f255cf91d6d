// The LED look: the content at the real screen's resolution, drawn as dots where the viewer and
// the output resolve them, as bright as the plain content.
#include <gtest/gtest.h>

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <numeric>

#include "app/effect/render/area_resample.h"
#include "app/effect/render/led_look.h"
#include "app/effect/render/render.h"
#include "app/effect/render/render_cache.h"
#include "render_helpers.h"
#include "testing/case_names.h"
#include "testing/led_dots.h"
#include "testing/synthetic_pictures.h"

namespace pavexa {
namespace {

constexpr int kPhotoId = 1;
// Viewing distances for a 10 mm pitch, which the eye stops resolving at 34.38 m.
constexpr double kNear = 1;
constexpr double kFar = 1e5;
constexpr double kPitch = 10;

ResourceTable photo() {
    MediaResource picture;
    picture.id = kPhotoId;
    picture.kind = ContentKind::Image;
    picture.image = test::syntheticPicture({640, 360}, 3, 40);
    return {{kPhotoId, picture}};
}

// What a screen shows in these tests: a photo-like picture, the colour bars, or a flat grey.
enum class Shows { Photo, Bars, Grey };

// One plane screen of `leds` LEDs, each `pixels` output pixels across, its box at (20, 20) on a
// black canvas 40 px larger, rendered at its canvas size; pitch 10 mm seen from `distance`.
Scene ledScene(QSize leds, double pixels, Shows shows, double distance = kNear) {
    Scene scene;
    scene.baseColor = Qt::black;
    ScreenConfig screen = ScreenConfig::create(1);
    screen.x = 20;
    screen.y = 20;
    screen.sw = leds.width() * pixels;
    screen.sh = leds.height() * pixels;
    scene.canvasW = std::ceil(screen.sw) + 40;
    scene.canvasH = std::ceil(screen.sh) + 40;
    screen.shadow = false;
    screen.border = 0;
    screen.ledW = leds.width();
    screen.ledH = leds.height();
    screen.pitchMm = kPitch;
    screen.ledLook = true;
    screen.viewingDistance = distance;
    switch (shows) {
        case Shows::Photo:
            screen.content = ContentKind::Image;
            screen.mediaId = kPhotoId;
            screen.fit = ContentFit::Stretch;
            break;
        case Shows::Bars:
            screen.content = ContentKind::Bars;
            break;
        case Shows::Grey:
            screen.content = ContentKind::Text;
            screen.text.clear();
            screen.backgroundColor = QColor(0x80, 0x80, 0x80);
            break;
    }
    scene.screens = {screen};
    return scene;
}

ScreenConfig& screenOf(Scene& scene) {
    return scene.screens.first();
}

QImage render(const Scene& scene, RenderCache* cache = nullptr) {
    QImage image(int(scene.canvasW), int(scene.canvasH), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderScene(painter, scene, photo(), 0, image.width(), image.height(), cache);
    painter.end();
    return image;
}

// The whole output pixels inside the screen's box.
QRect insideBox(const ScreenConfig& screen) {
    return QRect(
        QPoint(int(std::ceil(screen.x)), int(std::ceil(screen.y))),
        QPoint(int(std::floor(screen.x + screen.sw)) - 1, int(std::floor(screen.y + screen.sh)) - 1));
}

int largestDifference(const QImage& a, const QImage& b, const QRect& area) {
    int largest = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q))});
        }
    return largest;
}

double meanLevel(const QImage& image, const QRect& area) {
    double sum = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            sum += qRed(p) + qGreen(p) + qBlue(p);
        }
    return sum / (3.0 * area.width() * area.height());
}

double dotContrast(const QImage& image, const ScreenConfig& screen) {
    return test::dotContrast(image, QRectF(screen.x, screen.y, screen.sw, screen.sh),
                             QSize(screen.ledW, screen.ledH));
}

// ---- The grid -------------------------------------------------------------------------------

// Ten LEDs across seven bars 20 px wide, each LED 14 px: each LED shows the bars under it mixed
// by the width each covers, one colour per LED, when the viewer is too far to see dots.
TEST(LedLook, GridCells) {
    Scene scene = ledScene({10, 4}, 14, Shows::Bars, kFar);
    const QImage image = render(scene);
    const QColor bars[7] = {QColor(0xff, 0xff, 0xff), QColor(0xff, 0xe6, 0x36), QColor(0x36, 0xe5, 0xed),
                            QColor(0x4c, 0xde, 0x72), QColor(0xef, 0x4b, 0xca), QColor(0xed, 0x48, 0x56),
                            QColor(0x3d, 0x61, 0xe9)};
    for (int i = 0; i < 10; ++i) {
        double red = 0, green = 0, blue = 0;
        for (int bar = 0; bar < 7; ++bar) {
            const double part =
                std::max(0, std::min(14 * i + 14, 20 * bar + 20) - std::max(14 * i, 20 * bar));
            red += part * bars[bar].red() / 14.0;
            green += part * bars[bar].green() / 14.0;
            blue += part * bars[bar].blue() / 14.0;
        }
        for (int j = 0; j < 4; ++j) {
            // Every pixel of the LED but its outermost ring, which meets the neighbour's.
            for (int y = 20 + 14 * j + 1; y < 20 + 14 * j + 13; ++y)
                for (int x = 20 + 14 * i + 1; x < 20 + 14 * i + 13; ++x) {
                    const QRgb p = image.pixel(x, y);
                    ASSERT_LE(std::abs(qRed(p) - red), 1.5)
                        << "LED " << i << "," << j << " at " << x << "," << y;
                    ASSERT_LE(std::abs(qGreen(p) - green), 1.5) << "LED " << i << "," << j;
                    ASSERT_LE(std::abs(qBlue(p) - blue), 1.5) << "LED " << i << "," << j;
                }
        }
    }
}

// Where one LED spans one output pixel the output is the resampled grid itself: a 40 × 20 LED
// screen whose content picture is 64 × 32 pixels large shows the picture's area averages.
TEST(LedLook, OnePixelPerLedIsGrid) {
    Scene scene = ledScene({40, 20}, 1, Shows::Photo);
    const ScreenConfig& screen = screenOf(scene);
    const QImage grid = resampleByArea(contentPicture(screen, photo(), 0), QSize(40, 20));
    const QImage image = render(scene);
    int largest = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) {
            const QRgb p = image.pixel(20 + x, 20 + y), q = grid.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q))});
        }
    // The outline's anti-aliased coverage may take a level or two off its edge pixels.
    EXPECT_LE(largest, 2);
    // The plain content would show the picture minified instead, not its area averages.
    screenOf(scene).ledLook = false;
    EXPECT_GT(largestDifference(render(scene), image, insideBox(screen)), 2);
}

// ---- Dots -----------------------------------------------------------------------------------

// The dot of one LED: round, lit in the middle, dark in the corners, covering 60 % of its
// cell, for any number of texels.
TEST(LedLook, DotTile) {
    for (const QSize size : {QSize(3, 3), QSize(4, 4), QSize(10, 10), QSize(64, 64), QSize(9, 5)}) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        const DotTile tile = dotTile(size);
        ASSERT_EQ(tile.size, size);
        ASSERT_EQ(tile.coverage.size(), size_t(size.width() * size.height()));
        const double mean =
            std::accumulate(tile.coverage.begin(), tile.coverage.end(), 0.0) / double(tile.coverage.size());
        EXPECT_NEAR(mean, kLedFillFactor, 0.002);
        EXPECT_NEAR(tile.mean, mean, 1e-6);
        auto at = [&](int x, int y) { return tile.coverage[size_t(y * size.width() + x)]; };
        EXPECT_GT(at(size.width() / 2, size.height() / 2), 0.9);
        EXPECT_LT(at(0, 0), 0.5);
        // Mirrored both ways.
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) {
                EXPECT_NEAR(at(x, y), at(size.width() - 1 - x, y), 1e-5);
                EXPECT_NEAR(at(x, y), at(x, size.height() - 1 - y), 1e-5);
            }
    }
}

struct ZoomCase {
    const char* name;
    double pixelsPerLed;
    bool dots;
};

class DotsByZoom : public testing::TestWithParam<ZoomCase> {};

// Dots show from about three output pixels per LED; below 1.5 the output is the plain
// resampled picture, on flat grey and on a photo alike, so no moiré can form.
TEST_P(DotsByZoom, Show) {
    const ZoomCase c = GetParam();
    Scene grey = ledScene({24, 12}, c.pixelsPerLed, Shows::Grey);
    Scene photoScene = ledScene({24, 12}, c.pixelsPerLed, Shows::Photo);
    Scene plainPhoto = ledScene({24, 12}, c.pixelsPerLed, Shows::Photo, kFar);
    const QImage greyImage = render(grey);
    const QImage photoImage = render(photoScene);
    const int fromPlain = largestDifference(photoImage, render(plainPhoto), insideBox(screenOf(photoScene)));
    if (c.dots) {
        EXPECT_GT(dotContrast(greyImage, screenOf(grey)), 100);
        EXPECT_GT(fromPlain, 60);
    } else {
        EXPECT_LE(fromPlain, 1);
        EXPECT_LE(largestDifference(greyImage, render(ledScene({24, 12}, c.pixelsPerLed, Shows::Grey, kFar)),
                                    insideBox(screenOf(grey))),
                  1);
    }
}

INSTANTIATE_TEST_SUITE_P(PixelsPerLed, DotsByZoom,
                         testing::Values(ZoomCase{"one", 1, false}, ZoomCase{"oneAndAHalf", 1.5, false},
                                         ZoomCase{"three", 3, true}, ZoomCase{"ten", 10, true},
                                         ZoomCase{"fortyTwo", 42, true}),
                         test::ByName());

// Between 1.5 and 3 pixels per LED the dots come in step by step.
TEST(LedLook, DotsFadeIn) {
    double previous = -1;
    for (const double pixels : {1.5, 1.9, 2.3, 2.7, 3.0}) {
        const double strength = footprintStrength(pixels);
        EXPECT_GE(strength, previous) << pixels;
        previous = strength;
    }
    EXPECT_EQ(footprintStrength(1.5), 0);
    EXPECT_EQ(footprintStrength(3), 1);
    EXPECT_GT(footprintStrength(2.25), 0.3);
    EXPECT_LT(footprintStrength(2.25), 0.7);
}

struct DistanceCase {
    const char* name;
    double distance;  // m
    double pitch;     // mm; 0 leaves it to the physical width over the LEDs across (10 mm)
    double strength;  // of the dots against a viewer at 1 m, within 0.02
};

class DotsByDistance : public testing::TestWithParam<DistanceCase> {};

// A 10 mm pitch stops being resolved at 10 × 3438 mm = 34.38 m: from there on no dots, full
// dots from a third of that distance on, and fewer in between.
TEST_P(DotsByDistance, Strength) {
    const DistanceCase c = GetParam();
    Scene scene = ledScene({24, 12}, 10, Shows::Grey, c.distance);
    ScreenConfig& screen = screenOf(scene);
    screen.pitchMm = c.pitch;
    screen.physicalW = 240;
    screen.physicalH = 120;
    EXPECT_NEAR(unresolvedDistance(screen), 34.38, 1e-9);
    const double full = dotContrast(render(ledScene({24, 12}, 10, Shows::Grey, kNear)), screen);
    ASSERT_GT(full, 120);
    EXPECT_NEAR(dotContrast(render(scene), screen) / full, c.strength, 0.02);
}

INSTANTIATE_TEST_SUITE_P(Metres, DotsByDistance,
                         testing::Values(DistanceCase{"third", 34.38 / 3, kPitch, 1},
                                         DistanceCase{"halfway", 34.38 / 2, kPitch, 0.5},
                                         DistanceCase{"nearlyUnresolved", 30, kPitch, 0.02},
                                         DistanceCase{"unresolved", 34.38, kPitch, 0},
                                         DistanceCase{"beyond", 80, kPitch, 0},
                                         DistanceCase{"pitchFromSizeNear", 5, 0, 1},
                                         DistanceCase{"pitchFromSizeFar", 40, 0, 0}),
                         test::ByName());

// ---- Brightness -------------------------------------------------------------------------------

struct BrightnessCase {
    const char* name;
    Shows shows;
    double pixelsPerLed;
    ScreenShape shape = ScreenShape::Plane;
};

class MeanBrightness : public testing::TestWithParam<BrightnessCase> {};

// The LED look is as bright as the flat content over the screen, within 3 %: lit dots are
// brighter than their cells to make up for the dark mask, and what a dot cannot hold lights
// the mask around it.
TEST_P(MeanBrightness, KeepsFlat) {
    const BrightnessCase c = GetParam();
    Scene scene = ledScene({48, 20}, c.pixelsPerLed, c.shows);
    screenOf(scene).shape = c.shape;
    if (c.shape == ScreenShape::Perspective)
        screenOf(scene).corners = {QPointF(0, 0), QPointF(0, 0.15), QPointF(0, -0.15), QPointF(0, 0)};
    // Clear of the edges a perspective screen pulls in.
    const int edge = int(0.15 * screenOf(scene).sh) + 1;
    const QRect area = insideBox(screenOf(scene)).adjusted(0, edge, 0, -edge);
    const double led = meanLevel(render(scene), area);
    screenOf(scene).ledLook = false;
    const double flat = meanLevel(render(scene), area);
    EXPECT_NEAR(led / flat, 1, 0.03) << "LED " << led << ", flat " << flat;
    EXPECT_GT(flat, 40);
}

INSTANTIATE_TEST_SUITE_P(
    Contents, MeanBrightness,
    testing::Values(BrightnessCase{"barsTen", Shows::Bars, 10}, BrightnessCase{"barsFour", Shows::Bars, 4},
                    BrightnessCase{"barsFading", Shows::Bars, 2.2},
                    BrightnessCase{"photoTen", Shows::Photo, 10},
                    BrightnessCase{"photoFour", Shows::Photo, 4}, BrightnessCase{"greyTen", Shows::Grey, 10},
                    BrightnessCase{"photoInPerspective", Shows::Photo, 10, ScreenShape::Perspective},
                    BrightnessCase{"barsCurved", Shows::Bars, 6, ScreenShape::Curve}),
    test::ByName());

// ---- Off --------------------------------------------------------------------------------------

struct OffCase {
    const char* name;
    std::function<void(ScreenConfig&)> change;
};

class LedLookOff : public testing::TestWithParam<OffCase> {};

// Without the LED look, or without an LED resolution it can use, a screen is drawn pixel for
// pixel as it was before screens had LED fields.
TEST_P(LedLookOff, DrawsAsBefore) {
    Scene before;
    ScreenConfig& screen = before.screens.first();
    screen.shape = ScreenShape::Curve;
    screen.content = ContentKind::Image;
    screen.mediaId = kPhotoId;
    Scene after = before;
    GetParam().change(after.screens.first());
    const QImage expected = test::renderToImage(before, photo());
    const QImage image = test::renderToImage(after, photo());
    EXPECT_EQ(image, expected);
}

INSTANTIATE_TEST_SUITE_P(Screens, LedLookOff,
                         testing::Values(OffCase{"switchedOff",
                                                 [](ScreenConfig& s) {
                                                     s.ledW = 210;
                                                     s.ledH = 68;
                                                     s.pitchMm = 10;
                                                     s.viewingDistance = 1;
                                                 }},
                                         OffCase{"noResolution", [](ScreenConfig& s) { s.ledLook = true; }},
                                         OffCase{"noHeight",
                                                 [](ScreenConfig& s) {
                                                     s.ledLook = true;
                                                     s.ledW = 210;
                                                 }},
                                         OffCase{"gridBeyondLimits",
                                                 [](ScreenConfig& s) {
                                                     s.ledLook = true;
                                                     s.ledW = kMaxLedGridSide + 1;
                                                     s.ledH = 68;
                                                 }}),
                         test::ByName());

// ---- Cache ------------------------------------------------------------------------------------

// A cache carried through changes of distance, resolution, zoom, content and the switch draws
// what a fresh render draws.
TEST(LedLook, CacheFollowsChanges) {
    Scene scene = ledScene({24, 12}, 10, Shows::Photo);
    RenderCache cache;
    const std::function<void(Scene&)> changes[] = {
        [](Scene&) {},
        [](Scene& s) { screenOf(s).viewingDistance = 20; },
        [](Scene& s) { screenOf(s).viewingDistance = kFar; },
        [](Scene& s) { screenOf(s).viewingDistance = kNear; },
        [](Scene& s) { screenOf(s).ledW = 30; },
        [](Scene& s) { screenOf(s).sw = 120; },
        [](Scene& s) { screenOf(s).content = ContentKind::Bars; },
        [](Scene& s) { screenOf(s).ledLook = false; },
        [](Scene& s) { screenOf(s).ledLook = true; },
        [](Scene& s) { screenOf(s).pitchMm = 100; },
    };
    int step = 0;
    for (const auto& change : changes) {
        change(scene);
        EXPECT_EQ(render(scene, &cache), render(scene)) << "after change " << step;
        ++step;
    }
}

}  // namespace
}  // namespace pavexa
