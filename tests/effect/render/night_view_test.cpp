// The night view: the background darkened to the ambient level, and each lit screen's glow,
// which lies outside its outline only, grows as the ambient level falls, and leaves daylight as
// it always was.
#include <gtest/gtest.h>

#include <QPainter>

#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "app/effect/render/render.h"
#include "app/effect/render/render_cache.h"
#include "app/effect/render/render_night.h"
#include "testing/case_names.h"
#include "testing/synthetic_pictures.h"
#include "tests/effect/render/render_helpers.h"

namespace pavexa {
namespace {

constexpr int kPictureId = 1;
constexpr int kBackgroundId = 2;
const QSize kOutput(960, 540);

ResourceTable pictures() {
    ResourceTable table;
    for (const auto& [id, size, seed] :
         {std::tuple(kPictureId, QSize(640, 360), 11u), std::tuple(kBackgroundId, QSize(800, 600), 5u)}) {
        MediaResource picture;
        picture.id = id;
        picture.kind = ContentKind::Image;
        picture.image = test::syntheticPicture(size, seed, 64);
        table.insert(id, picture);
    }
    return table;
}

ScreenConfig& first(Scene& scene) {
    return scene.screens.first();
}

int channelSum(QRgb pixel) {
    return qRed(pixel) + qGreen(pixel) + qBlue(pixel);
}

// The screen's outline in output pixels: `inside` holds the pixels whose 3 × 3 neighbourhood it
// covers whole, `ring` the pixels it does not touch that lie within `reach` pixels (across or
// down) of one it does.
struct OutlineRegions {
    std::vector<QPoint> inside, ring;
};

OutlineRegions regions(const Scene& scene, const ScreenConfig& screen, QSize size, int reach) {
    QImage coverage(size, QImage::Format_Alpha8);
    coverage.fill(0);
    {
        QPainter painter(&coverage);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(size.width() / scene.canvasW, size.height() / scene.canvasH);
        painter.fillPath(polygon(boundary(screen)), Qt::black);
    }
    const auto at = [&](int x, int y) {
        return x < 0 || y < 0 || x >= size.width() || y >= size.height() ? 0 : coverage.constScanLine(y)[x];
    };
    OutlineRegions found;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            int least = 255, most = 0;
            for (int dy = -reach; dy <= reach; ++dy)
                for (int dx = -reach; dx <= reach; ++dx) {
                    const int c = at(x + dx, y + dy);
                    most = std::max(most, c);
                    if (std::abs(dx) <= 1 && std::abs(dy) <= 1) least = std::min(least, c);
                }
            if (least == 255) found.inside.push_back({x, y});
            if (at(x, y) == 0 && most > 0) found.ring.push_back({x, y});
        }
    return found;
}

// ---- Daylight --------------------------------------------------------------------------------

struct ShapeCase {
    const char* name;
    std::function<void(ScreenConfig&)> setUp;
};

void PrintTo(const ShapeCase& c, std::ostream* out) {
    *out << c.name;
}

const ShapeCase kShapes[] = {
    {"plane", [](ScreenConfig&) {}},
    {"curve", [](ScreenConfig& s) { s.shape = ScreenShape::Curve; }},
    {"fold", [](ScreenConfig& s) { s.shape = ScreenShape::Fold; }},
    {"cylinder", [](ScreenConfig& s) { s.shape = ScreenShape::Cylinder; }},
    {"free with grid",
     [](ScreenConfig& s) {
         s.shape = ScreenShape::Free;
         s.corners = {QPointF(0.05, -0.05), QPointF(-0.05, 0.05), QPointF(0.05, 0.05), QPointF(-0.05, -0.05)};
         s.gridOffsets.insert(GridNode{2, 1}, QPointF(0.03, -0.04));
     }},
    {"perspective",
     [](ScreenConfig& s) {
         s.shape = ScreenShape::Perspective;
         s.corners = {QPointF(0, 0), QPointF(-0.05, 0.2), QPointF(-0.05, -0.15), QPointF(0, 0)};
     }},
    {"rotated plane", [](ScreenConfig& s) { s.rotation = 15; }},
};

class Daylight : public testing::TestWithParam<ShapeCase> {};

// At ambient level 1 the scene draws exactly as without the field, also through a cache that
// drew the same scene at night just before.
TEST_P(Daylight, Unchanged) {
    const ResourceTable resources = pictures();
    Scene untouched;
    untouched.backgroundId = kBackgroundId;
    first(untouched).content = ContentKind::Image;
    first(untouched).mediaId = kPictureId;
    GetParam().setUp(first(untouched));
    untouched.screens.append(ScreenConfig::create(2));
    untouched.screens[1].content = ContentKind::Bars;
    untouched.screens[1].y = 600;
    const QImage today = test::renderAt(untouched, resources, kOutput);

    Scene night = untouched;
    night.ambient = 0.2;
    RenderCache cache;
    const QImage dark = test::renderAt(night, resources, kOutput, &cache);
    EXPECT_NE(dark, today);
    Scene day = night;
    day.ambient = 1;
    EXPECT_EQ(test::renderAt(day, resources, kOutput, &cache), today);
}

INSTANTIATE_TEST_SUITE_P(Shapes, Daylight, testing::ValuesIn(kShapes), test::ByName());

// ---- The background ------------------------------------------------------------------------

struct DarkCase {
    const char* name;
    double ambient;
    double backgroundBrightness;
};

void PrintTo(const DarkCase& c, std::ostream* out) {
    *out << c.name;
}

class Background : public testing::TestWithParam<DarkCase> {};

// The background photo is multiplied by the ambient level, on top of its own brightness.
TEST_P(Background, Darkened) {
    const DarkCase c = GetParam();
    const ResourceTable resources = pictures();
    Scene day = test::emptyScene();
    day.backgroundId = kBackgroundId;
    day.backgroundBrightness = c.backgroundBrightness;
    Scene night = day;
    night.ambient = c.ambient;
    const QImage bright = test::renderAt(day, resources, kOutput),
                 dark = test::renderAt(night, resources, kOutput);
    int sampled = 0;
    for (int y = 7; y < kOutput.height(); y += 23)
        for (int x = 5; x < kOutput.width(); x += 31) {
            const QRgb d = bright.pixel(x, y), n = dark.pixel(x, y);
            for (const auto& [lit, darkened] : {std::pair(qRed(d), qRed(n)), std::pair(qGreen(d), qGreen(n)),
                                                std::pair(qBlue(d), qBlue(n))})
                ASSERT_NEAR(darkened, lit * c.ambient, 1.0) << "at " << x << "," << y;
            ++sampled;
        }
    EXPECT_GT(sampled, 500);
}

INSTANTIATE_TEST_SUITE_P(Levels, Background,
                         testing::Values(DarkCase{"night 0.2", 0.2, 1}, DarkCase{"darkest", 0.1, 1},
                                         DarkCase{"dusk", 0.7, 1},
                                         DarkCase{"on top of a dimmed photo", 0.5, 0.6},
                                         DarkCase{"on top of a brightened photo", 0.2, 1.5}),
                         test::ByName());

// Without a photo the canvas keeps its base colour: the ambient level darkens the photo only.
TEST(NightBackground, BaseColourKept) {
    Scene night = test::emptyScene();
    night.ambient = 0.2;
    const QImage image = test::renderAt(night, {}, kOutput);
    EXPECT_EQ(image.pixel(400, 300), night.baseColor.rgba());
}

// ---- The glow ------------------------------------------------------------------------------

class Glow : public testing::TestWithParam<ShapeCase> {};

// At 0.2 every pixel just outside the outline is brighter than it is with a screen that gives no
// light, and every pixel inside equals the daylight render, whatever the shape.
TEST_P(Glow, OutsideOnly) {
    const ResourceTable resources = pictures();
    Scene day;
    day.backgroundId = kBackgroundId;
    first(day).content = ContentKind::Bars;
    GetParam().setUp(first(day));
    Scene night = day;
    night.ambient = 0.2;
    // The same night with a screen that waits for its picture: shadow, wrap and background alike.
    Scene unlit = night;
    first(unlit).content = ContentKind::Image;

    const QImage daylight = test::renderAt(day, resources, kOutput),
                 glowing = test::renderAt(night, resources, kOutput),
                 dark = test::renderAt(unlit, resources, kOutput);
    const OutlineRegions outline = regions(night, first(night), kOutput, 6);
    ASSERT_GT(outline.inside.size(), 10000u);
    ASSERT_GT(outline.ring.size(), 1000u);
    for (const QPoint p : outline.inside)
        ASSERT_EQ(glowing.pixel(p), daylight.pixel(p)) << "inside at " << p.x() << "," << p.y();
    double gained = 0;
    for (const QPoint p : outline.ring) {
        const int lit = channelSum(glowing.pixel(p)), unlitSum = channelSum(dark.pixel(p));
        ASSERT_GT(lit, unlitSum) << "outside at " << p.x() << "," << p.y();
        gained += lit - unlitSum;
    }
    EXPECT_GT(gained / double(outline.ring.size()), 60);
}

INSTANTIATE_TEST_SUITE_P(Shapes, Glow, testing::ValuesIn(kShapes), test::ByName());

// A scene where only the glow can light anything outside the screen: a black canvas, no
// background photo, no wrap, no shadow.
Scene blackNight(double ambient) {
    Scene scene = test::emptyScene();
    scene.baseColor = Qt::black;
    scene.ambient = ambient;
    ScreenConfig screen = ScreenConfig::create(1);
    screen.content = ContentKind::Bars;
    screen.border = 0;
    screen.shadow = false;
    scene.screens << screen;
    return scene;
}

// Everything added outside the outline: the sum of all channels of the pixels it does not touch.
qint64 lightOutside(const QImage& image, const Scene& scene) {
    QImage coverage(image.size(), QImage::Format_Alpha8);
    coverage.fill(0);
    {
        QPainter painter(&coverage);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(image.width() / scene.canvasW, image.height() / scene.canvasH);
        for (const ScreenConfig& screen : scene.screens)
            painter.fillPath(polygon(boundary(screen)), Qt::black);
    }
    qint64 sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!coverage.constScanLine(y)[x]) sum += channelSum(image.pixel(x, y));
    return sum;
}

