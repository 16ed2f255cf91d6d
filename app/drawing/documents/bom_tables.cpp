/*
 * Lays out the bill of materials and the cut list as DocTables, which hold text and numbers but no
 * file format. The figures come from billOfMaterials, bomTotals and computeCutList; the helpers
 * here turn each line or piece into a row of cells. Cells are matched to columns by position
 * alone, so a column added, removed or moved in a table needs the same change in each place that
 * builds its rows. A Failure from the calculations passes through, and no partial table is
 * returned.
 */
#include "app/drawing/documents/bom_tables.h"

#include <QStringList>

#include "app/drawing/documents/bom.h"
#include "app/drawing/documents/cut_list.h"

namespace pavexa {

namespace {

// Has neither text nor number, so it differs from a count of zero, which shows as "0".
const DocCell kEmpty;

// A length as the drawings show it, kept as a number.
DocCell lengthCell(double millimetres) {
    // The text goes through fmt while the number keeps the unrounded value.
    return {fmt(millimetres), millimetres};
}

DocCell countCell(qint64 count) {
    return DocCell::of(static_cast<double>(count));
}

QList<DocCell> pieceRow(const TubePiece& piece, double stock, double kerf) {
    // The split is worked out again with the same stock and kerf as the nesting, so the joint
    // remark agrees with the parts placed in the bars.
    const QList<double> parts = pieceParts(piece.length, stock, kerf);
    QStringList remark;
    if (!piece.making.isEmpty()) remark << piece.making;
    if (parts.size() > 1) {
        // This pattern exists only to be formatted; its bar count and offcut are not read.
        // section() then drops the total before " = ". A 7040 mm piece with 6000 mm stock and a 3
        // mm kerf splits into 5997 and 1043, and the remark lists "1 × 5997 + 1 × 1043".
        const BarPattern joined{parts, 1, 0};
        remark << QStringLiteral("需拼接：") + patternText(joined).section(QStringLiteral(" = "), 1);
    }
    // The three empty cells are cutting pattern, offcut and waste, which belong to bars and not to
    // single pieces.
    return {DocCell::of(piece.section.text()),
            DocCell::of(piece.name),
            lengthCell(piece.length),
            countCell(piece.count),
            kEmpty,
            kEmpty,
            kEmpty,
            DocCell::of(remark.join(QStringLiteral("；")))};
}

QList<DocCell> bomRow(const BomLine& line) {
    // Spares of 0 are shown as a number; only a line without spares leaves the cell empty.
    const DocCell spares = line.spares ? countCell(*line.spares) : kEmpty;
    return {DocCell::of(line.name),
            DocCell::of(line.details),
            DocCell::of(line.quantity, line.decimals),
            DocCell::of(line.unit),
            spares,
            DocCell::of(line.total(), line.decimals),
            DocCell::of(line.remark)};
}

}  // namespace

DocTable bomTable(const DrawModel& model, const std::optional<DocumentHeader>& header) {
    // Each column is its heading, width hint and numeric flag, in the order of the cells in
    // bomRow.
    DocTable table{kBomLabel,
                   {{QStringLiteral("名称"), 14, false},
                    {QStringLiteral("规格"), 28, false},
                    {QStringLiteral("数量"), 10, true},
                    {QStringLiteral("单位"), 6, false},
                    {QStringLiteral("备品"), 6, true},
                    {QStringLiteral("合计"), 10, true},
                    {QStringLiteral("备注"), 56, false}},
                   {}};
    for (const BomLine& line : billOfMaterials(model))
        table.rows.append(bomRow(line));
    // The totals go into the footer rather than the rows, so code that reads the body sees order
    // lines only.
    for (const BomLine& total : bomTotals(model))
        table.footer.append(bomRow(total));
    if (header) table.header = documentHeaderRows(*header);
    return table;
}

DocTable cutListTable(const DrawModel& model, const std::optional<DocumentHeader>& header) {
    const CutList list = computeCutList(model);
    // The eight columns are filled by pieceRow and by the two rows built directly in the loop
    // below.
    DocTable table{kCutListLabel,
                   {{QStringLiteral("规格"), 14, false},
                    {QStringLiteral("项目"), 12, false},
                    {QStringLiteral("长度（mm）"), 12, true},
                    {QStringLiteral("数量（根）"), 12, true},
                    {QStringLiteral("下料方案"), 40, false},
                    {QStringLiteral("余料（mm）"), 12, true},
                    {QStringLiteral("损耗率（%）"), 12, true},
                    {QStringLiteral("备注"), 36, false}},
                   {}};
    // Each section gives three groups of rows in turn: its pieces, its cutting patterns and one
    // sum row. The offcut of a pattern row is for a single bar, while that of the sum row is for
    // all bars of the section.
    for (const SectionCutting& section : list.sections) {
        const DocCell sectionCell = DocCell::of(section.section.text());
        for (const TubePiece& piece : list.pieces)
            if (piece.section == section.section)
                table.rows.append(pieceRow(piece, list.stockLength, list.kerf));
        for (const BarPattern& pattern : section.patterns)
            table.rows.append({sectionCell, DocCell::of(QStringLiteral("原料管")),
                               lengthCell(list.stockLength), countCell(pattern.bars),
                               DocCell::of(patternText(pattern)), lengthCell(pattern.offcut), kEmpty,
                               kEmpty});
        table.rows.append(
            {sectionCell, DocCell::of(QStringLiteral("原料管合计")), lengthCell(list.stockLength),
             countCell(section.bars),
             DocCell::of(QStringLiteral("件长合计 ") + fmt(section.pieceLength) + QStringLiteral("mm")),
             lengthCell(section.offcut), DocCell::of(section.wastePercent, 1),
             DocCell::of(QStringLiteral("余料为各根之和；锯口 ") + fmt(list.kerf) +
                         QStringLiteral("mm，损耗含余料与锯口"))});
    }
    if (header) table.header = documentHeaderRows(*header);
    return table;
}

QList<DocTable> bomTables(const DrawModel& model, const ProjectInfo& project, const QDate& date) {
    const DocumentHeader header{project, date};
    return {bomTable(model, header), cutListTable(model, header)};
}

}  // namespace pavexa
