#include <gtest/gtest.h>

#include <QPainter>
#include <QThread>
#include <QtConcurrent>

#include <functional>

#include "app/effect/scene/text_area.h"
#include "app/effect/scene/text_layout.h"
#include "testing/case_names.h"
#include "testing/test_support.h"

namespace pavexa {
namespace {

constexpr int kRaster = kTextAreaRaster;

class TextArea : public testing::Test {
  protected:
    static ScreenConfig screenNumbered(int id) {
        ScreenConfig screen = ScreenConfig::create(1);
        screen.id = id;
        return screen;
    }
};

struct PlaneCase {
    const char* name;
    double x, y, rotation;
};

class PlaneTextArea : public TextArea, public testing::WithParamInterface<PlaneCase> {};

// On a plane the area is the box inset by one raster pixel, wherever it sits and however it turns.
TEST_P(PlaneTextArea, Inset) {
    ScreenConfig screen = screenNumbered(1001);
    screen.x = GetParam().x;
    screen.y = GetParam().y;
    screen.rotation = GetParam().rotation;
    EXPECT_EQ(largestInsideRect(rasteriseOutline(boxFrameOutline(screen))), QRect(1, 1, 126, 126));
    const QRectF area = textArea(screen);
    const double cellW = screen.sw / kRaster;
    const double cellH = screen.sh / kRaster;
    EXPECT_NEAR(area.left(), cellW, 1e-6);
    EXPECT_NEAR(area.top(), cellH, 1e-6);
    EXPECT_NEAR(area.width(), 126 * cellW, 1e-6);
    EXPECT_NEAR(area.height(), 126 * cellH, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Placements, PlaneTextArea,
                         testing::Values(PlaneCase{"Default", 410, 340, 0}, PlaneCase{"Moved", -300, 2000, 0},
                                         PlaneCase{"Turned90", 410, 340, 90},
                                         PlaneCase{"Turned33", 410, 340, 33}),
                         test::ByName());

// A curve's area lies inside the outline, below the sag.
TEST_F(TextArea, CurveBelowSag) {
    ScreenConfig screen = screenNumbered(1002);
    screen.shape = ScreenShape::Curve;
    const QList<QPointF> outline = boxFrameOutline(screen);
    const QRectF area = textArea(screen);

    // In the box frame the top corners sit 0.14·sh above the sagging middle, and the bottom
    // middle 0.14·sh below the bottom corners.
    const double sag = 0.14 * screen.sh;
    EXPECT_GT(area.top(), -sag + 0.02 * screen.sh);
    EXPECT_LT(area.bottom(), screen.sh - 0.02 * screen.sh);
    EXPECT_GT(area.width() * area.height(), 0.5 * screen.sw * screen.sh);

    // Every point of its edges is inside the outline, allowing one raster pixel for rounding.
    const QRectF shrunk = area.adjusted(screen.sw / kRaster, (screen.sh + 2 * sag) / kRaster,
                                        -screen.sw / kRaster, -(screen.sh + 2 * sag) / kRaster);
    for (int i = 0; i <= 20; ++i) {
        const double x = shrunk.left() + shrunk.width() * i / 20;
        EXPECT_TRUE(contains(outline, QPointF(x, shrunk.top()))) << x;
        EXPECT_TRUE(contains(outline, QPointF(x, shrunk.bottom()))) << x;
    }
}

// Depends on the geometry only, whatever the position and rotation.
TEST_F(TextArea, FollowsGeometryOnly) {
    ScreenConfig screen = screenNumbered(1003);
    screen.shape = ScreenShape::Curve;
    const QRectF area = textArea(screen);

    ScreenConfig moved = screen;
    moved.x += 250;
    moved.y -= 80;
    moved.rotation = 45;
    moved.text = QStringLiteral("别的");
    EXPECT_EQ(textArea(moved), area);

    ScreenConfig bent = screen;
    bent.bend = 0.8;
    const QRectF bentArea = textArea(bent);
    EXPECT_LT(bentArea.height(), area.height());
    // Asking for another geometry in between changes nothing for the first.
    EXPECT_EQ(textArea(screen), area);
}

// Searches on worker threads give the same areas as on this one.
TEST_F(TextArea, Concurrent) {
    QList<ScreenConfig> screens;
    for (int i = 0; i < 6; ++i) {
        ScreenConfig screen = screenNumbered(1100 + i);
        screen.shape = i % 2 ? ScreenShape::Fold : ScreenShape::Cylinder;
        screen.bend = 0.15 * i;
        screens.append(screen);
    }
    QList<QFuture<QRectF>> futures;
    for (const ScreenConfig& screen : screens)
        futures.append(QtConcurrent::run([screen] { return textArea(screen); }));
    EXPECT_TRUE(test::waitUntil([&] {
        for (const auto& f : futures)
            if (!f.isFinished()) return false;
        return true;
    }));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(futures[i].result(), textArea(screens[i]));
}

// A degenerate outline gives an empty rectangle.
TEST_F(TextArea, DegenerateOutline) {
    ScreenConfig screen = screenNumbered(1004);
    screen.sh = 0;
    const QRectF area = textArea(screen);
    EXPECT_TRUE(area.isEmpty());
    screen.sh = 340;
    screen.sw = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(textArea(screen).isEmpty());
}

// What changes the key and what does not.
struct KeyCase {
    const char* name;
    std::function<void(ScreenConfig&)> change;
    bool changesKey;
};

void PrintTo(const KeyCase& c, std::ostream* out) {
    *out << c.name;
}

class JsonKey : public testing::TestWithParam<KeyCase> {};

// Follows only the geometry.
TEST_P(JsonKey, Geometry) {
    const ScreenConfig screen = ScreenConfig::create(1);
    ScreenConfig changed = screen.copy();
    GetParam().change(changed);
    EXPECT_EQ(jsonKey(changed) != jsonKey(screen), GetParam().changesKey);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, JsonKey,
    testing::Values(KeyCase{"x", [](ScreenConfig& s) { s.x = 5; }, false},
                    KeyCase{"y", [](ScreenConfig& s) { s.y = 5; }, false},
                    KeyCase{"rotation", [](ScreenConfig& s) { s.rotation = 30; }, false},
                    KeyCase{"text and colours",
                            [](ScreenConfig& s) {
                                s.text = "x";
                                s.textColor = Qt::blue;
                                s.fontSizePercent = 50;
                            },
                            false},
                    KeyCase{"sw", [](ScreenConfig& s) { s.sw = 1000; }, true},
                    KeyCase{"sh", [](ScreenConfig& s) { s.sh = 300; }, true},
                    KeyCase{"shape", [](ScreenConfig& s) { s.shape = ScreenShape::Fold; }, true},
                    KeyCase{"bend", [](ScreenConfig& s) { s.bend = 0.5; }, true},
                    KeyCase{"corner", [](ScreenConfig& s) { s.corners[2] = QPointF(0, 0.01); }, true},
                    KeyCase{"cols", [](ScreenConfig& s) { s.cols = 5; }, true},
                    KeyCase{"rows", [](ScreenConfig& s) { s.rows = 3; }, true},
                    KeyCase{"grid offset",
                            [](ScreenConfig& s) {
                                s.gridOffsets.insert(GridNode{1, 1}, QPointF(0, 0.1));
                            },
                            true}),
    test::ByName());

// Lists the geometry in order.
TEST(JsonKeyText, InOrder) {
    ScreenConfig screen = ScreenConfig::create(1);
    screen.corners[1] = QPointF(0.25, -0.5);
    screen.gridOffsets.insert(GridNode{2, 1}, QPointF(0.1, 0));
    screen.gridOffsets.insert(GridNode{0, 0}, QPointF(0, 0.2));
    EXPECT_EQ(jsonKey(screen),
              "1050.0|340.0|plane|0.4|0.0,0.0;0.25,-0.5;0.0,0.0;0.0,0.0|4|2|2,1:0.1,0.0;0,0:0.0,0.2");
}

// Masks drawn by hand, in raster pixels: opaque blocks on transparent.
QImage maskWith(const QList<QRect>& blocks) {
    QImage mask(kRaster, kRaster, QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    QPainter painter(&mask);
    for (const QRect& block : blocks)
        painter.fillRect(block, Qt::white);
    return mask;
}

struct MaskCase {
    const char* name;
    QList<QRect> blocks;
    QRect expected;
};

void PrintTo(const MaskCase& c, std::ostream* out) {
    *out << c.name;
}

class LargestInsideRect : public testing::TestWithParam<MaskCase> {};

// Finds the largest block of inside pixels.
TEST_P(LargestInsideRect, Finds) {
    EXPECT_EQ(largestInsideRect(maskWith(GetParam().blocks)), GetParam().expected);
}

// A block loses its outer ring of pixels, which lack an opaque neighbour.
INSTANTIATE_TEST_SUITE_P(
    Masks, LargestInsideRect,
    testing::Values(MaskCase{"nothing", {}, QRect()},
                    MaskCase{"everything", {QRect(0, 0, kRaster, kRaster)}, QRect(1, 1, 126, 126)},
                    MaskCase{"larger block",  // of two
                             {QRect(60, 70, 60, 10), QRect(10, 10, 30, 20)},
                             QRect(11, 11, 28, 18)},
                    MaskCase{"equal blocks",  // the upper one
                             {QRect(70, 80, 22, 12), QRect(10, 10, 22, 12)},
                             QRect(11, 11, 20, 10)},
                    MaskCase{"cross",  // of equal bars: the first completed
                             {QRect(10, 50, 100, 20), QRect(50, 10, 20, 100)},
                             QRect(11, 51, 98, 18)},
                    MaskCase{"L shape",  // the larger leg across the corner
                             {QRect(10, 10, 20, 100), QRect(10, 88, 100, 22)},
                             QRect(11, 89, 98, 20)},
                    MaskCase{"L equal legs",  // the tall one, completed first in the row
                             {QRect(10, 10, 20, 100), QRect(10, 90, 100, 20)},
                             QRect(11, 11, 18, 98)},
                    MaskCase{"one-pixel line", {QRect(5, 40, 100, 2)}, QRect()}),  // holds nothing
    test::ByName());

}  // namespace
}  // namespace pavexa
