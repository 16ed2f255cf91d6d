#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include "app/drawing/documents/steel_pieces.h"
#include "app/drawing/model/model.h"

namespace pavexa {

// Lengths closer than this (mm) count as equal: sums of parts must not fail a fit by rounding.
inline constexpr double kCutTolerance = 1e-6;

// One way of cutting stock bars, and how many bars are cut so.
struct BarPattern {
    QList<double> cuts;  // mm, longest first
    qint64 bars = 0;
    double offcut = 0;  // mm left of each bar after its cuts and their kerfs

    bool operator==(const BarPattern&) const = default;
};

// The nesting of one section's pieces into stock bars.
struct SectionCutting {
    TubeSection section;
    QList<BarPattern> patterns;  // in the order first-fit decreasing opened their first bar
    qint64 bars = 0;             // stock bars to buy
    double pieceLength = 0;      // mm, all pieces of the section
    double offcut = 0;           // mm, of all bars
    double wastePercent = 0;     // share of the bought length in no piece: offcuts and kerfs
};

struct CutList {
    double stockLength = 0;  // mm
    double kerf = 0;         // mm
    QList<TubePiece> pieces;
    QList<SectionCutting> sections;  // in the order the sections first appear among the pieces
};

// The parts a piece is cut as. Every piece, the last of a bar too, takes one kerf, so a bar
// yields at most stock - kerf: a piece up to that is one part; a longer one is split at joints
// into parts of stock - kerf and the rest.
QList<double> pieceParts(double length, double stock, double kerf);

// Nests the pieces (all of one section) into bars of `stock` by first-fit decreasing: each part,
// longest first, goes into the first bar with room for it and its kerf.
SectionCutting nestPieces(const TubeSection& section, const QList<TubePiece>& pieces, double stock,
                          double kerf);

// The cut list of the model's tubes with its stock length and kerf. Throws Failure when those
// (or the spare rate) are out of range.
CutList computeCutList(const DrawModel& model);

// How the workshop reads a pattern: the used length, then the cuts by length, "5980 = 2 × 2990",
// "5763 = 1 × 3840 + 1 × 1923".
QString patternText(const BarPattern& pattern);

}  // namespace pavexa
