#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/drawing/model/curved_steel.h"
#include "testing/case_names.h"
#include "testing/drawing_documents.h"
#include "testing/printers.h"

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

struct ModelCase {
    const char* name;
    bool convex;
    qint64 tubes;  // 0 straight pieces, 1 rolled
    qint64 vtubes;
    double gap;
    double radius;  // given instead of the angle when above zero
};

class CurvedModel : public testing::TestWithParam<ModelCase> {
  protected:
    CurvedModel()
        : model(test::modelWith([&](DrawParams& p) {
              p.preset = "custom";
              p.mw = 500;
              p.cols = 12;
              p.arcAngle = 5;
              p.arcRadius = GetParam().radius;
              p.convex = GetParam().convex;
              p.arcTubes = GetParam().tubes;
              p.vtubes = GetParam().vtubes;
              p.gap = GetParam().gap;
          })),
          flat(test::modelWith([&](DrawParams& p) {
              p.preset = "custom";
              p.mw = 500;
              p.cols = 12;
              p.vtubes = GetParam().vtubes;
              p.gap = GetParam().gap;
          })) {}

    // The run from `from` to `to` through `stations` as the plan's points on the tube line: the
    // length of its chords, and the largest turn between two of them.
    std::pair<double, double> chordsThrough(QList<double> stations) const {
        const ArcGeometry& arc = model.arc;
        const double behind = model.params.moduleDepth;
        double length = 0, turn = 0;
        for (qsizetype i = 0; i + 1 < stations.size(); ++i) {
            const QPointF a = arc.joint(stations[i] / arc.columnWidth, behind);
            const QPointF b = arc.joint(stations[i + 1] / arc.columnWidth, behind);
            length += std::hypot(b.x() - a.x(), b.y() - a.y());
            if (i + 2 < stations.size()) {
                const QPointF c = arc.joint(stations[i + 2] / arc.columnWidth, behind);
                const double bend = std::abs(std::remainder(
                    std::atan2(c.y() - b.y(), c.x() - b.x()) - std::atan2(b.y() - a.y(), b.x() - a.x()),
                    2 * std::numbers::pi));
                turn = std::max(turn, bend / kDegree);
            }
        }
        return {length, turn};
    }

    DrawModel model;
    DrawModel flat;
};

// The horizontal tubes and the frame's top and bottom rails run on the arc the module depth
// behind the faces: rolled, one piece per run as long as that arc; or straight between the
// vertical tubes, as long as the chords between their points on the arc and mitred by half the
// turn at a joint. The lengths and weights of the steel follow; the vertical tubes do not change.
TEST_P(CurvedModel, SteelOnTheArc) {
    const ModelCase& c = GetParam();
    const DrawParams& p = model.params;
    const ArcGeometry& arc = model.arc;
    ASSERT_TRUE(arc.curved());
    const double r = c.convex ? arc.radius - 30 : arc.radius + 30;
    EXPECT_NEAR(arc.radiusBehind(p.moduleDepth), r, 1e-9);
    const double theta = arc.centralAngleDeg * kDegree;
    const double wrapTurn = 2 * c.gap / 500 * arc.angleDeg * kDegree;
    QList<double> rowStations = verticalTubeCentres(model.width, model.vtubes, p.tubeW);
    if (rowStations.size() > 1) {
        rowStations.first() = 0;
        rowStations.last() = model.width;
    } else {
        rowStations = {0, model.width};
    }
    QList<double> railStations = rowStations;
    railStations.first() = -c.gap;
    railStations.last() = model.width + c.gap;

    double row = runLength(model.rowPieces), rail = runLength(model.railPieces);
    if (c.tubes == 1) {
        ASSERT_EQ(model.rowPieces.size(), 1);
        EXPECT_EQ(model.rowPieces[0].count, 1);
        EXPECT_TRUE(model.rowPieces[0].rolled);
        EXPECT_NEAR(row, r * theta, 1e-6);
        EXPECT_NEAR(rail, model.embedded ? 0 : r * (theta + wrapTurn), 1e-6);
    } else {
        qint64 pieces = 0;
        double mitre = 0;
        for (const RunPiece& piece : model.rowPieces) {
            EXPECT_FALSE(piece.rolled);
            pieces += piece.count;
            mitre = std::max(mitre, piece.mitreDeg);
        }
        EXPECT_EQ(pieces, rowStations.size() - 1);
        const auto [chords, turn] = chordsThrough(rowStations);
        EXPECT_NEAR(row, chords, 1e-6);
        // Each piece is mitred for its own turn; the end pieces, longer by half a tube, turn by
        // that much more than their neighbours.
        if (rowStations.size() > 2) {
            EXPECT_NEAR(2 * mitre, turn, p.tubeW / 2 / 500 * arc.angleDeg + 1e-9);
        }
        EXPECT_NEAR(rail, model.embedded ? 0 : chordsThrough(railStations).first, 1e-6);
        EXPECT_LT(row, r * theta);
    }
    EXPECT_EQ(model.railPieces.isEmpty(), model.embedded);
    EXPECT_NEAR(model.tubeLength * 1000, double(model.vtubes) * model.height + double(p.htubes) * row, 1e-6);
    EXPECT_NEAR(model.frameLength * 1000, model.embedded ? 0 : 2 * (rail + model.outerH), 1e-6);
    // The same tube weighs the same per metre, curved or flat.
    EXPECT_NEAR(model.tubeWeight / model.tubeLength, flat.tubeWeight / flat.tubeLength, 1e-9);
    if (!model.embedded) {
        EXPECT_NEAR(model.frameWeight / model.frameLength, flat.frameWeight / flat.frameLength, 1e-9);
    }
    EXPECT_DOUBLE_EQ(model.totalWeight, model.tubeWeight + model.frameWeight);
    EXPECT_DOUBLE_EQ(model.grossWeight, model.screenWeight + model.totalWeight);
}

INSTANTIATE_TEST_SUITE_P(Cases, CurvedModel,
                         testing::Values(ModelCase{"concave chords", false, 0, 13, 50, 0},
                                         ModelCase{"convex chords", true, 0, 13, 50, 0},
                                         ModelCase{"concave rolled", false, 1, 13, 50, 0},
                                         ModelCase{"convex rolled embedded", true, 1, 13, 20, 0},
                                         ModelCase{"few vertical tubes", false, 0, 4, 100, 0},
                                         ModelCase{"one vertical tube", true, 0, 1, 50, 0},
                                         ModelCase{"radius given", false, 0, 13, 50, 3000}),
                         test::ByName());

// A flat screen's runs are one straight piece of the width, and of the outer width for a rail.
TEST(CurvedSteel, FlatRuns) {
    const DrawModel flat = test::modelWith();
    EXPECT_EQ(flat.rowPieces, QList<RunPiece>({{7040, 1}}));
    EXPECT_EQ(flat.railPieces, QList<RunPiece>({{7140, 1}}));
    EXPECT_TRUE(test::modelWith([](DrawParams& p) { p.gap = 0; }).railPieces.isEmpty());
}

// The vertical tubes stand evenly from edge to edge, the outer ones flush; one stands mid-width.
TEST(CurvedSteel, VerticalTubes) {
    EXPECT_EQ(verticalTubeCentres(1000, 3, 40), QList<double>({20, 500, 980}));
    EXPECT_EQ(verticalTubeCentres(1000, 1, 40), QList<double>({500}));
}

}  // namespace
}  // namespace pavexa
