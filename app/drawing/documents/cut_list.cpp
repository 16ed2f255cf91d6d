/*
 * Works out how many stock bars the steel needs and how each is cut. computeCutList gathers the
 * tube pieces, groups them by section and passes each group to nestPieces, which splits overlong
 * pieces with pieceParts, fills bars and merges bars cut alike into patterns. Each part is charged
 * one kerf throughout, and comparisons against a bar's capacity allow kCutTolerance.
 */
#include "app/drawing/documents/cut_list.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "app/core/failure.h"
#include "app/drawing/documents/document_inputs.h"

namespace pavexa {

namespace {

struct OpenBar {
    // Lies at most kCutTolerance above the stock length, since the fit test allows that much.
    double used = 0;  // cuts and their kerfs
    QList<double> cuts;
};

double sum(const QList<double>& lengths) {
    return std::accumulate(lengths.cbegin(), lengths.cend(), 0.0);
}

}  // namespace

// The stock must be longer than the kerf, since the usable length is a divisor. With 6000 mm stock
// and a 3 mm kerf, 12000 mm becomes 5997, 5997 and 6.
QList<double> pieceParts(double length, double stock, double kerf) {
    const double usable = stock - kerf;
    if (length <= usable + kCutTolerance) return {length};
    const auto whole = static_cast<qsizetype>(std::floor(length / usable));
    QList<double> parts(whole, usable);
    const double rest = length - static_cast<double>(whole) * usable;
    // A remainder within the tolerance is rounding, not steel; keeping it would add a part of
    // practically no length.
    if (rest > kCutTolerance) parts.append(rest);
    return parts;
}

SectionCutting nestPieces(const TubeSection& section, const QList<TubePiece>& pieces, double stock,
                          double kerf) {
    SectionCutting cutting;
    cutting.section = section;
    const double usable = stock - kerf;
    // Parts as long as a bar yields fill one each, as first-fit decreasing would place them; they
    // are counted rather than searched, since a long screen makes thousands of them.
    qint64 fullBars = 0;
    QList<double> parts;
    for (const TubePiece& piece : pieces) {
        // Sums the pieces before splitting, so the kerfs at joints count as waste and not as piece
        // length.
        cutting.pieceLength += piece.length * static_cast<double>(piece.count);
        for (double part : pieceParts(piece.length, stock, kerf)) {
            if (std::abs(part - usable) <= kCutTolerance)
                fullBars += piece.count;
            else
                parts.append(QList<double>(piece.count, part));
        }
    }
    // The longest parts come first in first-fit decreasing, so this pattern leads. Its offcut is 0
    // because the usable length and one kerf fill the bar.
    if (fullBars > 0) cutting.patterns.append({{usable}, fullBars, 0});

    std::stable_sort(parts.begin(), parts.end(), std::greater<>());
    QList<OpenBar> bars;
    for (double part : parts) {
        // With 6000 mm stock and a 3 mm kerf, a 3840 cut uses 3843; a 1923 part then brings it to
        // 5769 and still fits.
        auto bar = std::find_if(bars.begin(), bars.end(), [&](const OpenBar& open) {
            return open.used + part + kerf <= stock + kCutTolerance;
        });
        // No fit test is needed for a new bar, since pieceParts returns no part longer than a bar
        // yields.
        if (bar == bars.end()) bar = bars.insert(bars.end(), OpenBar{});
        bar->used += part + kerf;
        bar->cuts.append(part);
    }
    for (const OpenBar& bar : bars) {
        // Cuts are compared in order. Parts were placed longest first, so bars with the same cuts
        // list them in the same order.
        auto same = std::find_if(cutting.patterns.begin(), cutting.patterns.end(),
                                 [&](const BarPattern& pattern) { return pattern.cuts == bar.cuts; });
        if (same != cutting.patterns.end())
            ++same->bars;
        else
            cutting.patterns.append({bar.cuts, 1, std::max(0.0, stock - bar.used)});
    }

    for (const BarPattern& pattern : cutting.patterns) {
        cutting.bars += pattern.bars;
        cutting.offcut += pattern.offcut * static_cast<double>(pattern.bars);
    }
    const double bought = static_cast<double>(cutting.bars) * stock;
    // Waste includes the kerfs, the offcut does not: a 6000 mm bar holding 5763 mm of pieces with
    // two 3 mm kerfs has an offcut of 231 mm but wastes 237 mm, or 3.95 %. Nothing bought counts
    // as 0 %.
    cutting.wastePercent = bought > 0 ? (bought - cutting.pieceLength) / bought * 100 : 0;
    return cutting;
}

CutList computeCutList(const DrawModel& model) {
    const DrawParams& p = model.params;
    if (const QString message = validateDocumentInputs(p); !message.isEmpty())
        throw Failure::badInput(message);
    CutList list;
    list.stockLength = p.stockLength;
    list.kerf = p.kerf;
    list.pieces = tubePieces(model);
    // Equal sections share their bars, whether inner or frame tubes.
    QList<TubeSection> sections;
    for (const TubePiece& piece : list.pieces)
        if (!sections.contains(piece.section)) sections.append(piece.section);
    for (const TubeSection& section : sections) {
        QList<TubePiece> ofSection;
        for (const TubePiece& piece : list.pieces)
            if (piece.section == section) ofSection.append(piece);
        list.sections.append(nestPieces(section, ofSection, p.stockLength, p.kerf));
    }
    return list;
}

QString patternText(const BarPattern& pattern) {
    QStringList groups;
    for (qsizetype i = 0; i < pattern.cuts.size();) {
        qsizetype j = i;
        // Only neighbouring equal cuts are grouped, which relies on the cuts being sorted: 2990,
        // 2990 gives "2 × 2990". The total in front leaves out the kerfs.
        while (j < pattern.cuts.size() && pattern.cuts[j] == pattern.cuts[i])
            ++j;
        groups << QStringLiteral("%1 × ").arg(j - i) + fmt(pattern.cuts[i]);
        i = j;
    }
    return fmt(sum(pattern.cuts)) + QStringLiteral(" = ") + groups.join(QStringLiteral(" + "));
}

}  // namespace pavexa
