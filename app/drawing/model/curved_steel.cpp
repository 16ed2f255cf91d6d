/*
 * Lays out tubes along the unrolled width and cuts horizontal runs into pieces that follow a
 * curved screen. Positions stay in unrolled millimetres until runPieces turns each stretch into an
 * angle and then into an arc or chord on the line behind the faces; runLength adds the grouped
 * pieces up again.
 */
#include "app/drawing/model/curved_steel.h"

#include <cmath>
#include <numbers>

namespace pavexa {

namespace {

constexpr double kDegree = std::numbers::pi / 180;
// Chords closer than this (mm) are cut as one length.
constexpr double kSameLength = 0.05;

}  // namespace

QList<double> verticalTubeCentres(double width, qint64 count, double tubeWidth) {
    // A single tube is set apart because count - 1 would be zero below. Three tubes 50 wide on
    // 2000 stand at 25, 1000 and 1975.
    if (count == 1) return {width / 2};
    QList<double> centres;
    for (qint64 i = 0; i < count; ++i)
        centres << tubeWidth / 2 + double(i) * (width - tubeWidth) / double(count - 1);
    return centres;
}

QList<double> horizontalTubeStations(double width, qint64 count, double tubeWidth) {
    QList<double> stations = verticalTubeCentres(width, count, tubeWidth);
    if (stations.size() < 2) return {0, width};
    // The outer stations move from the tubes' centres to the edges, so that the row spans the
    // whole width.
    stations.first() = 0;
    stations.last() = width;
    return stations;
}

QList<RunPiece> runPieces(const ArcGeometry& arc, double from, double to, const QList<double>& joints,
                          double behind, bool rolled) {
    // The arc must be curved: a flat one has an infinite radius and a zero angle, whose product is
    // no length.
    const double radius = arc.radiusBehind(behind);
    // The angle a stretch of the faces turns through.
    const auto turn = [&](double unrolled) { return unrolled / arc.columnWidth * arc.angleDeg * kDegree; };
    if (rolled) return {{radius * turn(to - from), 1, true, radius, 0}};
    QList<double> stations = {from};
    // Joints must ascend, since neighbouring stations bound a piece; those on or beyond the ends
    // are dropped, which avoids pieces of no length.
    for (double joint : joints)
        if (joint > from && joint < to) stations << joint;
    stations << to;
    QList<RunPiece> pieces;
    for (qsizetype i = 0; i + 1 < stations.size(); ++i) {
        const double angle = turn(stations[i + 1] - stations[i]);
        // Each end is cut at half the angle turned: a stretch of 9° gets 4.5°.
        const RunPiece piece{2 * radius * std::sin(angle / 2), 1, false, radius, angle / 2 / kDegree};
        bool counted = false;
        for (RunPiece& same : pieces)
            if (std::abs(same.length - piece.length) < kSameLength) {
                // The group keeps the length of its first piece.
                ++same.count;
                counted = true;
                break;
            }
        if (!counted) pieces << piece;
    }
    return pieces;
}

double runLength(const QList<RunPiece>& pieces) {
    double total = 0;
    for (const RunPiece& piece : pieces)
        total += piece.length * double(piece.count);
    return total;
}

}  // namespace pavexa
