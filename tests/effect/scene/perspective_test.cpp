#include <gtest/gtest.h>

#include <QtMath>

#include <array>
#include <cmath>
#include <functional>
#include <limits>

#include "app/effect/scene/perspective.h"
#include "testing/case_names.h"

namespace pavexa {
namespace {

using Corners = std::array<QPointF, 4>;

ScreenConfig perspectiveScreen(const Corners& corners, double rotation = 0) {
    ScreenConfig screen = ScreenConfig::create(2);
    screen.shape = ScreenShape::Perspective;
    screen.corners = corners;
    screen.rotation = rotation;
    return screen;
}

double boxSize(const ScreenConfig& screen) {
    return std::max(screen.sw, screen.sh);
}

double distance(QPointF a, QPointF b) {
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

// Where the lines a–b and c–d cross.
QPointF crossing(QPointF a, QPointF b, QPointF c, QPointF d) {
    const QPointF r = b - a, s = d - c;
    const double t = ((c.x() - a.x()) * s.y() - (c.y() - a.y()) * s.x()) / (r.x() * s.y() - r.y() * s.x());
    return a + r * t;
}

// (AC · BD) / (BC · AD) of four points along a line, from their positions along it.
double crossRatio(double a, double b, double c, double d) {
    return ((c - a) * (d - b)) / ((c - b) * (d - a));
}

// A convex quadrilateral of corner offsets, named after what a photograph would show.
struct QuadCase {
    const char* name;
    Corners corners;
    double rotation = 0;
};

void PrintTo(const QuadCase& c, std::ostream* out) {
    *out << c.name;
}

class Homography : public testing::TestWithParam<QuadCase> {
  protected:
    ScreenConfig screen = perspectiveScreen(GetParam().corners, GetParam().rotation);
    QPointF at(double u, double v) const { return surfacePoint(screen, u, v); }
};

// The content's corners land on the quadrilateral's corners, which the rotation turns as a whole.
TEST_P(Homography, Corners) {
    ScreenConfig bilinear = screen;
    bilinear.shape = ScreenShape::Free;
    for (const auto& [u, v] : {std::pair(0.0, 0.0), {1.0, 0.0}, {1.0, 1.0}, {0.0, 1.0}}) {
        const QPointF expected = surfacePoint(bilinear, u, v);
        EXPECT_NEAR(at(u, v).x(), expected.x(), 1e-9 * boxSize(screen));
        EXPECT_NEAR(at(u, v).y(), expected.y(), 1e-9 * boxSize(screen));
    }
}

// The content's centre lands where the diagonals cross.
TEST_P(Homography, CentreOnDiagonals) {
    const QPointF expected = crossing(at(0, 0), at(1, 1), at(1, 0), at(0, 1));
    EXPECT_NEAR(at(0.5, 0.5).x(), expected.x(), 1e-9 * boxSize(screen));
    EXPECT_NEAR(at(0.5, 0.5).y(), expected.y(), 1e-9 * boxSize(screen));
}

// Straight lines of the content stay straight, and four points on one keep their cross-ratio.
TEST_P(Homography, LinesStayStraight) {
    // Lines of the content as (u, v) at parameter s: a row, a column, a diagonal and a slanted line.
    const std::function<QPointF(double)> lines[] = {
        [](double s) { return QPointF(s, 0.3); },
        [](double s) { return QPointF(0.8, s); },
        [](double s) { return QPointF(s, s); },
        [](double s) { return QPointF(0.1 + 0.7 * s, 0.9 - 0.6 * s); },
    };
    const double steps[] = {0, 0.1, 0.35, 0.5, 0.6, 0.9, 1};
    for (const auto& line : lines) {
        QList<QPointF> points;
        for (const double s : steps)
            points.append(at(line(s).x(), line(s).y()));
        const QPointF first = points.first(), direction = points.last() - first;
        const double length = std::hypot(direction.x(), direction.y());
        QList<double> along;
        for (const QPointF& p : points) {
            const QPointF offset = p - first;
            const double across = (offset.x() * direction.y() - offset.y() * direction.x()) / length;
            EXPECT_LE(std::abs(across), 1e-9 * boxSize(screen));
            along.append((offset.x() * direction.x() + offset.y() * direction.y()) / length);
        }
        EXPECT_NEAR(crossRatio(along[1], along[2], along[4], along[5]),
                    crossRatio(steps[1], steps[2], steps[4], steps[5]), 1e-9);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Quads, Homography,
    testing::Values(
        // The right edge is farther away: half as tall, centred.
        QuadCase{"right edge far", {QPointF(0, 0), QPointF(0, 0.25), QPointF(0, -0.25), QPointF(0, 0)}},
        // Seen from below: the top edge is farther away and shorter.
        QuadCase{"top edge far", {QPointF(0.2, 0), QPointF(-0.2, 0), QPointF(0, 0), QPointF(0, 0)}},
        // A wall photographed from low and to the left, with every corner moved.
        QuadCase{"oblique", {QPointF(0.1, 0.05), QPointF(-0.15, 0.2), QPointF(0, -0.1), QPointF(0, 0)}},
        QuadCase{"strong", {QPointF(0, 0), QPointF(-0.2, 0.45), QPointF(-0.2, -0.45), QPointF(0, 0)}},
        // Left and right swapped: a convex quadrilateral of the other orientation.
        QuadCase{"mirrored", {QPointF(1, 0), QPointF(-1, 0.2), QPointF(-1, -0.2), QPointF(1, 0)}},
        QuadCase{"rotated", {QPointF(0, 0), QPointF(0, 0.25), QPointF(0, -0.25), QPointF(0, 0)}, 30},
        QuadCase{"upside down", {QPointF(0.1, 0), QPointF(0, 0.1), QPointF(0, 0), QPointF(0, 0)}, 180}),
    test::ByName());

// Equal steps of the content shrink towards the far side, and the near half of the content takes
// more than half of the near edge's way across.
TEST(HomographySteps, ShrinkTowardsFarSide) {
    const ScreenConfig screen =
        perspectiveScreen({QPointF(0, 0), QPointF(0, 0.25), QPointF(0, -0.25), QPointF(0, 0)});
    double previous = std::numeric_limits<double>::infinity();
    for (int i = 0; i < 10; ++i) {
        const double step =
            distance(surfacePoint(screen, i / 10.0, 0.5), surfacePoint(screen, (i + 1) / 10.0, 0.5));
        EXPECT_LT(step, previous) << i;
        previous = step;
    }
    EXPECT_GT(surfacePoint(screen, 0.5, 0.5).x(), screen.x + screen.sw / 2);
}

// A parallelogram is an affine map: equal steps stay equal.
TEST(HomographySteps, ParallelogramKeepsSteps) {
    const ScreenConfig screen =
        perspectiveScreen({QPointF(0.1, 0), QPointF(0.1, 0.05), QPointF(-0.1, 0.05), QPointF(-0.1, 0)});
    const double first = distance(surfacePoint(screen, 0, 0.5), surfacePoint(screen, 0.1, 0.5));
    for (int i = 1; i < 10; ++i)
        EXPECT_NEAR(distance(surfacePoint(screen, i / 10.0, 0.5), surfacePoint(screen, (i + 1) / 10.0, 0.5)),
                    first, 1e-9 * boxSize(screen));
}

// Flat screens of every kind on top of which the perspective with no corner moved is placed.
struct FlatCase {
    const char* name;
    std::function<void(ScreenConfig&)> change;
};

void PrintTo(const FlatCase& c, std::ostream* out) {
    *out << c.name;
}

class UnmovedCorners : public testing::TestWithParam<FlatCase> {};

// With no corner moved the perspective places the content exactly as the flat shape does,
// rotated, with grid offsets and on an odd box alike.
TEST_P(UnmovedCorners, EqualsPlane) {
    ScreenConfig plane = ScreenConfig::create(3);
    GetParam().change(plane);
    ScreenConfig perspective = plane;
    perspective.shape = ScreenShape::Perspective;
    for (int i = 0; i <= 8; ++i)
        for (int j = 0; j <= 8; ++j)
            EXPECT_EQ(surfacePoint(perspective, i / 8.0, j / 8.0), surfacePoint(plane, i / 8.0, j / 8.0));
    EXPECT_EQ(boundary(perspective), boundary(plane));
}

INSTANTIATE_TEST_SUITE_P(
    Screens, UnmovedCorners,
    testing::Values(FlatCase{"default", [](ScreenConfig&) {}},
                    FlatCase{"rotated", [](ScreenConfig& s) { s.rotation = -47.5; }},
                    FlatCase{"grid offsets",
                             [](ScreenConfig& s) {
                                 s.gridOffsets.insert(GridNode{1, 1}, QPointF(0.05, -0.1));
                                 s.gridOffsets.insert(GridNode{4, 0}, QPointF(0.02, 0));
                             }},
                    FlatCase{"tall box", [](ScreenConfig& s) { s.sw = 90, s.sh = 1700, s.x = -40; }}),
    test::ByName());

// Corners that give no usable perspective.
struct DegenerateCase {
    const char* name;
    Corners corners;
};

void PrintTo(const DegenerateCase& c, std::ostream* out) {
    *out << c.name;
}

class DegenerateCorners : public testing::TestWithParam<DegenerateCase> {};

// Fall back to the bilinear placement of the same corners: finite everywhere, outline included.
TEST_P(DegenerateCorners, FallBackToBilinear) {
    const ScreenConfig screen = perspectiveScreen(GetParam().corners, 20);
    EXPECT_FALSE(squareToQuad(cornerQuad(screen)));
    ScreenConfig bilinear = screen;
    bilinear.shape = ScreenShape::Free;
    for (int i = 0; i <= 10; ++i) {
        for (int j = 0; j <= 10; ++j) {
            const QPointF p = surfacePoint(screen, i / 10.0, j / 10.0);
            ASSERT_TRUE(std::isfinite(p.x()) && std::isfinite(p.y())) << i << "," << j;
            EXPECT_EQ(p, surfacePoint(bilinear, i / 10.0, j / 10.0));
        }
    }
    EXPECT_TRUE(isDrawable(screen));
}

INSTANTIATE_TEST_SUITE_P(
    Corners, DegenerateCorners,
    testing::Values(
        // The top-right corner on the line from the top-left to the bottom-right corner.
        DegenerateCase{"three in a line", {QPointF(0, 0), QPointF(-0.5, 0.5), QPointF(0, 0), QPointF(0, 0)}},
        // The bottom-right corner on the line of the top-right and bottom-left corners.
        DegenerateCase{"three in a line at the far corner",
                       {QPointF(0, 0), QPointF(0, 0), QPointF(-0.5, -0.5), QPointF(0, 0)}},
        // The right-hand corners swapped: the top and bottom edges cross.
        DegenerateCase{"crossed", {QPointF(0, 0), QPointF(0, 1), QPointF(0, -1), QPointF(0, 0)}},
        // The left edge dragged past the right one: the top and bottom edges cross.
        DegenerateCase{"crossed sideways", {QPointF(1.5, 0), QPointF(0, 0), QPointF(0, 0), QPointF(0, 0)}},
        // The bottom-right corner pushed inside the triangle of the other three.
        DegenerateCase{"dent", {QPointF(0, 0), QPointF(0, 0), QPointF(-0.7, -0.7), QPointF(0, 0)}},
        DegenerateCase{"two corners on one", {QPointF(0, 0), QPointF(-1, 0), QPointF(0, 0), QPointF(0, 0)}},
        // Convex, but the far corner is a thousand times closer to its neighbours' line than the
        // near one: beyond any photograph, near the point where the map runs to infinity.
        DegenerateCase{"nearly in a line",
                       {QPointF(0, 0), QPointF(0, 0), QPointF(-0.4995, -0.4995), QPointF(0, 0)}},
        DegenerateCase{"all corners on one",
                       {QPointF(0.5, 0.5), QPointF(-0.5, 0.5), QPointF(-0.5, -0.5), QPointF(0.5, -0.5)}}),
    test::ByName());

// Corners that are not numbers give no map and no drawable screen.
TEST(DegenerateCornersNotNumbers, NoMap) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(squareToQuad({QPointF(0, 0), QPointF(nan, 0), QPointF(1, 1), QPointF(0, 1)}));
    EXPECT_FALSE(squareToQuad({QPointF(0, 0), QPointF(1, 0), QPointF(1, inf), QPointF(0, 1)}));
    EXPECT_FALSE(isDrawable(perspectiveScreen({QPointF(0, 0), QPointF(nan, 0), QPointF(), QPointF()})));
}

// Grid offsets add to the perspective in box units along the box's axes, before the rotation,
// as they do for every shape.
TEST(HomographyGrid, OffsetsAddOnTop) {
    const Corners corners{QPointF(0.05, 0), QPointF(-0.1, 0.2), QPointF(-0.1, -0.15), QPointF(0, 0)};
    for (const double rotation : {0.0, 30.0, -90.0}) {
        SCOPED_TRACE(rotation);
        const ScreenConfig plain = perspectiveScreen(corners, rotation);
        ScreenConfig shifted = plain;
        shifted.gridOffsets.insert(GridNode{1, 1}, QPointF(0.08, -0.04));
        // (0.375, 0.75) lies in the cell of columns 1–2 and rows 1–2, half-way across and down,
        // so node (1, 1) weighs a quarter.
        const QPointF moved = surfacePoint(shifted, 0.375, 0.75) - surfacePoint(plain, 0.375, 0.75);
        const double theta = qDegreesToRadians(rotation);
        const QPointF local(0.25 * 0.08 * plain.sw, 0.25 * -0.04 * plain.sh);
        const QPointF expected(local.x() * std::cos(theta) - local.y() * std::sin(theta),
                               local.x() * std::sin(theta) + local.y() * std::cos(theta));
        EXPECT_NEAR(moved.x(), expected.x(), 1e-9 * boxSize(plain));
        EXPECT_NEAR(moved.y(), expected.y(), 1e-9 * boxSize(plain));
        // A point of another cell does not move.
        EXPECT_EQ(surfacePoint(shifted, 0.9, 0.2), surfacePoint(plain, 0.9, 0.2));
    }
}

class HomographyRotation : public testing::TestWithParam<double> {};

// The rotation turns the whole perspective surface about the box centre.
TEST_P(HomographyRotation, TurnsAboutCentre) {
    const Corners corners{QPointF(0, 0.1), QPointF(-0.1, 0.2), QPointF(0.05, -0.2), QPointF(0, 0)};
    const ScreenConfig upright = perspectiveScreen(corners);
    const ScreenConfig turned = perspectiveScreen(corners, GetParam());
    const QPointF centre(upright.x + upright.sw / 2, upright.y + upright.sh / 2);
    const double theta = qDegreesToRadians(GetParam());
    for (const auto& [u, v] : {std::pair(0.0, 0.0), {0.3, 0.7}, {0.5, 0.5}, {1.0, 0.25}}) {
        const QPointF d = surfacePoint(upright, u, v) - centre;
        const QPointF expected = centre + QPointF(d.x() * std::cos(theta) - d.y() * std::sin(theta),
                                                  d.x() * std::sin(theta) + d.y() * std::cos(theta));
        EXPECT_NEAR(surfacePoint(turned, u, v).x(), expected.x(), 1e-9 * boxSize(upright));
        EXPECT_NEAR(surfacePoint(turned, u, v).y(), expected.y(), 1e-9 * boxSize(upright));
    }
}

INSTANTIATE_TEST_SUITE_P(Rotations, HomographyRotation, testing::Values(15.0, 90.0, -135.0),
                         [](const testing::TestParamInfo<double>& info) {
                             return test::identifier(info.param);
                         });

// The outline, the inside test and pointer movements work on the perspective surface: dragging a
// corner by a pointer movement moves that corner by exactly that movement, the point where the
// diagonals cross is inside, a point beside the shortened far edge is outside.
TEST(HomographyEditing, OutlineAndCorners) {
    for (const double rotation : {0.0, 25.0}) {
        SCOPED_TRACE(rotation);
        ScreenConfig screen =
            perspectiveScreen({QPointF(0, 0), QPointF(0, 0.3), QPointF(0, -0.3), QPointF(0, 0)}, rotation);
        const QList<QPointF> outline = boundary(screen);
        ASSERT_EQ(outline.size(), 72);
        EXPECT_TRUE(contains(outline, surfacePoint(screen, 0.5, 0.5)));
        const ScreenConfig box = perspectiveScreen({}, rotation);
        EXPECT_FALSE(contains(outline, surfacePoint(box, 0.99, 0.05)));
        EXPECT_TRUE(contains(outline, surfacePoint(box, 0.01, 0.05)));

        const QPointF before = surfacePoint(screen, 1, 1);
        const QPointF movement(-31, 17);
        screen.corners[2] += localDelta(screen, movement.x(), movement.y());
        EXPECT_NEAR(surfacePoint(screen, 1, 1).x(), before.x() + movement.x(), 1e-9 * boxSize(screen));
        EXPECT_NEAR(surfacePoint(screen, 1, 1).y(), before.y() + movement.y(), 1e-9 * boxSize(screen));
    }
}

}  // namespace
}  // namespace pavexa