// The glow grows with every step down of the ambient level and is none at all in daylight.
TEST(GlowStrength, GrowsAsAmbientFalls) {
    const double levels[] = {1, 0.95, 0.8, 0.6, 0.4, 0.2, 0.1};
    qint64 previous = -1;
    for (const double level : levels) {
        const Scene scene = blackNight(level);
        const qint64 light = lightOutside(test::renderAt(scene, {}, kOutput), scene);
        if (level == 1)
            EXPECT_EQ(light, 0);
        else
            EXPECT_GT(light, previous) << "at " << level;
        previous = light;
    }
}

// The strength of the glow follows the ambient level from none in daylight to full at the
// darkest level, and a level that is not a number gives no glow and no veil.
TEST(GlowStrength, Levels) {
    EXPECT_EQ(glowStrength(1), 0);
    EXPECT_EQ(glowStrength(1.5), 0);
    EXPECT_EQ(glowStrength(std::nan("")), 0);
    EXPECT_DOUBLE_EQ(glowStrength(0.1), 1);
    EXPECT_DOUBLE_EQ(glowStrength(0.55), 0.5);
    EXPECT_EQ(ambientVeil(std::nan("")).alpha(), 0);
    EXPECT_EQ(ambientVeil(1).alpha(), 0);
    EXPECT_EQ(ambientVeil(0.2).alpha(), 204);
}

