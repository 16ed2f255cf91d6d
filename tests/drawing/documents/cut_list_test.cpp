#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/core/failure.h"
#include "app/core/number_text.h"
#include "app/drawing/documents/bom.h"
#include "app/drawing/documents/bom_tables.h"
#include "app/drawing/documents/cut_list.h"
#include "testing/case_names.h"
#include "testing/drawing_documents.h"
#include "testing/printers.h"
#include "tests/drawing/documents/document_models.h"

namespace pavexa {
namespace {

using test::modelWith;

constexpr double kTolerance = 1e-6;

// The parts of the section's pieces, each as often as it is cut, longest first.
QList<double> partsOf(const CutList& list, const SectionCutting& cutting) {
    QList<double> parts;
    for (const TubePiece& piece : list.pieces)
        if (piece.section == cutting.section)
            for (double part : pieceParts(piece.length, list.stockLength, list.kerf))
                parts.append(QList<double>(piece.count, part));
    std::sort(parts.begin(), parts.end(), std::greater<>());
    return parts;
}

// The lengths the section's bars are cut into, each as often as it is cut, longest first.
QList<double> cutsOf(const SectionCutting& cutting) {
    QList<double> cuts;
    for (const BarPattern& pattern : cutting.patterns)
        for (qint64 bar = 0; bar < pattern.bars; ++bar)
            cuts.append(pattern.cuts);
    std::sort(cuts.begin(), cuts.end(), std::greater<>());
    return cuts;
}

double sum(const QList<double>& lengths) {
    double total = 0;
    for (double length : lengths)
        total += length;
    return total;
}

class CutListOf : public testing::TestWithParam<test::DocumentModel> {
  protected:
    CutListOf() : model(modelWith(GetParam().change)), list(computeCutList(model)) {}

