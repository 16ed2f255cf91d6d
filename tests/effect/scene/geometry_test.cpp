/*
 * Pins down the geometry of a ScreenConfig: where surfacePoint puts a content point, which outline
 * boundary samples, which points contains accepts, how localDelta turns a pointer movement into a
 * corner offset, and which screens isDrawable refuses. The table-driven suites reshape or adjust a
 * freshly created screen first and measure it afterwards. Expected positions are worked out from
 * that same screen's box instead of repeating its default numbers. The small shape helpers are
 * shared by the surface, containment and drawable tables, so changing one affects several suites.
 */
#include <gtest/gtest.h>

#include <QtMath>

#include <cmath>
#include <functional>
#include <limits>

#include "app/effect/scene/model.h"
#include "testing/case_names.h"

namespace pavexa {
namespace {

// Leaves room for rounding error only. Expectations written as rounded decimals need a wider bound
// of their own, as the cylinder's edge heights do.
constexpr double kTolerance = 1e-9;

// Compares the axes separately, so a failure shows which one is off. A NaN coordinate fails as
// well, because its difference is not within any tolerance.
void expectNear(QPointF actual, QPointF expected, double tolerance = kTolerance) {
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
}

// The pivot of the rotation cases: turning the screen leaves this point in place, whatever the
// angle.
QPointF boxCentre(const ScreenConfig& s) {
    return {s.x + s.sw / 2, s.y + s.sh / 2};
}

// One point of the surface: how to shape the screen, which content point, and where it must land,
// the expectation written in terms of the screen's own box.
struct SurfaceCase {
    const char* name;
    std::function<void(ScreenConfig&)> shape;
    // Fractions of the content from 0 to 1: u runs left to right and v top to bottom, so (1, 0) is
    // the top-right corner.
    double u, v;
    // Called with the screen after shape has run, so it reads the box the surface was computed
    // from.
    std::function<QPointF(const ScreenConfig&)> expected;
};

// googletest finds this through argument-dependent lookup, so it has to stay in the namespace of
// SurfaceCase. Without it a failing case would be printed as raw bytes instead of its name.
void PrintTo(const SurfaceCase& c, std::ostream* out) {
    *out << c.name;
}

class SurfacePoint : public testing::TestWithParam<SurfaceCase> {};

// A point of the content lands where the screen's shape puts it.
TEST_P(SurfacePoint, Lands) {
    const SurfaceCase& c = GetParam();
    ScreenConfig screen = ScreenConfig::create(3);
    c.shape(screen);
    expectNear(surfacePoint(screen, c.u, c.v), c.expected(screen));
}

const auto keep = [](ScreenConfig&) {};
const auto curve = [](double bend) {
    // Captures bend by value, because the returned function is stored in a case and runs after
    // curve has returned.
    return [bend](ScreenConfig& s) {
        s.shape = ScreenShape::Curve;
        // The middle sags by 0.35 · bend of the box height while the corners stay put: bend 0.4
        // lowers the top centre by 0.35 · 0.4 = 0.14 of the height.
        s.bend = bend;
    };
};
// Here the middle column stays and the sides drop, by 0.45 of the height at bend 1. The
// bottom-right corner thus lands 1 + 0.45 = 1.45 heights below the top of the box.
const auto fold = [](ScreenConfig& s) {
    s.shape = ScreenShape::Fold;
    s.bend = 1;
};
// Offsets are fractions of the box size, and each corner's pull fades bilinearly towards the
// others. At the centre a corner weighs 0.5 · 0.5 = 0.25, so this one shifts the middle by 0.25 ·
// 0.1 = 0.025 of the width.
const auto topLeftOffset = [](ScreenConfig& s) { s.corners[0] = QPointF(0.1, 0); };
// A node's offset is also a fraction of the box and reaches only the cells touching it. With four
// columns a cell is 0.25 wide, so u = 0.125 is halfway through the first one and gets half of node
// (0, 0)'s 0.1, which is 0.05; at u = 0.25 nothing is left. A key outside the grid, such as (9,
// 9), has no effect.
const auto gridNode = [](GridNode node, QPointF offset) {
    return [node, offset](ScreenConfig& s) { s.gridOffsets.insert(node, offset); };
};
// Positive degrees turn clockwise on screen, as y points down. At 90 the top-left corner, (-sw/2,
// -sh/2) from the centre, goes to (sh/2, -sw/2).
const auto rotated = [](double degrees) { return [degrees](ScreenConfig& s) { s.rotation = degrees; }; };

INSTANTIATE_TEST_SUITE_P(
    Shape, SurfacePoint,
    testing::Values(
        SurfaceCase{"flat top-left", keep, 0, 0, [](auto& s) { return QPointF(s.x, s.y); }},
        SurfaceCase{"flat bottom-right", keep, 1, 1, [](auto& s) { return QPointF(s.x + s.sw, s.y + s.sh); }},
        SurfaceCase{"flat centre", keep, 0.5, 0.5, boxCentre},
        SurfaceCase{"curve 1 sags top", curve(1), 0.5, 0,
                    [](auto& s) { return QPointF(s.x + s.sw / 2, s.y + 0.35 * s.sh); }},
        SurfaceCase{"curve 0.4 sags top", curve(0.4), 0.5, 0,
                    [](auto& s) { return QPointF(s.x + s.sw / 2, s.y + 0.14 * s.sh); }},
        SurfaceCase{"curve top-left", curve(1), 0, 0, [](auto& s) { return QPointF(s.x, s.y); }},
        SurfaceCase{"curve top-right", curve(1), 1, 0, [](auto& s) { return QPointF(s.x + s.sw, s.y); }},
        SurfaceCase{"curve bottom-right", curve(1), 1, 1,
                    [](auto& s) { return QPointF(s.x + s.sw, s.y + s.sh); }},
        SurfaceCase{"curve bottom-left", curve(1), 0, 1, [](auto& s) { return QPointF(s.x, s.y + s.sh); }},
        SurfaceCase{"fold top-left", fold, 0, 0, [](auto& s) { return QPointF(s.x, s.y + 0.45 * s.sh); }},
        SurfaceCase{"fold bottom-right", fold, 1, 1,
                    [](auto& s) { return QPointF(s.x + s.sw, s.y + 1.45 * s.sh); }},
        SurfaceCase{"fold middle column", fold, 0.5, 0, [](auto& s) { return QPointF(s.x + s.sw / 2, s.y); }},
        SurfaceCase{"offset top-left", topLeftOffset, 0, 0,
                    [](auto& s) { return QPointF(s.x + 0.1 * s.sw, s.y); }},
        SurfaceCase{"offset top-right", topLeftOffset, 1, 0,
                    [](auto& s) { return QPointF(s.x + s.sw, s.y); }},
        SurfaceCase{"offset bottom-right", topLeftOffset, 1, 1,
                    [](auto& s) { return QPointF(s.x + s.sw, s.y + s.sh); }},
        SurfaceCase{"offset bottom-left", topLeftOffset, 0, 1,
                    [](auto& s) { return QPointF(s.x, s.y + s.sh); }},
        SurfaceCase{"offset middle", topLeftOffset, 0.5, 0.5,
                    [](auto& s) { return boxCentre(s) + QPointF(0.025 * s.sw, 0); }},
        SurfaceCase{"absent node key", gridNode({9, 9}, QPointF(0.5, 0.5)), 1, 1,
                    [](auto& s) { return QPointF(s.x + s.sw, s.y + s.sh); }},
        SurfaceCase{"outer node", gridNode({0, 0}, QPointF(0, 0.1)), 0, 0,
                    [](auto& s) { return QPointF(s.x, s.y + 0.1 * s.sh); }},
        SurfaceCase{"outer node fades", gridNode({0, 0}, QPointF(0, 0.1)), 0.125, 0,
                    [](auto& s) { return QPointF(s.x + 0.125 * s.sw, s.y + 0.05 * s.sh); }},
        SurfaceCase{"outer node next cell", gridNode({0, 0}, QPointF(0, 0.1)), 0.25, 0,
                    [](auto& s) { return QPointF(s.x + 0.25 * s.sw, s.y); }},
        // u = 1 falls into the last cell with full weight on its right-hand nodes.
        SurfaceCase{"last node", gridNode({4, 2}, QPointF(0.1, 0.1)), 1, 1,
                    [](auto& s) { return QPointF(s.x + 1.1 * s.sw, s.y + 1.1 * s.sh); }},
        SurfaceCase{"rotation 90 top-left", rotated(90), 0, 0,
                    [](auto& s) { return boxCentre(s) + QPointF(s.sh / 2, -s.sw / 2); }},
        SurfaceCase{"rotation centre", rotated(37), 0.5, 0.5, boxCentre},
        SurfaceCase{"counts below one",
                    [](ScreenConfig& s) {
                        // Counts below one act as one, which leaves a single cell whose
                        // bottom-right node is (1, 1). Its full offset therefore shows at u = v =
                        // 1.
                        s.cols = 0;
                        s.rows = -3;
                        s.gridOffsets.insert(GridNode{1, 1}, QPointF(0.1, 0));
                    },
                    1, 1, [](auto& s) { return QPointF(s.x + 1.1 * s.sw, s.y + s.sh); }}),
    test::ByName());

// The cylinder keeps its edge columns on the box edges and shortens them to 0.4·cos(f·π/2) + 0.6.
struct CylinderCase {
    double bend;
    double edgeHeight;  // the documented, rounded height of the edge columns
};

class Cylinder : public testing::TestWithParam<CylinderCase> {};

// The edge columns stay on the box edges, shortened, and the columns crowd towards the sides.
TEST_P(Cylinder, Edges) {
    ScreenConfig screen = ScreenConfig::create(1);
    screen.shape = ScreenShape::Cylinder;
    screen.bend = GetParam().bend;
    // Both sides run through the same checks, so the shape has to be symmetric.
    for (const double u : {0.0, 1.0}) {
        const QPointF top = surfacePoint(screen, u, 0);
        const QPointF bottom = surfacePoint(screen, u, 1);
        EXPECT_NEAR(top.x(), screen.x + u * screen.sw, kTolerance);
        EXPECT_NEAR(bottom.x(), top.x(), kTolerance);
        // The expected heights are rounded to three decimals, so half of the last digit is the
        // tightest bound that fits them.
        EXPECT_NEAR((bottom.y() - top.y()) / screen.sh, GetParam().edgeHeight, 0.0005);
        // The shortening is shared equally between top and bottom, so the column's middle stays at
        // the box's middle.
        EXPECT_NEAR((top.y() + bottom.y()) / 2, screen.y + screen.sh / 2, kTolerance);
    }
    // Columns crowd towards the sides: a quarter of the content lies beyond the box's quarter.
    EXPECT_LT(surfacePoint(screen, 0.25, 0.5).x(), screen.x + 0.25 * screen.sw);
}

INSTANTIATE_TEST_SUITE_P(Bends, Cylinder,
                         testing::Values(CylinderCase{0, 0.970}, CylinderCase{0.4, 0.878},
                                         CylinderCase{1, 0.663}),
                         [](const testing::TestParamInfo<CylinderCase>& info) {
                             // Test names may hold only letters, digits and underscores, so a
                             // value such as 0.4 cannot be used as it stands.
                             return "Bend" + test::identifier(info.param.bend);
                         });

// A bend where the angle span vanishes keeps the columns in place.
TEST(Cylinder, VanishingSpan) {
    ScreenConfig screen = ScreenConfig::create(1);
    screen.shape = ScreenShape::Cylinder;
    // Makes f = 0.25 + 0.65 · bend zero up to rounding, where spreading the columns by angle would
    // divide zero by zero.
    screen.bend = -0.25 / 0.65;
    for (const double u : {0.0, 0.3, 1.0}) {
        const QPointF p = surfacePoint(screen, u, 0);
        ASSERT_TRUE(std::isfinite(p.x()) && std::isfinite(p.y()));
        EXPECT_NEAR(p.x(), screen.x + u * screen.sw, 1e-6);
    }
}

// Samples the default box clockwise from the top-left corner.
TEST(Boundary, Clockwise) {
    const ScreenConfig screen = ScreenConfig::create(2);
    const QList<QPointF> outline = boundary(screen);
    // 24 steps along the top, 12 down the right, 24 back and 12 up. Each corner is sampled once,
    // at indices 0, 24, 36 and 60.
    ASSERT_EQ(outline.size(), 72);
    expectNear(outline[0], QPointF(screen.x, screen.y));
    expectNear(outline[24], QPointF(screen.x + screen.sw, screen.y));
    expectNear(outline[36], QPointF(screen.x + screen.sw, screen.y + screen.sh));
    expectNear(outline[60], QPointF(screen.x, screen.y + screen.sh));
    // The last sample is one step short of the start: the first point is not repeated, so users of
    // the outline must close it themselves.
    expectNear(outline[71], QPointF(screen.x, screen.y + screen.sh / 12));
    double twiceArea = 0;
    for (qsizetype i = 0; i < outline.size(); ++i) {
        const QPointF a = outline[i];
        // The modulo joins the last point to the first; without that edge the shoelace sum would
        // not be the area of a closed polygon.
        const QPointF b = outline[(i + 1) % outline.size()];
        twiceArea += a.x() * b.y() - b.x() * a.y();
        const bool onEdge =
            std::abs(a.x() - screen.x) < kTolerance || std::abs(a.x() - screen.x - screen.sw) < kTolerance ||
            std::abs(a.y() - screen.y) < kTolerance || std::abs(a.y() - screen.y - screen.sh) < kTolerance;
        EXPECT_TRUE(onEdge) << i;
    }
    // Positive with y pointing down means clockwise on screen.
    EXPECT_NEAR(twiceArea / 2, screen.sw * screen.sh, 1e-6);
}

struct ContainsCase {
    const char* name;
    std::function<void(ScreenConfig&)> shape;
    // Evaluated on the reshaped screen, like the expected position of a surface case.
    std::function<QPointF(const ScreenConfig&)> point;
    bool inside;
};

void PrintTo(const ContainsCase& c, std::ostream* out) {
    *out << c.name;
}

class Contains : public testing::TestWithParam<ContainsCase> {};

// Tells points inside the outline from points outside.
TEST_P(Contains, Inside) {
    const ContainsCase& c = GetParam();
    ScreenConfig screen = ScreenConfig::create(1);
    c.shape(screen);
    // Goes through boundary, so a wrong outline fails here as well as a wrong containment test.
    EXPECT_EQ(contains(boundary(screen), c.point(screen)), c.inside);
}

// The curve cases sit on either side of the 0.35 sag: 0.2 of the height below the box top is still
// above the surface, while 1.2 is inside because the bottom edge sags to 1.35. The rotated case
// relies on the default box being clearly wider than it is high, since after a quarter turn it
// reaches only sh / 2 to each side of its centre.
INSTANTIATE_TEST_SUITE_P(
    Points, Contains,
    testing::Values(
        ContainsCase{"box centre", keep, boxCentre, true},
        ContainsCase{"left of the box", keep, [](auto& s) { return QPointF(s.x - 1, s.y + s.sh / 2); },
                     false},
        ContainsCase{"right of the box", keep, [](auto& s) { return QPointF(s.x + s.sw + 1, s.y + 10); },
                     false},
        ContainsCase{"above the box", keep, [](auto& s) { return QPointF(s.x + s.sw / 2, s.y - 1); }, false},
        ContainsCase{"below the box", keep, [](auto& s) { return QPointF(s.x + 5, s.y + s.sh + 1); }, false},
        ContainsCase{"just inside top-left", keep, [](auto& s) { return QPointF(s.x + 1, s.y + 1); }, true},
        ContainsCase{"in the sag above a curve", curve(1),
                     [](auto& s) { return QPointF(s.x + s.sw / 2, s.y + 0.2 * s.sh); }, false},
        ContainsCase{"under the sag of a curve", curve(1),
                     [](auto& s) { return QPointF(s.x + s.sw / 2, s.y + 1.2 * s.sh); }, true},
        ContainsCase{"rotated box centre", rotated(90), boxCentre, true},
        ContainsCase{"beyond the rotated box", rotated(90),
                     [](auto& s) { return QPointF(s.x + 10, s.y + s.sh / 2); }, false}),
    test::ByName());

// A polygon without points holds nothing.
TEST(ContainsPolygon, Empty) {
    EXPECT_FALSE(contains({}, QPointF(0, 0)));
}

class LocalDelta : public testing::TestWithParam<double> {};

// Adding the delta of a pointer movement to a corner offset moves that corner of a plane
// surface by exactly that movement, whatever the rotation.
TEST_P(LocalDelta, MovesCorner) {
    ScreenConfig screen = ScreenConfig::create(1);
    screen.rotation = GetParam();
    // Taken before the offset changes, as the movement is measured from here.
    const QPointF before = surfacePoint(screen, 1, 0);
    const QPointF movement(23, -11);
    // Corner 1 is the top-right one and has full weight at (1, 0). The movement must be turned
    // back by the rotation and divided by the box size, because corner offsets are fractions along
    // the screen's own axes.
    screen.corners[1] += localDelta(screen, movement.x(), movement.y());
    expectNear(surfacePoint(screen, 1, 0), before + movement, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Rotations, LocalDelta, testing::Values(0.0, 15.0, 90.0, -135.0, 180.0),
                         [](const testing::TestParamInfo<double>& info) {
                             return test::identifier(info.param);
                         });

// A flat box gives no movement along its empty axis.
TEST(LocalDeltaDegenerate, FlatBox) {
    ScreenConfig screen = ScreenConfig::create(1);
    screen.sw = 0;
    // NaN stands beside the zero width because it fails every ordered comparison; the result must
    // still be a plain zero on both axes.
    screen.sh = std::numeric_limits<double>::quiet_NaN();
    const QPointF delta = localDelta(screen, 10, 10);
    EXPECT_EQ(delta, QPointF(0, 0));
    screen.sw = 100;
    screen.sh = -5;
    // The axes are judged independently: 10 / 100 gives 0.1 across, while the negative height
    // gives 0 instead of 10 / -5 = -2.
    EXPECT_EQ(localDelta(screen, 10, 10), QPointF(0.1, 0));
}

struct DrawableCase {
    const char* name;
    std::function<void(ScreenConfig&)> change;
    bool drawable;
};

void PrintTo(const DrawableCase& c, std::ostream* out) {
    *out << c.name;
}

class Drawable : public testing::TestWithParam<DrawableCase> {};

// Rejects boxes that cannot be drawn, and only those.
TEST_P(Drawable, Check) {
    ScreenConfig screen = ScreenConfig::create(1);
    GetParam().change(screen);
    EXPECT_EQ(isDrawable(screen), GetParam().drawable);
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Being finite is not enough: a width of 1e300 and a position of -1e12 are refused too. Node
// offsets count only inside the grid, so (2, 1) moved by 1e9 makes the screen undrawable while the
// key (40, 40) is ignored. Grid counts below one pass, in line with the surface treating them as
// one.
INSTANTIATE_TEST_SUITE_P(
    Screens, Drawable,
    testing::Values(
        DrawableCase{"default", keep, true},
        DrawableCase{"curved and rotated", [](ScreenConfig& s) { curve(1)(s), s.rotation = 200; }, true},
        DrawableCase{"no grid columns", [](ScreenConfig& s) { s.cols = 0, s.rows = -2; }, true},
        DrawableCase{"zero width", [](ScreenConfig& s) { s.sw = 0; }, false},
        DrawableCase{"negative height", [](ScreenConfig& s) { s.sh = -40; }, false},
        DrawableCase{"NaN width", [](ScreenConfig& s) { s.sw = kNaN; }, false},
        DrawableCase{"NaN position", [](ScreenConfig& s) { s.x = kNaN; }, false},
        DrawableCase{"infinite rotation", [](ScreenConfig& s) { s.rotation = kInf; }, false},
        DrawableCase{"NaN bend", [](ScreenConfig& s) { curve(kNaN)(s); }, false},
        DrawableCase{"huge width", [](ScreenConfig& s) { s.sw = 1e300; }, false},
        DrawableCase{"huge position", [](ScreenConfig& s) { s.y = -1e12; }, false},
        DrawableCase{"NaN corner", [](ScreenConfig& s) { s.corners[3] = QPointF(kNaN, 0); }, false},
        DrawableCase{"inner node far away", gridNode({2, 1}, QPointF(1e9, 0)), false},
        DrawableCase{"NaN node", gridNode({1, 1}, QPointF(0, kNaN)), false},
        DrawableCase{"stale node key", gridNode({40, 40}, QPointF(3, 3)), true}),
    test::ByName());

}  // namespace
}  // namespace pavexa
