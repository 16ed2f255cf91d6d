#include <gtest/gtest.h>

#include <QPainter>

#include <array>
#include <cmath>
#include <functional>
#include <limits>

#include "app/effect/render/pixel_ops.h"
#include "app/effect/render/render.h"
#include "app/effect/render/render_cache.h"
#include "testing/case_names.h"
#include "testing/image_compare.h"
#include "testing/reference_renderer.h"
#include "testing/synthetic_pictures.h"

namespace pavexa {
namespace {

constexpr int kPictureId = 1;
constexpr int kBackgroundId = 2;

ResourceTable pictures() {
    ResourceTable table;
    MediaResource picture;
    picture.id = kPictureId;
    picture.kind = ContentKind::Image;
    picture.image = test::syntheticPicture({640, 360}, 11, 24);
    table.insert(kPictureId, picture);
    MediaResource background;
    background.id = kBackgroundId;
    background.kind = ContentKind::Image;
    background.image = test::syntheticPicture({800, 600}, 5, 64);
    table.insert(kBackgroundId, background);
    return table;
}

// One scene of the comparison: the default scene changed by `setUp`, rendered at width × height
// at time t.
struct SceneCase {
    const char* name;
    std::function<void(Scene&)> setUp;
    int width = 1920;
    int height = 1080;
    double t = 0;
};

void PrintTo(const SceneCase& c, std::ostream* out) {
    *out << c.name;
}

ScreenConfig& first(Scene& scene) {
    return scene.screens.first();
}

// A second screen, a cylinder of colour bars, over part of the first.
void addOverlappingCylinder(Scene& scene) {
    ScreenConfig second = ScreenConfig::create(2);
    second.shape = ScreenShape::Cylinder;
    second.content = ContentKind::Bars;
    second.x = 700;
    second.y = 500;
    scene.screens.append(second);
}

class FastPath : public testing::TestWithParam<SceneCase> {};

// The fast path and the literal painter path draw the same scene. Along the screens' outlines
// and the mesh edges they may differ: the painter multiplies the anti-aliased clips of the
// outline (twice) and of each enlarged triangle, which thins the outline's fringe and leaves
// faint hairlines of the wrap between triangles, while the fast path uses the outline's
// coverage once and fills shared edges exactly. Everywhere else they differ only by rounding:
// bilinear weights of 6 or 8 bits rounded in another order, a level or two on smooth pictures
// and up to about 8 across the sharpest content edges (text, bars), and layers blended in steps.
// So: a mean channel difference far below one level, and no pixel off the edge band by more
// than 12 of 255.
constexpr double kMeanTolerance = 0.25;
constexpr int kPixelTolerance = 12;

// Matches the reference renderer within those tolerances, with and without the AVX2 loops.
TEST_P(FastPath, Matches) {
    const SceneCase c = GetParam();
    Scene scene;
    c.setUp(scene);
    const ResourceTable resources = pictures();
    const QImage reference = test::renderReferenceImage(scene, resources, c.t, c.width, c.height);
    const QImage band = test::edgeBand(scene, c.width, c.height);
    // With the AVX2 loops where the processor has them, then with the baseline loops.
    for (const bool wide : {true, false}) {
        SCOPED_TRACE(wide ? "AVX2 where available" : "baseline loops");
        pixel::avx2Allowed = wide;
        QImage fast(c.width, c.height, QImage::Format_ARGB32_Premultiplied);
        fast.fill(Qt::transparent);
        {
            QPainter painter(&fast);
            renderScene(painter, scene, resources, c.t, c.width, c.height);
        }
        const test::ImageDifference difference = test::compareImages(fast, reference, band);
        EXPECT_LE(difference.meanChannel, kMeanTolerance);
        EXPECT_LE(difference.worstOffEdges, kPixelTolerance)
            << "at " << difference.worstAt.x() << "," << difference.worstAt.y();
    }
    pixel::avx2Allowed = true;
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, FastPath,
    testing::Values(SceneCase{"defaultScene", [](Scene&) {}},
                    SceneCase{"curveText", [](Scene& s) { first(s).shape = ScreenShape::Curve; }},
                    SceneCase{"foldBarsBright",
                              [](Scene& s) {
                                  first(s).shape = ScreenShape::Fold;
                                  first(s).content = ContentKind::Bars;
                                  first(s).brightness = 1.6;
                              }},
                    SceneCase{"cylinderDark",
                              [](Scene& s) {
                                  first(s).shape = ScreenShape::Cylinder;
                                  first(s).content = ContentKind::Image;
                                  first(s).mediaId = kPictureId;
                                  first(s).brightness = 0.5;
                              }},
                    SceneCase{"freeRotated",
                              [](Scene& s) {
                                  first(s).shape = ScreenShape::Free;
                                  first(s).corners = {QPointF(0.05, -0.05), QPointF(-0.05, 0.05),
                                                      QPointF(0.05, 0.05), QPointF(-0.05, -0.05)};
                                  first(s).rotation = 15;
                                  first(s).content = ContentKind::Image;
                                  first(s).mediaId = kPictureId;
                              }},
                    SceneCase{"planeRotatedBars",
                              [](Scene& s) {
                                  first(s).rotation = 15;
                                  first(s).content = ContentKind::Bars;
                              }},
                    SceneCase{"gridNodes",
                              [](Scene& s) {
                                  ScreenConfig& screen = first(s);
                                  screen.cols = 8;
                                  screen.rows = 4;
                                  screen.gridOffsets.insert(GridNode{3, 1}, QPointF(0.02, 0.05));
                                  screen.gridOffsets.insert(GridNode{5, 0}, QPointF(0, -0.06));
                                  screen.gridOffsets.insert(GridNode{8, 2}, QPointF(0.04, 0));
                                  screen.content = ContentKind::Image;
                                  screen.mediaId = kPictureId;
                              }},
                    SceneCase{"flatTextOnCurve",
                              [](Scene& s) {
                                  first(s).shape = ScreenShape::Curve;
                                  first(s).followShape = false;
                                  first(s).brightness = 1.3;
                              }},
                    SceneCase{"backgroundPicture",
                              [](Scene& s) {
                                  s.backgroundId = kBackgroundId;
                                  s.backgroundZoom = 1.2;
                                  s.backgroundBrightness = 0.9;
                                  first(s).shape = ScreenShape::Curve;
                              }},
                    SceneCase{"scaledOutput",
                              [](Scene& s) {
                                  first(s).shape = ScreenShape::Fold;
                                  first(s).content = ContentKind::Image;
                                  first(s).mediaId = kPictureId;
                              },
                              960, 600},
                    SceneCase{"wideScreen",
                              [](Scene& s) {
                                  first(s).x = 20;
                                  first(s).sw = 2500;
                                  first(s).content = ContentKind::Bars;
                              }},
                    SceneCase{"scrollingText",
                              [](Scene& s) {
                                  first(s).shape = ScreenShape::Curve;
                                  first(s).scroll = TextScroll::Forward;
                                  first(s).text = QStringLiteral("欢迎光临\n新品上市");
                              },
                              1920, 1080, 1.37},
                    SceneCase{"annotated",
                              [](Scene& s) {
                                  first(s).showDimensions = true;
                                  first(s).shape = ScreenShape::Curve;
                                  s.annotations.append({QPointF(100, 100), QPointF(300, 100),
                                                        QStringLiteral("尺寸标注"), QColor(0xff, 0x5f, 0x5f),
                                                        24});
                              }},
                    SceneCase{"overlapping", [](Scene& s) { addOverlappingCylinder(s); }}),
    test::ByName());

// The reference maps a perspective screen without grid offsets exactly, which the mesh follows
// within half a pixel: across a hard edge of the content that could change a pixel by half the
// edge's contrast, so where the reference maps exactly the screens show a picture.
ScreenConfig& inPerspective(Scene& scene, std::array<QPointF, 4> corners) {
    ScreenConfig& screen = first(scene);
    screen.shape = ScreenShape::Perspective;
    screen.corners = corners;
    screen.content = ContentKind::Image;
    screen.mediaId = kPictureId;
    return screen;
}

INSTANTIATE_TEST_SUITE_P(
    Perspective, FastPath,
    testing::Values(
        SceneCase{
            "picture",
            [](Scene& s) {
                inPerspective(s, {QPointF(0, 0), QPointF(-0.05, 0.2), QPointF(-0.05, -0.15), QPointF(0, 0)});
            }},
        SceneCase{"rotated",
                  [](Scene& s) {
                      ScreenConfig& screen = inPerspective(
                          s, {QPointF(0.1, 0.05), QPointF(-0.15, 0.2), QPointF(0, -0.1), QPointF(0, 0)});
                      screen.rotation = -20;
                      screen.fit = ContentFit::Stretch;
                  }},
        // Grid offsets on top: both renderers use the mesh, so sharp text compares as well.
        SceneCase{"gridText",
                  [](Scene& s) {
                      ScreenConfig& screen =
                          inPerspective(s, {QPointF(0.1, 0), QPointF(-0.1, 0), QPointF(0, 0), QPointF(0, 0)});
                      screen.content = ContentKind::Text;
                      screen.gridOffsets.insert(GridNode{2, 1}, QPointF(0, 0.08));
                  }},
        // Crossed corners fall back to the bilinear placement, through the mesh.
        SceneCase{
            "crossedBars",
            [](Scene& s) {
                inPerspective(s, {QPointF(0, 0), QPointF(0, 1), QPointF(0, -1), QPointF(0, 0)}).content =
                    ContentKind::Bars;
            }},
        SceneCase{"export3840",
                  [](Scene& s) {
                      inPerspective(s, {QPointF(0, 0), QPointF(0, 0.3), QPointF(0, -0.3), QPointF(0, 0)})
                          .brightness = 0.8;
                  },
                  3840, 2160}),
    test::ByName());

// The default screen as a real screen of 210 × 68 LEDs, 5 output pixels each at 1920 × 1080, seen
// from close enough that its dots show fully.
ScreenConfig& inLedLook(Scene& scene) {
    ScreenConfig& screen = first(scene);
    screen.ledLook = true;
    screen.ledW = 210;
    screen.ledH = 68;
    screen.pitchMm = 10;
    screen.viewingDistance = 2;
    screen.content = ContentKind::Image;
    screen.mediaId = kPictureId;
    return screen;
}

INSTANTIATE_TEST_SUITE_P(
    LedLook, FastPath,
    testing::Values(
        SceneCase{"plane", [](Scene& s) { inLedLook(s); }},
        SceneCase{"curvedBars",
                  [](Scene& s) {
                      ScreenConfig& screen = inLedLook(s);
                      screen.shape = ScreenShape::Curve;
                      screen.content = ContentKind::Bars;
                      screen.brightness = 0.7;
                  }},
        // With a grid offset, so both renderers use the mesh: the exact map the reference takes
        // otherwise may move the dots' rims by half a pixel.
        SceneCase{"perspective",
                  [](Scene& s) {
                      inLedLook(s).shape = ScreenShape::Perspective;
                      first(s).corners = {QPointF(0, 0), QPointF(0, 0.2), QPointF(0, -0.2), QPointF(0, 0)};
                      first(s).gridOffsets.insert(GridNode{2, 1}, QPointF(0, 0.03));
                  }},
        // Half the output size: 2.5 pixels per LED, where the dots fade.
        SceneCase{"fading", [](Scene& s) { inLedLook(s).rotation = 10; }, 960, 540}),
    test::ByName());

// At night the reference blurs each screen's glow at full resolution, the fast path at a reduced
// one and scaled back up; the glow is smooth, so the two agree within the same tolerances.
INSTANTIATE_TEST_SUITE_P(
    Night, FastPath,
    testing::Values(
        SceneCase{"defaultText", [](Scene& s) { s.ambient = 0.2; }},
        SceneCase{"curveBarsOverPhoto",
                  [](Scene& s) {
                      s.ambient = 0.3;
                      s.backgroundId = kBackgroundId;
                      first(s).shape = ScreenShape::Curve;
                      first(s).content = ContentKind::Bars;
                  }},
        SceneCase{"rotatedPicture",
                  [](Scene& s) {
                      s.ambient = 0.1;
                      first(s).rotation = 15;
                      first(s).content = ContentKind::Image;
                      first(s).mediaId = kPictureId;
                  }},
        SceneCase{
            "perspectiveScaled",
            [](Scene& s) {
                s.ambient = 0.5;
                inPerspective(s, {QPointF(0, 0), QPointF(-0.05, 0.2), QPointF(-0.05, -0.15), QPointF(0, 0)});
            },
            960, 600},
        // The whole mockup: a perspective screen in its LED look, glowing.
        SceneCase{"ledLookInPerspective",
                  [](Scene& s) {
                      s.ambient = 0.3;
                      inLedLook(s).shape = ScreenShape::Perspective;
                      first(s).corners = {QPointF(0, 0), QPointF(0, 0.2), QPointF(0, -0.2), QPointF(0, 0)};
                      first(s).gridOffsets.insert(GridNode{2, 1}, QPointF(0, 0.03));
                  }},
        SceneCase{"overlapping",
                  [](Scene& s) {
                      s.ambient = 0.2;
                      addOverlappingCylinder(s);
                  }}),
    test::ByName());

}  // namespace
}  // namespace pavexa
