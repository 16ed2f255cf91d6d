#pragma once

#include <QList>
#include <QtGlobal>

#include "app/drawing/model/arc_geometry.h"

namespace pavexa {

struct DrawParams;

// Where each vertical tube's centre lies along the unrolled display width `width`, mm from its
// left edge: `count` tubes `tubeWidth` wide stand evenly from edge to edge, the outer ones flush
// with the edges; a single tube stands in the middle.
QList<double> verticalTubeCentres(double width, qint64 count, double tubeWidth);

// Where the straight pieces of a row of horizontal tubes meet, mm along the unrolled width: the
// two ends and every vertical tube between the outer ones, which stand flush with the ends.
QList<double> horizontalTubeStations(double width, qint64 count, double tubeWidth);

// One kind of piece of a horizontal run across a curved screen (a row of tubes or a frame rail),
// with how many of them one run takes.
struct RunPiece {
    double length = 0;  // mm
    qint64 count = 0;
    bool rolled = false;  // bent to the arc of `radius`
    double radius = 0;    // mm, of the tube line
    double mitreDeg = 0;  // a straight piece's cut at each end, off square

    bool operator==(const RunPiece&) const = default;
};

// The pieces of one run from `from` to `to` (mm along the unrolled faces, either may lie beyond
// the ends, as a frame rail's wrap does) on the line `behind` mm behind the module faces: one
// rolled piece of the arc's length there, or straight chords between the stations: the ends
// and each of `joints` (the vertical tubes) between them, equal chords counted together.
QList<RunPiece> runPieces(const ArcGeometry& arc, double from, double to, const QList<double>& joints,
                          double behind, bool rolled);

// The length of all pieces of a run, mm.
double runLength(const QList<RunPiece>& pieces);

}  // namespace pavexa
