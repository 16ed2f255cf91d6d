#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "app/drawing/model/curved_steel.h"
#include "testing/drawing_documents.h"

namespace pavexa {
namespace {

constexpr double kDegree = std::numbers::pi / 180;

// 12 columns of 500 mm at 5 degrees, modules 30 mm deep.
DrawModel curved(bool convex, qint64 tubes) {
    return test::modelWith([&](DrawParams& p) {
        p.preset = "custom";
        p.mw = 500;
        p.cols = 12;
        p.arcAngle = 5;
        p.convex = convex;
        p.arcTubes = tubes;
    });
}

// A rolled run is the arc at the tube line's radius: the faces' radius plus the depth for an
// inward bend, minus it for an outward one; straight pieces are its chords between the joints,
// equal ones counted together, each mitred by half the turn between them.
TEST(CurvedSteel, Runs) {
    const double face = 500 / (2 * std::sin(2.5 * kDegree));
    for (const bool convex : {false, true}) {
        SCOPED_TRACE(convex);
        const ArcGeometry arc = curved(convex, 0).arc;
        const double r = convex ? face - 30 : face + 30;
        const QList<RunPiece> rolled = runPieces(arc, 0, 6000, {}, 30, true);
        ASSERT_EQ(rolled.size(), 1);
        EXPECT_NEAR(rolled[0].length, r * 60 * kDegree, 1e-6);
        EXPECT_NEAR(rolled[0].radius, r, 1e-6);
        const QList<RunPiece> chords = runPieces(arc, 0, 6000, {1000, 2000, 3000, 4000, 5000}, 30, false);
        ASSERT_EQ(chords.size(), 1);
        EXPECT_EQ(chords[0].count, 6);
        EXPECT_NEAR(chords[0].length, 2 * r * std::sin(5 * kDegree), 1e-6);
        EXPECT_NEAR(chords[0].mitreDeg, 5, 1e-9);
        EXPECT_LT(runLength(chords), rolled[0].length);
    }
    // A frame rail runs on over the wrap at both ends.
    const ArcGeometry arc = curved(false, 0).arc;
    EXPECT_NEAR(runLength(runPieces(arc, -50, 6050, {}, 30, true)),
                (500 / (2 * std::sin(2.5 * kDegree)) + 30) * 61 * kDegree, 1e-6);
}

// The vertical tubes stand evenly from edge to edge, the outer ones flush; one stands mid-width.
TEST(CurvedSteel, VerticalTubes) {
    EXPECT_EQ(verticalTubeCentres(1000, 3, 40), QList<double>({20, 500, 980}));
    EXPECT_EQ(verticalTubeCentres(1000, 1, 40), QList<double>({500}));
}

}  // namespace
}  // namespace pavexa