    DrawModel model;
    CutList list;
};

// The pieces add up to the model's tube and frame lengths, each part fits a bar and the parts
// of a piece add up to it.
TEST_P(CutListOf, PiecesAreTheModels) {
    double inner = 0, frame = 0;
    for (const TubePiece& piece : list.pieces) {
        (piece.frame ? frame : inner) += piece.length * static_cast<double>(piece.count);
        const QList<double> parts = pieceParts(piece.length, list.stockLength, list.kerf);
        EXPECT_NEAR(sum(parts), piece.length, kTolerance) << piece.name.toStdString();
        for (double part : parts)
            EXPECT_LE(part + list.kerf, list.stockLength + kTolerance) << piece.name.toStdString();
        // Only a piece longer than a bar yields is split.
        EXPECT_EQ(parts.size() > 1, piece.length + list.kerf > list.stockLength + kTolerance)
            << piece.name.toStdString();
    }
    EXPECT_NEAR(inner, model.tubeLength * 1000, 1e-6 * inner);
    EXPECT_NEAR(frame, model.frameLength * 1000, 1e-6 * std::max(frame, 1.0));
    EXPECT_EQ(frame == 0, model.embedded);
}

// Every part is cut exactly once, and no section buys fewer bars than its parts and kerfs fill.
TEST_P(CutListOf, EveryPartOnceEnoughBars) {
    ASSERT_FALSE(list.sections.isEmpty());
    for (const SectionCutting& cutting : list.sections) {
        const QList<double> parts = partsOf(list, cutting);
        EXPECT_EQ(cutsOf(cutting), parts) << cutting.section.text().toStdString();
        // Counting the parts is stronger than counting the pieces: a split piece takes a kerf
        // per part.
        const double filled = sum(parts) + static_cast<double>(parts.size()) * list.kerf;
        EXPECT_GE(cutting.bars, static_cast<qint64>(std::ceil((filled - kTolerance) / list.stockLength)))
            << cutting.section.text().toStdString();
    }
}

// Each bar holds its cuts, their kerfs and its offcut, and the section's totals follow from
// its bars.
TEST_P(CutListOf, FiguresAgree) {
    for (const SectionCutting& cutting : list.sections) {
        qint64 bars = 0;
        double offcut = 0, pieces = 0;
        for (const BarPattern& pattern : cutting.patterns) {
            EXPECT_GT(pattern.bars, 0);
            EXPECT_GE(pattern.offcut, 0);
            EXPECT_NEAR(
                sum(pattern.cuts) + static_cast<double>(pattern.cuts.size()) * list.kerf + pattern.offcut,
                list.stockLength, kTolerance)
                << patternText(pattern).toStdString();
            EXPECT_TRUE(std::is_sorted(pattern.cuts.begin(), pattern.cuts.end(), std::greater<>()));
            bars += pattern.bars;
            offcut += pattern.offcut * static_cast<double>(pattern.bars);
            pieces += sum(pattern.cuts) * static_cast<double>(pattern.bars);
        }
        EXPECT_EQ(cutting.bars, bars);
        EXPECT_NEAR(cutting.offcut, offcut, 1e-6 * std::max(offcut, 1.0));
        EXPECT_NEAR(cutting.pieceLength, pieces, 1e-9 * pieces);
        const double bought = static_cast<double>(bars) * list.stockLength;
        EXPECT_NEAR(cutting.wastePercent, (bought - pieces) / bought * 100, 1e-9);
        EXPECT_NEAR(bought, pieces + offcut + static_cast<double>(cutsOf(cutting).size()) * list.kerf,
                    1e-6 * bought);
    }
}

// First fit: no bar opened earlier had room left for any part of a bar opened later.
TEST_P(CutListOf, FirstFit) {
    for (const SectionCutting& cutting : list.sections)
        for (qsizetype later = 0; later < cutting.patterns.size(); ++later) {
            const BarPattern& pattern = cutting.patterns[later];
            const double shortest = pattern.cuts.last();
            const qsizetype before = pattern.bars > 1 ? later + 1 : later;  // its own first bar too
            for (qsizetype earlier = 0; earlier < before; ++earlier)
                EXPECT_LT(cutting.patterns[earlier].offcut, shortest + list.kerf)
                    << patternText(cutting.patterns[earlier]).toStdString() << " / "
                    << patternText(pattern).toStdString();
        }
}

// Each section is nested once, and equal sections of inner and frame tubes share their bars.
TEST_P(CutListOf, SectionsOnce) {
    for (qsizetype i = 0; i < list.sections.size(); ++i)
        for (qsizetype j = i + 1; j < list.sections.size(); ++j)
            EXPECT_NE(list.sections[i].section, list.sections[j].section);
    const DrawParams& p = model.params;
    const bool shared = p.tubeW == p.frameW && p.tubeH == p.frameH && p.wt == p.wtFrame;
    EXPECT_EQ(list.sections.size(), model.embedded || shared ? 1 : 2);
}

// The table lists every piece, each pattern and the bars to buy per section, and marks exactly
// the split pieces.
TEST_P(CutListOf, Table) {
    const DocTable table = cutListTable(model);
    EXPECT_EQ(table.title, "钢管下料单");
    qsizetype pieceRows = 0, patternRows = 0, split = 0, marked = 0;
    for (const TubePiece& piece : list.pieces)
        if (pieceParts(piece.length, list.stockLength, list.kerf).size() > 1) ++split;
    for (const QList<DocCell>& row : table.rows) {
        ASSERT_EQ(row.size(), table.columns.size());
        const QString item = row[1].text;
        if (item == "原料管")
            ++patternRows;
        else if (item != "原料管合计")
            ++pieceRows;
        if (row.last().text.contains("需拼接：")) ++marked;
    }
    qsizetype patterns = 0;
    for (const SectionCutting& cutting : list.sections)
        patterns += cutting.patterns.size();
    EXPECT_EQ(pieceRows, list.pieces.size());
    EXPECT_EQ(patternRows, patterns);
    EXPECT_EQ(marked, split);
    EXPECT_EQ(table.rows.size(), pieceRows + patternRows + list.sections.size());
}

INSTANTIATE_TEST_SUITE_P(Models, CutListOf, testing::ValuesIn(test::kDocumentModels), test::ByName());

const TubeSection kSection{40, 20, 1.5};

TubePiece piece(double length, qint64 count) {
    return {QStringLiteral("横管"), false, kSection, length, count};
}

// Two pieces that fill a bar but for 20 mm share it, with or without kerf.
TEST(Nesting, TwoPerBar) {
    const SectionCutting plain = nestPieces(kSection, {piece(2990, 2)}, 6000, 0);
    ASSERT_EQ(plain.patterns.size(), 1);
    EXPECT_EQ(patternText(plain.patterns[0]), "5980 = 2 × 2990");
    EXPECT_EQ(plain.patterns[0].offcut, 20);
    EXPECT_EQ(plain.bars, 1);

    const SectionCutting kerfed = nestPieces(kSection, {piece(2990, 2)}, 6000, 3);
    ASSERT_EQ(kerfed.patterns.size(), 1);
    EXPECT_EQ(kerfed.patterns[0].offcut, 14);
    // With an 11 mm blade the second piece no longer fits.
    EXPECT_EQ(nestPieces(kSection, {piece(2990, 2)}, 6000, 11).bars, 2);
}

// Several lengths in one bar read longest first, joined with " + ".
TEST(Nesting, MixedBar) {
    const SectionCutting cutting = nestPieces(kSection, {piece(1000, 2), piece(3840, 1)}, 6000, 0);
    ASSERT_EQ(cutting.patterns.size(), 1);
    EXPECT_EQ(patternText(cutting.patterns[0]), "5840 = 1 × 3840 + 2 × 1000");
}

// A piece longer than a bar yields is split into bars' worth of stock less kerf and the rest;
// one exactly that long is not.
TEST(Nesting, Split) {
    EXPECT_EQ(pieceParts(7040, 6000, 3), QList<double>({5997, 1043}));
    EXPECT_EQ(pieceParts(5997, 6000, 3), QList<double>({5997}));
    EXPECT_EQ(pieceParts(11994, 6000, 3), QList<double>({5997, 5997}));
    EXPECT_EQ(pieceParts(12000, 6000, 0), QList<double>({6000, 6000}));
    EXPECT_EQ(pieceParts(6000, 6000, 0), QList<double>({6000}));

    const DocTable table = cutListTable(modelWith());  // the 7040 mm horizontal tubes
    const auto row = std::find_if(table.rows.cbegin(), table.rows.cend(),
                                  [](const QList<DocCell>& r) { return r[1].text == "横管"; });
    ASSERT_NE(row, table.rows.cend());
    EXPECT_EQ((*row)[2].number, 7040);
    EXPECT_EQ(row->last().text, "需拼接：1 × 5997 + 1 × 1043");
}

// On a curved screen the cut list says how each horizontal piece is made: rolled pieces with
// their radius, straight ones with their mitre; the vertical tubes and the frame's sides stay
// plain. The bill of materials names the same.
TEST(Nesting, CurvedMaking) {
    struct Case {
        qint64 tubes;
        bool convex;
    };
    for (const Case c : {Case{0, false}, Case{1, false}, Case{1, true}}) {
        SCOPED_TRACE(c.tubes * 10 + c.convex);
        const DrawModel model = modelWith([&](DrawParams& p) {
            p.arcAngle = 3;
            p.arcTubes = c.tubes;
            p.convex = c.convex;
        });
        const RunPiece& run = model.rowPieces.first();
        const QString making = c.tubes == 1
                                   ? "需弯弧，半径 " + fixedDecimals(model.arc.radiusBehind(30), 1) + "mm"
                                   : "接头斜切 " + fixedDecimals(run.mitreDeg, 2) + "°";
        if (c.tubes == 0) {
            EXPECT_NEAR(run.mitreDeg, 1.5, 0.2);
        }
        qint64 rows = 0;
        for (const QList<DocCell>& row : cutListTable(model).rows) {
            const QString item = row[1].text;
            if (item == "横管" || item == "外框上下边") {
                ++rows;
                EXPECT_TRUE(row.last().text.startsWith(c.tubes == 1 ? "需弯弧，半径 " : "接头斜切 "))
                    << row.last().text.toStdString();
            } else if (item == "竖管" || item == "外框左右边") {
                EXPECT_TRUE(row.last().text.isEmpty());
            }
        }
        EXPECT_EQ(rows, model.rowPieces.size() + model.railPieces.size());
        const QString named =
            QStringLiteral("横管 %1 根 × ").arg(2 * run.count) + fmt(run.length) + "mm（" + making + "）";
        const QList<BomLine> lines = billOfMaterials(model);
        EXPECT_TRUE(std::any_of(lines.cbegin(), lines.cend(), [&](const BomLine& line) {
            return line.remark.contains(named);
        })) << named.toStdString();
    }
}

// Whole bars of split pieces are counted, not searched: the largest screen's horizontal tubes
// each take ten whole bars and a rest.
TEST(Nesting, WholeBars) {
    const CutList list = computeCutList(modelWith([](DrawParams& p) {
        p.cols = 200;
        p.htubes = 200;
        p.rows = 200;
    }));
    const SectionCutting& inner = list.sections.first();
    ASSERT_FALSE(inner.patterns.isEmpty());
    EXPECT_EQ(inner.patterns.first().cuts, QList<double>({5997}));
    // 64000 mm = 10 × 5997 + 4030 for 200 horizontal tubes; the 201 vertical ones of 32000 mm
    // are 5 × 5997 + 2015.
    EXPECT_EQ(inner.patterns.first().bars, 200 * 10 + 201 * 5);
    EXPECT_EQ(inner.patterns.first().offcut, 0);
}

// The stock length and kerf are checked when the cut list is made, with the field's message.
TEST(Nesting, BadInputs) {
    const std::pair<std::function<void(DrawParams&)>, QString> cases[] = {
        {[](DrawParams& p) { p.stockLength = 499; }, "原料管长应为 500–20000mm。"},
        {[](DrawParams& p) { p.stockLength = std::nan(""); }, "原料管长应为 500–20000mm。"},
        {[](DrawParams& p) { p.kerf = -1; }, "锯口应为 0–20mm。"},
        {[](DrawParams& p) { p.kerf = 20.5; }, "锯口应为 0–20mm。"},
    };
    for (const auto& [change, message] : cases) {
        const DrawModel model = modelWith(change);
        try {
            computeCutList(model);
            ADD_FAILURE() << message.toStdString();
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.message(), message);
        }
    }
    EXPECT_EQ(computeCutList(modelWith([](DrawParams& p) {
                  p.stockLength = 500;
                  p.kerf = 20;
              })).stockLength,
              500);
}

}  // namespace
}  // namespace pavexa
