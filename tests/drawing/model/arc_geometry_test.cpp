#include <gtest/gtest.h>

#include <QLineF>

#include <cmath>
#include <limits>
#include <random>

#include "app/core/failure.h"
#include "app/drawing/model/arc_geometry.h"

namespace pavexa {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct ArcCase {
    const char* name;
    ArcInput input;
    double angleDeg, radius, centralAngleDeg, chord, depth, unrolled;
};

// Worked examples: the angle or the radius given, portrait columns, a half circle (chord = 2R,
// depth = R), convex, and the flat screen at 0°.
TEST(ArcGeometry, Examples) {
    const double r5 = 500 / (2 * std::sin(2.5 * M_PI / 180));
    const ArcCase cases[] = {
        {"12 x 500 at 5 deg", {ArcBend::Concave, 500, 12, 5.0, {}}, 5, 5731.4, 60, 5731.4, 767.9, 6000},
        {"radius instead", {ArcBend::Concave, 500, 12, {}, r5}, 5, 5731.4, 60, 5731.4, 767.9, 6000},
        {"radius wins", {ArcBend::Concave, 500, 12, 20.0, r5}, 5, 5731.4, 60, 5731.4, 767.9, 6000},
        {"portrait 160 wide", {ArcBend::Concave, 160, 24, 2.5, {}}, 2.5, 3667.2, 60, 3667.2, 491.3, 3840},
        {"half circle", {ArcBend::Convex, 500, 18, 10.0, {}}, 10, 2868.4, 180, 5736.9, 2868.4, 9000},
        {"convex", {ArcBend::Convex, 500, 12, 5.0, {}}, 5, 5731.4, 60, 5731.4, 767.9, 6000},
        {"flat at 0 deg", {ArcBend::Concave, 500, 12, 0.0, {}}, 0, INFINITY, 0, 6000, 0, 6000},
        {"no bend", {ArcBend::Flat, 500, 12, 5.0, {}}, 0, INFINITY, 0, 6000, 0, 6000},
    };
    for (const ArcCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ArcGeometry arc = arcGeometry(c.input);
        EXPECT_NEAR(arc.angleDeg, c.angleDeg, 1e-9);
        if (std::isinf(c.radius))
            EXPECT_TRUE(std::isinf(arc.radius));
        else
            EXPECT_NEAR(arc.radius, c.radius, 0.05);
        EXPECT_NEAR(arc.centralAngleDeg, c.centralAngleDeg, 1e-9);
        EXPECT_NEAR(arc.chord, c.chord, 0.05);
        EXPECT_NEAR(arc.depth, c.depth, 0.05);
        EXPECT_DOUBLE_EQ(arc.unrolled, c.unrolled);
    }
}

// The limits on both sides: 45° per column and 360° in all pass, a hair beyond each is refused,
// and so are a radius under half a column and numbers that are not finite, each naming its field.
TEST(ArcGeometry, Limits) {
    EXPECT_NO_THROW(arcGeometry({ArcBend::Concave, 500, 8, 45.0, {}}));
    EXPECT_NO_THROW(arcGeometry({ArcBend::Concave, 500, 36, 10.0, {}}));
    EXPECT_NO_THROW(arcGeometry({ArcBend::Concave, 500, 1, {}, 250.0 / std::sin(22.5 * M_PI / 180)}));
    const struct {
        const char* name;
        ArcInput input;
        const char* field;
    } refused[] = {
        {"angle over 45", {ArcBend::Concave, 500, 2, 45.01, {}}, "arcAngle"},
        {"negative angle", {ArcBend::Concave, 500, 2, -1.0, {}}, "arcAngle"},
        {"turn over 360", {ArcBend::Concave, 500, 37, 10.0, {}}, "arcAngle"},
        {"radius under half a column", {ArcBend::Convex, 500, 2, {}, 249.9}, "arcRadius"},
        {"radius giving over 45", {ArcBend::Convex, 500, 2, {}, 260.0}, "arcRadius"},
        {"NaN angle", {ArcBend::Concave, 500, 2, kNaN, {}}, "arcAngle"},
        {"infinite radius", {ArcBend::Concave, 500, 2, {}, INFINITY}, "arcRadius"},
        {"no columns", {ArcBend::Concave, 500, 0, 5.0, {}}, "cols"},
        {"NaN width", {ArcBend::Concave, kNaN, 2, 5.0, {}}, "mw"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        try {
            arcGeometry(c.input);
            ADD_FAILURE() << "accepted";
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.kind(), FailureKind::BadInput);
            EXPECT_EQ(failure.detail(), QString::fromLatin1(c.field));
            EXPECT_FALSE(failure.message().isEmpty());
        }
    }
}

// The joints lie on the arc: the ends on the chord line, `chord` apart, the middle `depth` off it
// (behind for concave, in front for convex), every column a chord of length w, and the steel's
// line `t` behind the faces at the radius R + t (concave) or R - t (convex).
TEST(ArcGeometry, Joints) {
    for (const ArcBend bend : {ArcBend::Concave, ArcBend::Convex}) {
        const ArcGeometry arc = arcGeometry({bend, 500, 12, 5.0, {}});
        const double sign = bend == ArcBend::Concave ? 1 : -1;
        EXPECT_NEAR(QLineF(arc.joint(0), arc.joint(12)).length(), arc.chord, 1e-6);
        EXPECT_NEAR(arc.joint(0).y(), 0, 1e-6);
        EXPECT_NEAR(arc.joint(6).y(), sign * arc.depth, 1e-6);
        EXPECT_NEAR(arc.joint(6).x(), 0, 1e-6);
        for (int i = 0; i < 12; ++i)
            EXPECT_NEAR(QLineF(arc.joint(i), arc.joint(i + 1)).length(), 500, 1e-6);
        for (int i = 0; i <= 12; ++i) {
            EXPECT_NEAR(QLineF(arc.centre(), arc.joint(i, 30)).length(), arc.radius + sign * 30, 1e-6);
            // Behind the face means further from the audience in the middle.
            if (i == 6) {
                EXPECT_NEAR(arc.joint(i, 30).y() - arc.joint(i).y(), 30, 1e-6);
            }
        }
    }
    const ArcGeometry flat = arcGeometry({ArcBend::Flat, 500, 4, {}, {}});
    EXPECT_EQ(flat.joint(0, 30), QPointF(-1000, 30));
    EXPECT_EQ(flat.joint(4), QPointF(1000, 0));
}

// Over random valid inputs the chord never exceeds the unrolled width, the depth never exceeds
// 2R, and both run continuously into the flat screen's as the angle goes to 0.
TEST(ArcGeometry, Properties) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> width(50, 1500);
    std::uniform_int_distribution<int> columns(1, 200);
    for (int trial = 0; trial < 2000; ++trial) {
        const double w = width(random);
        const int n = columns(random);
        const double maxAngle = std::min(45.0, 360.0 / n);
        const double angle = std::uniform_real_distribution<double>(0, maxAngle)(random);
        const ArcGeometry arc =
            arcGeometry({trial % 2 ? ArcBend::Concave : ArcBend::Convex, w, n, angle, {}});
        EXPECT_LE(arc.chord, arc.unrolled * (1 + 1e-12));
        if (arc.curved()) {
            EXPECT_LE(arc.depth, 2 * arc.radius * (1 + 1e-12));
        }
    }
    for (const double angle : {1e-3, 1e-6, 1e-9}) {
        const ArcGeometry arc = arcGeometry({ArcBend::Concave, 500, 12, angle, {}});
        EXPECT_NEAR(arc.chord, 6000, 6000 * angle);
        EXPECT_NEAR(arc.depth, 0, 200 * angle);  // depth ≈ w·n²·a/8, a in radians
    }
}

}  // namespace
}  // namespace pavexa
