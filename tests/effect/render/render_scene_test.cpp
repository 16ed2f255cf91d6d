/*
 * Renders small scenes and checks single pixels or whole images against colours and rectangles
 * worked out in the tests, or against the same scene drawn another way. In the parameterised
 * suites, a case struct holds the input and the expected outcome, an empty fixture carries it, and
 * the test body builds a scene from emptyScene and plainScreen, renders it and samples it. Unless
 * a size is passed, renderToImage uses the scene's own canvas size, so scene coordinates serve
 * directly as pixel coordinates. Whole-image comparisons are exact except between direct and
 * meshed drawing, which allows small differences.
 */
#include <gtest/gtest.h>

#include <QPainter>

#include <functional>

#include "app/effect/render/render.h"
#include "app/effect/render/render_mesh.h"
#include "testing/case_names.h"
#include "testing/image_compare.h"
#include "tests/effect/render/render_helpers.h"

namespace pavexa {
namespace {

using test::emptyScene;
using test::near;
using test::renderToImage;
using test::veiled;

// The table key is given separately by the caller and has to be the same id, because scenes refer
// to the resource through that number.
MediaResource stillPicture(int id, QImage image) {
    MediaResource resource;
    resource.id = id;
    resource.kind = ContentKind::Image;
    resource.image = std::move(image);
    return resource;
}

// Uses the same pixel format as renderToImage. QImage equality also compares formats, so another
// format would make equal-looking pictures compare unequal.
QImage solid(QSize size, QColor colour) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

// A screen that shows only its background colour: blank text, no shadow.
ScreenConfig plainScreen(QColor background = QColor(60, 90, 120)) {
    ScreenConfig screen = ScreenConfig::create(1);
    screen.text = QStringLiteral(" ");
    screen.backgroundColor = background;
    // A shadow would tint pixels beyond the box, and the brightness and wrap tests compare such
    // pixels exactly with the base colour.
    screen.shadow = false;
    return screen;
}

// The position is the box's top-left corner, so this is the middle of the undeformed box; a corner
// or grid offset is not taken into account.
QPointF boxCentre(const ScreenConfig& screen) {
    return {screen.x + screen.sw / 2, screen.y + screen.sh / 2};
}

// Cuts the fraction off rather than rounding, so (307.5, 20.9) reads pixel (307, 20). The point
// must lie inside the image.
QRgb at(const QImage& image, QPointF p) {
    return image.pixel(int(p.x()), int(p.y()));
}

// ---- Canvas and background ----------------------------------------------------------------

struct BackgroundCase {
    const char* name;
    // Runs after the base colour is set and before rendering, and may change both the scene and
    // the table it is rendered with.
    std::function<void(Scene&, ResourceTable&)> setUp;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the same namespace as the case type. The same goes for the other PrintTo functions below.
void PrintTo(const BackgroundCase& c, std::ostream* out) {
    *out << c.name;
}

class BaseColour : public testing::TestWithParam<BackgroundCase> {};

// Without a background picture to show, the base colour fills the whole canvas.
TEST_P(BaseColour, Fills) {
    Scene scene = emptyScene();
    scene.baseColor = QColor(0x25, 0x32, 0x48);
    ResourceTable resources;
    GetParam().setUp(scene, resources);
    const QImage image = renderToImage(scene, resources);
    // The comparison covers every pixel, so a strip left unfilled at an edge fails as surely as a
    // wrong colour.
    EXPECT_EQ(image, solid(image.size(), scene.baseColor));
}

// Three ways to end up without a picture: no id set, an id that the empty table does not hold, and
// an id that is found but leads to nothing drawable.
INSTANTIATE_TEST_SUITE_P(Backgrounds, BaseColour,
                         testing::Values(BackgroundCase{"noBackground", [](Scene&, ResourceTable&) {}},
                                         BackgroundCase{"unknownId",
                                                        [](Scene& s, ResourceTable&) { s.backgroundId = 7; }},
                                         BackgroundCase{"noFrames",
                                                        [](Scene& s, ResourceTable& r) {
                                                            MediaResource video;
                                                            video.id = 3;
                                                            video.kind = ContentKind::Video;
                                                            r.insert(3, video);
                                                            // The lookup succeeds here, but the video's frame
                                                            // list is empty, so the fallback has to depend on
                                                            // having a frame and not just on finding the
                                                            // resource.
                                                            s.backgroundId = 3;
                                                        }}),
                         test::ByName());

struct BrightnessCase {
    double value;
    // Black darkens, white brightens, and the alpha is the strength; zero alpha leaves the picture
    // as it is.
    QColor veil;  // what the rule lays over the picture
};

void PrintTo(const BrightnessCase& c, std::ostream* out) {
    *out << "brightness " << c.value;
}

class BrightnessRule : public testing::TestWithParam<BrightnessCase> {};

// Veils the background picture.
TEST_P(BrightnessRule, Background) {
    const QColor picture(40, 120, 200);
    Scene scene = emptyScene();
    scene.backgroundId = 1;
    // Stretch makes the small picture cover the canvas, so the sampled middle pixel is certain to
    // show it.
    scene.backgroundFit = ContentFit::Stretch;
    scene.backgroundBrightness = GetParam().value;
    const QImage image = renderToImage(scene, {{1, stillPicture(1, solid({64, 36}, picture))}});
    // For brightness 2 the veil is white at 0.55, so red becomes 40 × 0.45 + 255 × 0.55 = 158.25,
    // expected as 158. The tolerance of 1 absorbs rounding differences between the painter's
    // blending and the floating-point mix.
    EXPECT_PRED3(near, image.pixel(960, 540), veiled(picture.rgb(), GetParam().veil), 1);
}

// Veils exactly the screen.
TEST_P(BrightnessRule, Screen) {
    Scene scene = emptyScene();
    ScreenConfig screen = plainScreen();
    screen.brightness = GetParam().value;
    scene.screens = {screen};
    const QImage image = renderToImage(scene);
    EXPECT_PRED3(near, at(image, boxCentre(screen)), veiled(screen.backgroundColor.rgb(), GetParam().veil),
                 1);
    // Sampled 40 px left of and above the box corner, and compared exactly: a veil laid over the
    // whole canvas would pass the check in the middle but fail here.
    EXPECT_EQ(image.pixel(int(screen.x) - 40, int(screen.y) - 40), scene.baseColor.rgb())
        << "outside the screen";
}

// The alphas fit 0.85 per unit below 1 and 0.55 per unit above it: 0.1 gives 0.9 × 0.85 = 0.765.
// At those rates 3 would give 1.1 and -1 would give 1.7, so these two rows pin the upper limits
// 0.75 and 0.95.
INSTANTIATE_TEST_SUITE_P(Values, BrightnessRule,
                         testing::Values(BrightnessCase{1, QColor(0, 0, 0, 0)},
                                         BrightnessCase{2, QColor::fromRgbF(1, 1, 1, 0.55f)},
                                         BrightnessCase{0.1, QColor::fromRgbF(0, 0, 0, 0.765f)},
                                         BrightnessCase{3, QColor::fromRgbF(1, 1, 1, 0.75f)},
                                         BrightnessCase{-1, QColor::fromRgbF(0, 0, 0, 0.95f)}),
                         [](const testing::TestParamInfo<BrightnessCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in a test
                             // name, so a value such as -1 or 0.1 has to be converted first.
                             return test::identifier(info.param.value);
                         });

struct FitCase {
    const char* name;
    ContentFit fit;
    double zoom;
    // May reach beyond the box; the test cuts it to the canvas before comparing.
    QRect drawn;  // where a 200 × 100 image lands in a 400 × 400 box
};

void PrintTo(const FitCase& c, std::ostream* out) {
    *out << c.name << " zoom " << c.zoom;
}

class FitMedia : public testing::TestWithParam<FitCase> {};

// Places the whole image as the fit and the zoom say.
TEST_P(FitMedia, Places) {
    QImage canvas = solid({400, 400}, Qt::transparent);
    QPainter painter(&canvas);
    fitMedia(painter, solid({200, 100}, Qt::red), GetParam().fit, 400, 400, GetParam().zoom);
    painter.end();
    // With tolerance 0 only pure red counts, so an edge blurred by scaling or placed between
    // pixels would shrink the measured rectangle.
    EXPECT_EQ(test::colourBounds(canvas, qRgb(255, 0, 0), 0), GetParam().drawn & canvas.rect());
}

// Cover takes the larger of 400/200 and 400/100, so the image becomes 800 × 400 and starts at (400
// - 800) / 2 = -200. Contain takes the smaller, giving 400 × 200 starting at y = 100. The zoom
// then scales about the middle of the box: 0.5 turns that into 200 × 100 at (100, 150). A fit
// value outside the enumeration behaves like contain.
INSTANTIATE_TEST_SUITE_P(
    Fits, FitMedia,
    testing::Values(FitCase{"cover", ContentFit::Cover, 1, QRect(-200, 0, 800, 400)},
                    FitCase{"contain", ContentFit::Contain, 1, QRect(0, 100, 400, 200)},
                    FitCase{"contain", ContentFit::Contain, 0.5, QRect(100, 150, 200, 100)},
                    FitCase{"stretch", ContentFit::Stretch, 1, QRect(0, 0, 400, 400)},
                    FitCase{"stretch", ContentFit::Stretch, 0.5, QRect(100, 100, 200, 200)},
                    FitCase{"anythingElse", ContentFit(99), 1, QRect(0, 100, 400, 200)}),
    [](const testing::TestParamInfo<FitCase>& info) {
        // The fit name alone repeats between rows, and names within a suite must be unique, so the
        // zoom is added.
        return info.param.name + std::string("Zoom") + test::identifier(info.param.zoom);
    });

// ---- Screen content --------------------------------------------------------------------------

const QRgb kBars[7] = {qRgb(0xff, 0xff, 0xff), qRgb(0xff, 0xe6, 0x36), qRgb(0x36, 0xe5, 0xed),
                       qRgb(0x4c, 0xde, 0x72), qRgb(0xef, 0x4b, 0xca), qRgb(0xed, 0x48, 0x56),
                       qRgb(0x3d, 0x61, 0xe9)};

struct BarsCase {
    const char* name;
    double width;
};

void PrintTo(const BarsCase& c, std::ostream* out) {
    *out << c.name;
}

class ColourBars : public testing::TestWithParam<BarsCase> {};

// Seven bars in order across the box. A screen wider than the largest picture (1920 px) still
// shows its content across the box.
TEST_P(ColourBars, InOrder) {
    Scene scene = emptyScene();
    // The widest screen runs from 150 to 150 + 2500 = 2650, so the canvas has to be wider than
    // that for the last bar to be sampled.
    scene.canvasW = 2800;
    ScreenConfig screen = plainScreen();
    screen.content = ContentKind::Bars;
    screen.x = 150;
    screen.sw = GetParam().width;
    scene.screens = {screen};
    const QImage image = renderToImage(scene);
    const int row = int(boxCentre(screen).y());
    for (int i = 0; i < 7; ++i) {
        // Centres of the bars, and both ends of each bar a few pixels in.
        for (const double f : {0.5, 0.05, 0.95}) {
            // At width 1050 a bar is 150 px wide. Bar 0 is sampled last at 150 + 0.95 × 150 =
            // 292.5, pixel 292, and bar 1 first at 307.5, pixel 307, on either side of the border
            // at 300. A shift of about 8 px therefore already fails.
            const int x = int(screen.x + (i + f) * screen.sw / 7);
            EXPECT_PRED3(near, image.pixel(x, row), kBars[i], 2) << "bar " << i << " at x " << x;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, ColourBars,
                         testing::Values(BarsCase{"defaultWidth", 1050}, BarsCase{"widerThan1920", 2500}),
                         test::ByName());

struct PlaceholderCase {
    const char* name;
    ContentKind content;
    // No id and an id that the table does not hold are separate cases, and both must lead to the
    // placeholder.
    std::optional<int> mediaId;
    bool placeholder;
};

void PrintTo(const PlaceholderCase& c, std::ostream* out) {
    *out << c.name;
}

class Placeholder : public testing::TestWithParam<PlaceholderCase> {};

// Shown in the middle when the media is missing, and only then.
TEST_P(Placeholder, Shown) {
    const PlaceholderCase c = GetParam();
    Scene scene = emptyScene();
    ScreenConfig screen = plainScreen(QColor(5, 5, 5));
    screen.content = c.content;
    screen.mediaId = c.mediaId;
    scene.screens = {screen};
    MediaResource video;
    video.id = 4;
    video.kind = ContentKind::Video;
    video.fps = 30;
    // The frame has the same colour as the screen's background, so a video that is shown leaves
    // nothing in the label's colour. The table holds this video in every case; only the row with
    // id 4 refers to it.
    video.frames = {solid({32, 18}, QColor(5, 5, 5))};
    const QImage image = renderToImage(scene, {{4, video}});
    // The search is limited to the screen's box and finds glyph pixels close to the label colour.
    // Strongly blended edge pixels fall outside the tolerance, so the bounds can be slightly
    // tighter than the drawn text.
    const QRect ink = test::colourBounds(image, qRgb(0x8e, 0xab, 0xc7), 6,
                                         QRect(int(screen.x), int(screen.y), int(screen.sw), int(screen.sh)));
    if (!c.placeholder) {
        EXPECT_TRUE(ink.isEmpty());
        return;
    }
    ASSERT_FALSE(ink.isEmpty());
    const QPointF centre = boxCentre(screen);
    // Pixel indices name left edges, so half a pixel is added to get a coordinate: pixels 10 to 14
    // cover 10 to 15, whose middle is 12 + 0.5.
    EXPECT_NEAR(ink.center().x() + 0.5, centre.x(), 3);
    // The label's box starts 24 px (its size) above the middle; the glyphs sit inside it.
    EXPECT_GE(ink.top(), centre.y() - 24);
    // Together with the limit above, this keeps the top of the ink 14 to 24 px above the middle.
    // The text is centred across the screen but sits mostly above its vertical middle.
    EXPECT_LE(ink.top(), centre.y() - 14);
    EXPECT_LE(ink.bottom(), centre.y() + 8);
    EXPECT_GT(ink.width(), 100);  // seven characters of 24 px
}

INSTANTIATE_TEST_SUITE_P(
    Contents, Placeholder,
    testing::Values(PlaceholderCase{"videoNoMedia", ContentKind::Video, std::nullopt, true},
                    PlaceholderCase{"imageNoMedia", ContentKind::Image, std::nullopt, true},
                    PlaceholderCase{"idNotInTable", ContentKind::Image, 99, true},
                    PlaceholderCase{"videoFrames", ContentKind::Video, 4, false},
                    PlaceholderCase{"textScreen", ContentKind::Text, std::nullopt, false}),
    test::ByName());

// ---- Wrap -------------------------------------------------------------------------------------

struct WrapCase {
    double border;
    // Whether the border colour is expected just above the box's top edge.
    bool wrapOutside;
};

void PrintTo(const WrapCase& c, std::ostream* out) {
    *out << "border " << c.border;
}

class Wrap : public testing::TestWithParam<WrapCase> {};

// The outline is filled with the border colour under the content (seen here through a
// transparent content background); only a positive border is stroked, and the stroke adds half
// its width outside.
TEST_P(Wrap, Stroke) {
    Scene scene = emptyScene();
    // With an opaque background the fill under the content could not be seen at the centre.
    ScreenConfig screen = plainScreen(colorFromHex(QStringLiteral("#00000000")));
    screen.border = GetParam().border;
    screen.borderColor = QColor(0x14, 0x1a, 0x24);
    scene.screens = {screen};
    const QImage image = renderToImage(scene);
    const QPointF centre = boxCentre(screen);
    // Expected for every border value, including 0 and -5: the fill does not depend on there being
    // a stroke.
    EXPECT_EQ(at(image, centre), screen.borderColor.rgb());
    // This pixel lies more than 6 px above the box. A 12 px stroke centred on the box edge would
    // reach only 6 px, so the positive case also requires the outline itself to lie outside that
    // edge.
    const QRgb outside = image.pixel(int(centre.x()), int(screen.y) - 7);
    EXPECT_EQ(outside, GetParam().wrapOutside ? screen.borderColor.rgb() : scene.baseColor.rgb());
}

INSTANTIATE_TEST_SUITE_P(Borders, Wrap,
                         testing::Values(WrapCase{0, false}, WrapCase{12, true}, WrapCase{-5, false}),
                         [](const testing::TestParamInfo<WrapCase>& info) {
                             return test::identifier(info.param.border);
                         });

// ---- Direct drawing and the mesh ------------------------------------------------------------

struct MeshCase {
    const char* name;
    std::function<void(ScreenConfig&)> setUp;
    bool direct;
    // Columns by rows of the mesh. They are checked for directly drawn screens too, since the
    // functions are called regardless of which route is chosen.
    QSize cells;
};

void PrintTo(const MeshCase& c, std::ostream* out) {
    *out << c.name;
}

class DirectOrMesh : public testing::TestWithParam<MeshCase> {};

// Chooses between drawing directly and the mesh, and the mesh's cells.
TEST_P(DirectOrMesh, Cells) {
    ScreenConfig screen = ScreenConfig::create(1);
    GetParam().setUp(screen);
    EXPECT_EQ(drawsDirectly(screen), GetParam().direct);
    EXPECT_EQ(meshCells(screen, 1), GetParam().cells);
    const QList<MeshTriangle> mesh = meshTriangles(screen, pictureSize(screen), 1);
    // Each cell is split into two triangles, so 16 × 4 cells give 128.
    EXPECT_EQ(mesh.size(), 2 * GetParam().cells.width() * GetParam().cells.height());
}

// The numbers fit three cells per grid column and two per grid row, with at least 16 × 4: a grid
// of 8 × 4 gives 24 × 8, while a grid of one by one stays at the minimum. Only a deformed or
// inherently bent shape leaves the direct route; rotation alone does not.
INSTANTIATE_TEST_SUITE_P(
    Screens, DirectOrMesh,
    testing::Values(
        MeshCase{"defaultPlane", [](ScreenConfig&) {}, true, {16, 4}},
        MeshCase{"rotatedPlane", [](ScreenConfig& s) { s.rotation = 30; }, true, {16, 4}},
        MeshCase{"freeNoOffsets", [](ScreenConfig& s) { s.shape = ScreenShape::Free; }, true, {16, 4}},
        MeshCase{"cornerOffset", [](ScreenConfig& s) { s.corners[2] = QPointF(0.1, 0); }, false, {16, 4}},
        MeshCase{"gridOffset",
                 [](ScreenConfig& s) {
                     // The offset itself is zero. The mere presence of an entry in the grid
                     // offsets is enough to choose the mesh.
                     s.gridOffsets.insert(GridNode{1, 1}, QPointF());
                 },
                 false,
                 {16, 4}},
        MeshCase{"curveNoOffsets", [](ScreenConfig& s) { s.shape = ScreenShape::Curve; }, false, {16, 4}},
        MeshCase{"finerGrid",
                 [](ScreenConfig& s) {
                     s.shape = ScreenShape::Fold;
                     s.cols = 8;
                     s.rows = 4;
                 },
                 false,
                 {24, 8}},
        MeshCase{"noColumns",  // counts as one
                 [](ScreenConfig& s) {
                     // Zero and negative counts must neither produce an empty mesh nor push a flat
                     // screen off the direct route.
                     s.cols = 0;
                     s.rows = -2;
                 },
                 true,
                 {16, 4}},
        MeshCase{"absurdGrid",  // is capped
                 [](ScreenConfig& s) {
                     s.shape = ScreenShape::Curve;
                     // Uncapped, this grid would ask for at least 10^12 cells; the cap holds the
                     // mesh to 2 × 192 × 128 = 49152 triangles.
                     s.cols = 1000000;
                     s.rows = 1000000;
                 },
                 false,
                 {192, 128}}),
    test::ByName());

// A screen made to use the mesh by a vanishing corner offset looks like the directly drawn one.
TEST(DirectOrMeshPixels, MeshLooksDirect) {
    Scene scene = emptyScene();
    ScreenConfig screen = ScreenConfig::create(1);
    screen.content = ContentKind::Bars;
    scene.screens = {screen};
    const QImage direct = renderToImage(scene);
    scene.screens[0].corners[0] = QPointF(1e-9, 0);
    // If so small an offset were treated as none, both pictures would be drawn directly and the
    // comparison below would prove nothing.
    ASSERT_FALSE(drawsDirectly(scene.screens[0]));
    const QImage meshed = renderToImage(scene);
    const test::ImageDifference difference =
        test::compareImages(direct, meshed, test::edgeBand(scene, 1920, 1080));
    // The mean catches a faint change spread over the picture, the second limit a strong one in a
    // few pixels. Edges are left out of the latter because the two routes may smooth them
    // differently.
    EXPECT_LE(difference.meanChannel, 0.05);
    EXPECT_LE(difference.worstOffEdges, 8);
}

// ---- Dimensions --------------------------------------------------------------------------------

struct DimensionCase {
    const char* name;
    std::function<void(ScreenConfig&)> setUp;
    QString widthText, heightText;
};

void PrintTo(const DimensionCase& c, std::ostream* out) {
    *out << c.name;
}

class Dimensions : public testing::TestWithParam<DimensionCase> {};

// The dimensions are exactly two annotations: 35 px above the top corners and 40 px right of
// the right-hand corners, wherever rotation and deformation put those corners.
TEST_P(Dimensions, Drawn) {
    Scene scene = emptyScene();
    ScreenConfig screen = ScreenConfig::create(1);
    GetParam().setUp(screen);
    scene.screens = {screen};
    // Rendered before the dimensions are switched on, so the annotations painted onto it below are
    // the whole difference allowed between the two images.
    QImage expected = renderToImage(scene);
    scene.screens[0].showDimensions = true;
    const QImage image = renderToImage(scene);

    // Top-left, top-right and bottom-right corners of the surface after rotation and deformation.
    // The 35 px and 40 px shifts are added afterwards along the canvas axes, so they do not turn
    // with the screen.
    const QPointF a = surfacePoint(screen, 0, 0), b = surfacePoint(screen, 1, 0),
                  c = surfacePoint(screen, 1, 1);
    QPainter painter(&expected);
    // The final comparison is exact, so these hints have to match the ones the renderer uses for
    // its annotations.
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    drawAnnotation(painter, a - QPointF(0, 35), b - QPointF(0, 35), GetParam().widthText,
                   screen.annotationColor, screen.annotationSize);
    drawAnnotation(painter, b + QPointF(40, 0), c + QPointF(40, 0), GetParam().heightText,
                   screen.annotationColor, screen.annotationSize);
    painter.end();
    EXPECT_EQ(image, expected);
    // The 2-px line covers the pixel row (column) next to its centre line completely.
    const QPointF top = (a + b) / 2 - QPointF(0, 35), right = (b + c) / 2 + QPointF(40, 0);
    // Only without rotation is the first line horizontal and the second vertical, which the row
    // and column arithmetic relies on. A line centred on y = 100 covers 99 to 101, so row 99 is
    // fully covered. These checks do not depend on the expected image, which is drawn with the
    // same annotation function.
    if (screen.rotation == 0) {
        EXPECT_EQ(image.pixel(int(top.x()), int(std::floor(top.y())) - 1), screen.annotationColor.rgb());
        EXPECT_EQ(image.pixel(int(std::floor(right.x())) - 1, int(right.y())), screen.annotationColor.rgb());
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, Dimensions,
                         testing::Values(DimensionCase{"defaultScreen", [](ScreenConfig&) {}, "3000 mm",
                                                       "1000 mm"},
                                         DimensionCase{"fractionCutOff",
                                                       [](ScreenConfig& s) {
                                                           // Rounding would give 3000 here; the label must cut
                                                           // the fraction off and show 2999.
                                                           s.physicalW = 2999.9;
                                                           s.physicalH = 1234.5;
                                                       },
                                                       "2999 mm", "1234 mm"},
                                         DimensionCase{"foldedDown",  // the corners move down
                                                       [](ScreenConfig& s) {
                                                           s.shape = ScreenShape::Fold;
                                                           s.bend = 1;
                                                       },
                                                       "3000 mm", "1000 mm"},
                                         DimensionCase{"rotated",
                                                       [](ScreenConfig& s) {
                                                           s.rotation = 90;
                                                           s.x = 700;
                                                           s.y = 100;
                                                       },
                                                       "3000 mm", "1000 mm"}),
                         test::ByName());

// ---- Canvases ----------------------------------------------------------------------------------

// A canvas that is not a plain image (here one with a transform) gets the same picture through
// an image drawn onto it.
TEST(Canvases, Transformed) {
    Scene scene;
    scene.screens[0].shape = ScreenShape::Curve;
    const QImage direct = renderToImage(scene, {}, 0, QSize(960, 540));
    // The scene takes up 20 to 980 across and 30 to 570 down, which leaves a margin on all four
    // sides.
    QImage shifted(1000, 600, QImage::Format_ARGB32_Premultiplied);
    shifted.fill(Qt::transparent);
    QPainter painter(&shifted);
    painter.translate(20, 30);
    renderScene(painter, scene, {}, 0, 960, 540);
    // A caller may go on painting after the scene, so the translation must still be in force when
    // the call returns.
    EXPECT_EQ(painter.transform(), QTransform::fromTranslate(20, 30)) << "the canvas state is left as found";
    painter.end();
    EXPECT_EQ(shifted.copy(20, 30, 960, 540), direct);
    // The image was cleared to transparent, so zero means this margin pixel was never painted.
    EXPECT_EQ(shifted.pixel(5, 5), 0u) << "nothing outside the scene";
}

// The scene image is the canvas size times the scale.
TEST(Canvases, SceneImageSize) {
    Scene scene;
    scene.canvasW = 1280;
    scene.canvasH = 720;
    // Half of 1280 × 720 gives 640 × 360, and the pixels must match a direct render at that size,
    // not a shrunken full-size picture.
    const QImage image = renderSceneImage(scene, {}, 0, 0.5);
    EXPECT_EQ(image.size(), QSize(640, 360));
    EXPECT_EQ(image, test::renderToImage(scene, {}, 0, QSize(640, 360)));
}

// A high-density canvas is rendered at its pixel size.
TEST(Canvases, HighDensity) {
    Scene scene;
    scene.screens[0].content = ContentKind::Bars;
    const QImage full = renderToImage(scene, {}, 0, QSize(960, 540));
    QImage dense(960, 540, QImage::Format_ARGB32_Premultiplied);
    // Has to be set before the painter is opened, as it makes the 960 × 540 pixels count as 480 ×
    // 270 units.
    dense.setDevicePixelRatio(2);
    dense.fill(Qt::transparent);
    QPainter painter(&dense);
    // The size is passed in those units. Rendering 480 × 270 pixels and enlarging them would
    // soften the bar edges and fail the exact comparison with the full-size picture.
    renderScene(painter, scene, {}, 0, 480, 270);
    painter.end();
    dense.setDevicePixelRatio(1);
    EXPECT_EQ(dense, full);
}

}  // namespace
}  // namespace pavexa
