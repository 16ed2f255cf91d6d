/*
 * Feeds the renderer zero, negative, NaN, infinite and huge values and checks the picture that
 * comes out. Each screen case changes a common curve screen and names an outcome; one
 * parameterised test renders it together with the editor overlay while Qt messages are captured,
 * then renders it again without the overlay to compare pixels. Scene cases check that an unusable
 * canvas or output size leaves an existing image unchanged, and a last test covers annotations.
 * The captured messages live in one static list, so a test clears it before capturing and reads it
 * after the capture has ended.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QPainter>

#include <array>
#include <functional>
#include <limits>

#include "app/effect/render/render.h"
#include "app/effect/render/render_cache.h"
#include "app/effect/render/scene_painter.h"
#include "testing/case_names.h"
#include "tests/effect/render/render_helpers.h"

namespace pavexa {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Collects the painter's complaints (NaN or out-of-range coordinates reaching it) while alive.
class PainterWarnings {
  public:
    // The handler is process-wide, so the one it replaces is kept and put back by the destructor.
    // Instances must end in the reverse order of their creation, as block scopes ensure, or a
    // stale handler would be restored.
    PainterWarnings() { previous_ = qInstallMessageHandler(&PainterWarnings::collect); }
    ~PainterWarnings() { qInstallMessageHandler(previous_); }
    // The list outlives the object that fills it, which lets a test read the messages once the
    // handler is gone. Constructing a PainterWarnings doesn't empty it.
    static QStringList& messages() {
        static QStringList list;
        return list;
    }

  private:
    // Static because Qt takes a plain function pointer, which carries no instance. Messages aren't
    // passed on to the previous handler, so debug output is dropped during a capture.
    static void collect(QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type != QtDebugMsg) messages().append(message);
    }
    QtMessageHandler previous_ = nullptr;
};

enum class Outcome {
    Nothing,    // the screen draws nothing at all
    SameAs,     // the screen draws exactly as the sane screen given
    Something,  // the screen draws, whatever exactly
};

struct DegenerateCase {
    const char* name;
    std::function<void(ScreenConfig&)> setUp;
    Outcome outcome;
    // Called for SameAs alone, where it must be set: calling an empty std::function throws. It
    // changes a fresh curveScreen(), not the screen that setUp has already altered.
    std::function<void(ScreenConfig&)> sameAs = nullptr;
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name in failures instead
// of raw bytes.
void PrintTo(const DegenerateCase& c, std::ostream* out) {
    *out << c.name;
}

// Both the broken screen and its sane counterpart start here, so they differ only by what the case
// sets. The curve and the dimensions bring more geometry into play than a plain flat screen would.
ScreenConfig curveScreen() {
    ScreenConfig screen = ScreenConfig::create(1);
    screen.shape = ScreenShape::Curve;
    screen.showDimensions = true;
    return screen;
}

class BadScreen : public testing::TestWithParam<DegenerateCase> {};

// Renders without fault or NaN: no painter warnings, in reasonable time, and the picture the case
// expects.
TEST_P(BadScreen, Renders) {
    const DegenerateCase c = GetParam();
    Scene scene = test::emptyScene();
    ScreenConfig screen = curveScreen();
    c.setUp(screen);
    scene.screens = {screen};

    PainterWarnings::messages().clear();
    QImage image;
    QElapsedTimer timer;
    timer.start();
    {
        // Declared first in the block and so destroyed last: messages from the painter finishing
        // on the image are still collected.
        PainterWarnings warnings;
        image = test::renderToImage(scene, {}, 0.5, QSize(960, 540));
        // The editor's aids for the same screen, with handles where the geometry puts them.
        const OverlayPainter overlay(scene, screen.id, true, std::nullopt,
                                     {surfacePoint(screen, 0, 0), surfacePoint(screen, 1, 1)});
        QPainter painter(&image);
        overlay.paint(painter, QSizeF(960, 540));
    }
    // Milliseconds, for the block above only. The bound is generous, so a slow machine passes but
    // work that grows with an absurd input doesn't.
    EXPECT_LT(timer.elapsed(), 20000);
    EXPECT_TRUE(PainterWarnings::messages().isEmpty())
        << PainterWarnings::messages().join('\n').toStdString();

    const QImage nothing = test::renderToImage(test::emptyScene(), {}, 0.5, QSize(960, 540));
    // Rendered anew because `image` now also holds the overlay, which would make even a screen
    // that draws nothing differ from the empty scene.
    const QImage rendered = test::renderToImage(scene, {}, 0.5, QSize(960, 540));
    switch (c.outcome) {
        case Outcome::Nothing:
            EXPECT_EQ(rendered, nothing);
            break;
        case Outcome::Something:
            EXPECT_NE(rendered, nothing);
            break;
        case Outcome::SameAs: {
            Scene sane = test::emptyScene();
            ScreenConfig saneScreen = curveScreen();
            c.sameAs(saneScreen);
            sane.screens = {saneScreen};
            // An exact comparison without tolerance: the bad value has to behave precisely like
            // the sane one, not just look similar.
            EXPECT_EQ(rendered, test::renderToImage(sane, {}, 0.5, QSize(960, 540)));
            break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, BadScreen,
    testing::Values(
        DegenerateCase{"noColumnsOrRows",
                       [](ScreenConfig& s) {
                           s.cols = 0;
                           s.rows = 0;
                       },
                       Outcome::SameAs,
                       [](ScreenConfig& s) {
                           s.cols = 1;
                           s.rows = 1;
                       }},
        DegenerateCase{"negativeCounts",
                       [](ScreenConfig& s) {
                           s.cols = -4;
                           s.rows = -1;
                           // The same node offset is set on the sane side, so the case also checks
                           // that correcting the counts to 1 × 1 doesn't lose or move the offset.
                           s.gridOffsets.insert(GridNode{1, 0}, QPointF(0, -0.1));
                       },
                       Outcome::SameAs,
                       [](ScreenConfig& s) {
                           s.cols = 1;
                           s.rows = 1;
                           s.gridOffsets.insert(GridNode{1, 0}, QPointF(0, -0.1));
                       }},
        DegenerateCase{"absurdGrid",
                       [](ScreenConfig& s) {
                           // A million by a million is 10^12 cells, too many to visit one by one
                           // within the time limit and too many for a 32-bit count.
                           s.cols = 1000000;
                           s.rows = 1000000;
                           s.gridOffsets.insert(GridNode{3, 3}, QPointF(0.01, 0));
                       },
                       Outcome::Something},
        DegenerateCase{"zeroWidth", [](ScreenConfig& s) { s.sw = 0; }, Outcome::Nothing},
        DegenerateCase{"negativeHeight", [](ScreenConfig& s) { s.sh = -40; }, Outcome::Nothing},
        DegenerateCase{"widthNaN", [](ScreenConfig& s) { s.sw = kNaN; }, Outcome::Nothing},
        DegenerateCase{"heightInfinite", [](ScreenConfig& s) { s.sh = kInf; }, Outcome::Nothing},
        DegenerateCase{"positionNaN", [](ScreenConfig& s) { s.x = kNaN; }, Outcome::Nothing},
        DegenerateCase{"positionHuge", [](ScreenConfig& s) { s.y = 1e300; }, Outcome::Nothing},
        DegenerateCase{"rotationInfinite", [](ScreenConfig& s) { s.rotation = kInf; }, Outcome::Nothing},
        DegenerateCase{"bendNaN", [](ScreenConfig& s) { s.bend = kNaN; }, Outcome::Nothing},
        DegenerateCase{"cornerNaN", [](ScreenConfig& s) { s.corners[1] = QPointF(kNaN, 0); },
                       Outcome::Nothing},
        DegenerateCase{"gridNodeHuge",
                       [](ScreenConfig& s) {
                           // A single far-off node is expected to drop the whole screen, not just
                           // that node's offset.
                           s.gridOffsets.insert(GridNode{2, 1}, QPointF(1e12, 0));
                       },
                       Outcome::Nothing},
        DegenerateCase{"boxOverCanvas",
                       [](ScreenConfig& s) {
                           // The box runs from x = -20000 to 40000, right across the canvas, so
                           // being mostly outside is no reason to skip it.
                           s.x = -20000;
                           s.sw = 60000;
                           s.sh = 5000;
                       },
                       Outcome::Something},
        DegenerateCase{"borderHuge", [](ScreenConfig& s) { s.border = 1e6; }, Outcome::Something},
        DegenerateCase{"borderNaN", [](ScreenConfig& s) { s.border = kNaN; }, Outcome::SameAs,
                       [](ScreenConfig& s) { s.border = 0; }},
        DegenerateCase{"brightnessNaN", [](ScreenConfig& s) { s.brightness = kNaN; }, Outcome::SameAs,
                       [](ScreenConfig& s) { s.brightness = 1; }},
        DegenerateCase{"zoomZeroOnText", [](ScreenConfig& s) { s.contentZoom = 0; }, Outcome::SameAs,
                       [](ScreenConfig& s) { s.text.clear(); }},
        DegenerateCase{"fontHuge", [](ScreenConfig& s) { s.fontSizePercent = 1e9; }, Outcome::Something},
        DegenerateCase{"scrollSpeedInf",
                       [](ScreenConfig& s) {
                           // Scrolling is turned on so that the infinite speed comes into play.
                           s.scroll = TextScroll::Forward;
                           s.textSpeed = kInf;
                       },
                       Outcome::Something},
        DegenerateCase{"annotSizeNaN", [](ScreenConfig& s) { s.annotationSize = kNaN; }, Outcome::Something},
        DegenerateCase{"annotSizeHuge", [](ScreenConfig& s) { s.annotationSize = 1e9; }, Outcome::Something},
        DegenerateCase{"physicalSizeNaN", [](ScreenConfig& s) { s.physicalW = kNaN; }, Outcome::Something}),
    test::ByName());

// A perspective screen with these corner offsets.
std::function<void(ScreenConfig&)> perspective(std::array<QPointF, 4> corners,
                                               ScreenShape shape = ScreenShape::Perspective) {
    // Captures by value, since the case runs long after the arguments are gone.
    return [corners, shape](ScreenConfig& s) {
        s.shape = shape;
        // Offsets read as fractions of the box, going round from its corner (0, 0). In
        // "cornersInALine" the second corner moves from (1, 0) to (0.5, 0.5), on the diagonal
        // between the first and third. In "nearTheLimit" the third moves from (1, 1) to (0.52,
        // 0.52), just short of the other diagonal.
        s.corners = corners;
    };
}

// Corners that give no perspective map draw as the bilinear placement of the same corners; corners
// close to that, and huge perspective boxes, draw in time through a capped mesh.
INSTANTIATE_TEST_SUITE_P(
    Perspective, BadScreen,
    testing::Values(
        DegenerateCase{
            "cornersInALine", perspective({QPointF(0, 0), QPointF(-0.5, 0.5), QPointF(), QPointF()}),
            Outcome::SameAs,
            perspective({QPointF(0, 0), QPointF(-0.5, 0.5), QPointF(), QPointF()}, ScreenShape::Free)},
        DegenerateCase{
            "cornersCrossed", perspective({QPointF(0, 0), QPointF(0, 1), QPointF(0, -1), QPointF()}),
            Outcome::SameAs,
            perspective({QPointF(0, 0), QPointF(0, 1), QPointF(0, -1), QPointF()}, ScreenShape::Free)},
        DegenerateCase{"nearTheLimit", perspective({QPointF(), QPointF(), QPointF(-0.48, -0.48), QPointF()}),
                       Outcome::Something},
        DegenerateCase{"hugeBox",
                       [](ScreenConfig& s) {
                           // The right edge shrinks to the span 0.45 to 0.55, a tenth of the
                           // height. The returned function is called at once and sets only shape
                           // and corners, so the box is set separately below.
                           perspective({QPointF(), QPointF(0, 0.45), QPointF(0, -0.45), QPointF()})(s);
                           s.x = -20000;
                           s.sw = 60000;
                           s.sh = 5000;
                       },
                       Outcome::Something}),
    test::ByName());

// The unnamed namespace keeps this type apart from the differently laid out SceneCase in
// fast_path_test.cpp.
struct SceneCase {
    const char* name;
    std::function<void(Scene&)> setUp;
    // The output size handed to renderScene, separate from the scene's own canvas size; the image
    // itself stays 64 × 48.
    double width, height;
};

void PrintTo(const SceneCase& c, std::ostream* out) {
    *out << c.name;
}

class BadScene : public testing::TestWithParam<SceneCase> {};

// A scene or output size the renderer cannot scale to leaves the canvas untouched.
TEST_P(BadScene, Untouched) {
    const SceneCase c = GetParam();
    // A default scene already has a screen, so an unchanged image means drawing was refused, not
    // that there was nothing to draw.
    Scene scene;
    c.setUp(scene);
    QImage image(64, 48, QImage::Format_ARGB32_Premultiplied);
    // An opaque colour other than black, so that clearing the image or filling it with black would
    // show up.
    image.fill(qRgb(1, 2, 3));
    const QImage before = image;
    QPainter painter(&image);
    renderScene(painter, scene, {}, 0, c.width, c.height);
    // Ends painting before the image is read for the comparison.
    painter.end();
    EXPECT_EQ(image, before);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, BadScene,
    testing::Values(SceneCase{"zeroWidth", [](Scene&) {}, 0, 48},
                    SceneCase{"heightNaN", [](Scene&) {}, 64, kNaN},
                    SceneCase{"canvasWidthZero", [](Scene& s) { s.canvasW = 0; }, 64, 48},
                    SceneCase{"canvasHeightNaN", [](Scene& s) { s.canvasH = kNaN; }, 64, 48},
                    SceneCase{"canvasNegative", [](Scene& s) { s.canvasW = -1920; }, 64, 48}),
    test::ByName());

// Annotations with bad points are skipped, and huge ones are clipped.
TEST(DegenerateAnnotations, SkippedOrClipped) {
    Scene scene = test::emptyScene();
    const QColor colour(0xff, 0x5f, 0x5f);
    // One bad coordinate at either end is enough: the first has a NaN start, the second an
    // infinite end.
    scene.annotations = {{QPointF(kNaN, 10), QPointF(300, 100), QStringLiteral("a"), colour, 24},
                         {QPointF(100, 100), QPointF(kInf, 100), QStringLiteral("b"), colour, 24}};
    PainterWarnings::messages().clear();
    {
        PainterWarnings warnings;
        EXPECT_EQ(test::renderToImage(scene), test::renderToImage(test::emptyScene()));
        scene.annotations = {{QPointF(-1e12, 300), QPointF(1e12, 300), QStringLiteral("c"), colour, 24}};
        const QImage huge = test::renderToImage(scene);
        // The line runs level through y = 300 far beyond both sides, so clipping must keep its
        // height and full colour at x = 960.
        EXPECT_EQ(huge.pixel(960, 300), colour.rgb());
    }
    EXPECT_TRUE(PainterWarnings::messages().isEmpty())
        << PainterWarnings::messages().join('\n').toStdString();
}

}  // namespace
}  // namespace pavexa
