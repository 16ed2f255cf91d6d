// A scrolled view of a large scale renders only its part, and that part is the whole rendering's;
// so does a rendering clipped to a rectangle.
#include <gtest/gtest.h>

#include <QPainter>

#include <functional>

#include "app/effect/render/render.h"
#include "app/effect/render/render_cache.h"
#include "app/effect/scene/mask_painting.h"
#include "testing/case_names.h"
#include "testing/image_compare.h"
#include "testing/synthetic_pictures.h"

namespace pavexa {
namespace {

constexpr int kPictureId = 1;
constexpr int kBackgroundId = 2;
// The whole rendering, three times the canvas, and the part of it a view shows.
constexpr QSize kWhole(1920, 1080);
const QRect kPart(700, 310, 420, 260);

ResourceTable pictures() {
    ResourceTable table;
    for (const auto& [id, size] :
         {std::pair(kPictureId, QSize(640, 360)), std::pair(kBackgroundId, QSize(800, 600))}) {
        MediaResource picture;
        picture.id = id;
        picture.kind = ContentKind::Image;
        picture.image = test::syntheticPicture(size, 7 + id, 32);
        table.insert(id, picture);
    }
    return table;
}

struct PartCase {
    const char* name;
    std::function<void(Scene&)> setUp;
};

void PrintTo(const PartCase& c, std::ostream* out) {
    *out << c.name;
}

Scene partScene() {
    Scene scene;
    scene.canvasW = 640;
    scene.canvasH = 360;
    scene.backgroundId = kBackgroundId;
    ScreenConfig& screen = scene.screens.first();
    screen.x = 180;
    screen.y = 90;
    screen.sw = 300;
    screen.sh = 160;
    screen.content = ContentKind::Image;
    screen.mediaId = kPictureId;
    return scene;
}

QImage renderWhole(const Scene& scene, const ResourceTable& media, RenderCache& cache) {
    QImage whole(kWhole, QImage::Format_ARGB32_Premultiplied);
    whole.fill(Qt::transparent);
    QPainter painter(&whole);
    renderScene(painter, scene, media, 0, kWhole.width(), kWhole.height(), &cache);
    return whole;
}

// The case's scene and its whole rendering, through a cache the case's renderings keep.
class ViewPart : public testing::TestWithParam<PartCase> {
  protected:
    void SetUp() override {
        GetParam().setUp(scene);
        whole = renderWhole(scene, media, cache);
    }

    Scene scene = partScene();
    const ResourceTable media = pictures();
    RenderCache cache;
    QImage whole;
};

// Rendered from an origin into an image of the part's size, the scene shows what the same part
// of the whole rendering shows, up to the anti-aliasing along outlines and mesh edges; the cache
// kept across both renderings takes nothing of one for the other.
TEST_P(ViewPart, SameAsCutFromWhole) {
    QImage part(kPart.size(), QImage::Format_ARGB32_Premultiplied);
    part.fill(Qt::transparent);
    {
        QPainter painter(&part);
        renderScene(painter, scene, media, 0, kWhole.width(), kWhole.height(), &cache, kPart.topLeft());
    }
    const QImage band = test::edgeBand(scene, kWhole.width(), kWhole.height()).copy(kPart);
    const test::ImageDifference difference = test::compareImages(part, whole.copy(kPart), band);
    EXPECT_LT(difference.meanChannel, 0.25);
    EXPECT_LE(difference.worstOffEdges, 12)
        << "at " << difference.worstAt.x() << "," << difference.worstAt.y();
}

// Clipped to a rectangle, the renderer draws the whole rendering's pixels there, to the bit, and
// leaves every pixel outside as it was: the canvas repaints what a brush changed this way.
TEST_P(ViewPart, ClippedToWindow) {
    const QRgb marker = qRgb(255, 0, 255);
    QImage clipped(kWhole, QImage::Format_ARGB32_Premultiplied);
    clipped.fill(marker);
    {
        QPainter painter(&clipped);
        painter.setClipRect(kPart);
        renderScene(painter, scene, media, 0, kWhole.width(), kWhole.height(), &cache);
    }
    EXPECT_EQ(clipped.copy(kPart), whole.copy(kPart));
    for (int y = 0; y < kWhole.height(); y += 3)
        for (int x = 0; x < kWhole.width(); x += 3)
            if (!kPart.contains(x, y)) {
                ASSERT_EQ(clipped.pixel(x, y), marker) << x << "," << y;
            }
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, ViewPart,
    testing::Values(
        PartCase{"picture", [](Scene&) {}},
        PartCase{"perspective with LED look",
                 [](Scene& scene) {
                     ScreenConfig& screen = scene.screens.first();
                     screen.shape = ScreenShape::Perspective;
                     screen.corners[1] = QPointF(-0.1, 0.15);
                     screen.ledW = 96;
                     screen.ledH = 48;
                     screen.ledLook = true;
                     screen.viewingDistance = 0.5;
                 }},
        PartCase{"cylinder text with dimensions",
                 [](Scene& scene) {
                     ScreenConfig& screen = scene.screens.first();
                     screen.shape = ScreenShape::Cylinder;
                     screen.content = ContentKind::Text;
                     screen.showDimensions = true;
                     screen.rotation = 8;
                 }},
        PartCase{"night glow and annotation",
                 [](Scene& scene) {
                     scene.ambient = 0.2;
                     scene.annotations.append({QPointF(100, 300), QPointF(500, 300), QStringLiteral("12 m"),
                                               QColor(Qt::yellow), 24});
                 }},
        PartCase{"foreground at night",
                 [](Scene& scene) {
                     scene.ambient = 0.3;
                     scene.foregroundMask = ForegroundMask(QSize(800, 600));
                     paintStroke(scene.foregroundMask, QPointF(300, 0), QPointF(420, 600), {90, 0.5, false});
                 }},
        PartCase{"no background picture", [](Scene& scene) { scene.backgroundId.reset(); }}),
    test::ByName());

}  // namespace
}  // namespace pavexa