struct ContentCase {
    const char* name;
    std::function<void(ScreenConfig&)> setUp;
    bool lit;
};

void PrintTo(const ContentCase& c, std::ostream* out) {
    *out << c.name;
}

class GlowContent : public testing::TestWithParam<ContentCase> {};

// Whatever a screen shows gives light; a screen still waiting for its picture or video does not.
TEST_P(GlowContent, LitOrNot) {
    const ContentCase c = GetParam();
    Scene scene = blackNight(0.2);
    c.setUp(first(scene));
    const ResourceTable resources = pictures();
    const qint64 light = lightOutside(test::renderAt(scene, resources, kOutput), scene);
    if (c.lit)
        EXPECT_GT(light, 10000);
    else
        EXPECT_EQ(light, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Contents, GlowContent,
    testing::Values(ContentCase{"bars", [](ScreenConfig&) {}, true},
                    ContentCase{"text", [](ScreenConfig& s) { s.content = ContentKind::Text; }, true},
                    ContentCase{"flat text",
                                [](ScreenConfig& s) {
                                    s.content = ContentKind::Text;
                                    s.followShape = false;
                                },
                                true},
                    ContentCase{"picture",
                                [](ScreenConfig& s) {
                                    s.content = ContentKind::Image;
                                    s.mediaId = kPictureId;
                                },
                                true},
                    ContentCase{"no picture", [](ScreenConfig& s) { s.content = ContentKind::Image; }, false},
                    ContentCase{"picture not loaded",
                                [](ScreenConfig& s) {
                                    s.content = ContentKind::Image;
                                    s.mediaId = 99;
                                },
                                false},
                    ContentCase{"no video", [](ScreenConfig& s) { s.content = ContentKind::Video; }, false}),
    test::ByName());

// The glow's light along a row from the screen's right edge outwards, in output pixels.
std::vector<int> lightProfile(const QImage& image, int row, int from, int count) {
    std::vector<int> profile;
    for (int x = from; x < from + count && x < image.width(); ++x)
        profile.push_back(channelSum(image.pixel(x, row)));
    return profile;
}

// The glow's reach follows the screen's size on the output: rendered twice as large, the light
// at twice the distance from the edge is what it was at the distance.
TEST(GlowRadius, FollowsOutputSize) {
    const Scene scene = blackNight(0.2);
    const ScreenConfig& screen = scene.screens.first();
    const QImage small = test::renderAt(scene, {}, QSize(960, 540)),
                 large = test::renderAt(scene, {}, QSize(1920, 1080));
    const double right = screen.x + screen.sw, middle = screen.y + screen.sh / 2;
    const std::vector<int> near = lightProfile(small, int(middle / 2), int(std::ceil(right / 2)) + 1, 40);
    const std::vector<int> far = lightProfile(large, int(middle), int(std::ceil(right)) + 2, 80);
    ASSERT_EQ(near.size(), 40u);
    EXPECT_GT(near.front(), 60);
    for (size_t d = 0; d < near.size(); ++d)
        EXPECT_NEAR(far[2 * d], near[d], 12) << "at " << d << " px from the edge";
}

// ---- Caching ---------------------------------------------------------------------------------

// A cache carried through a sequence of night edits draws exactly what a fresh render draws.
TEST(GlowCache, FollowsEdits) {
    const ResourceTable resources = pictures();
    Scene scene;
    scene.backgroundId = kBackgroundId;
    scene.ambient = 0.3;
    first(scene).content = ContentKind::Bars;
    scene.screens.append(ScreenConfig::create(2));
    scene.screens[1].y = 600;
    const std::function<void(Scene&)> edits[] = {
        [](Scene&) {},
        [](Scene& s) { first(s).content = ContentKind::Text; },
        [](Scene& s) { first(s).x += 40; },
        [](Scene& s) { s.ambient = 0.6; },
        [](Scene& s) { first(s).brightness = 1.5; },
        [](Scene& s) { s.screens[1].content = ContentKind::Image; },
        [](Scene& s) { s.screens[1].mediaId = kPictureId; },
        [](Scene& s) { s.screens.removeFirst(); },
        [](Scene& s) { s.ambient = 1; },
    };
    RenderCache cache;
    int step = 0;
    for (const auto& edit : edits) {
        edit(scene);
        EXPECT_EQ(test::renderAt(scene, resources, kOutput, &cache),
                  test::renderAt(scene, resources, kOutput))
            << "after edit " << step;
        ++step;
    }
}

}  // namespace
}  // namespace pavexa
