/*
 * Builds the content of the cover and paints it. keyFigures picks the figures from the statistics
 * rows, and fittingSheetIndex shortens the index to what the page can hold; both results travel in
 * a CoverContent to drawCover, which places the title, the two field sections and the index. The
 * capacity used for shortening and the rows drawn per column both come from indexRowsPerColumn, so
 * an index that went through fittingSheetIndex has a place for each of its lines.
 */
#include "app/drawing/export/cover_page.h"

#include <QPen>

#include <algorithm>
#include <cmath>

#include "app/drawing/export/title_block.h"
#include "app/drawing/model/data_mains.h"
#include "app/drawing/model/form.h"

namespace pavexa {

namespace {

const QString kSteelTotalLabel = QStringLiteral("理论总用钢量");

// The figures in the order the cover lists them; the steel total is not a statistics row.
constexpr StatId kKeyFigures[] = {
    StatId::layout,       StatId::displayArea,  StatId::outerSize,  StatId::resolution, StatId::steelTotal,
    StatId::screenWeight, StatId::grossWeight,  StatId::areaWeight, StatId::supplies,   StatId::supplyWatts,
    StatId::moduleWatts,  StatId::averagePower, StatId::cards,      StatId::senders,    StatId::ports,
    StatId::circuits,     StatId::phaseAmps,
};

// Layout of the cover in mm from the content area's top left.
constexpr double kPaddingMm = 10;
constexpr double kTitleBaselineMm = 22;
constexpr double kSubtitleBaselineMm = 31;
constexpr double kRuleMm = 37;
constexpr double kSectionTopMm = 46;    // baseline of the first section heading
constexpr double kHeadingToRowsMm = 4;  // from a heading's baseline to its first row
constexpr double kSectionGapMm = 12;    // from the last row of a section to the next heading
constexpr double kLeftColumnMm = 165;   // width of the project and figure column
constexpr double kIndexLeftMm = 195;    // where the index starts
constexpr double kIndexColumnGapMm = 6;
constexpr double kIndexPageWidthMm = 18;  // the page column of each index column
constexpr double kRowMm = 7;
constexpr double kLabelWidthMm = 34;

constexpr double kTitleSizePt = 26;
constexpr double kTitleMinSizePt = 14;
constexpr double kSubtitleSizePt = 12;
constexpr double kHeadingSizePt = 12;
constexpr double kLabelSizePt = 10;
constexpr double kValueSizePt = 11;
constexpr double kValueMinSizePt = 7;
constexpr double kPaddingPt = 4;
constexpr int kIndexColumns = 2;

const QColor kRuleColor(0xAA, 0xAA, 0xAA);

double mm(double value) {
    return sheet::mm(value);
}

// The index rows of one column below its header row, from the heading down to the padding.
int indexRowsPerColumn() {
    // The space above the first entry and the bottom padding take 46 + 4 + 7 + 10 = 67 mm; the
    // rest is cut into 7 mm rows, so 200 mm left over would give 28. The height is that of
    // sheet::content(), so the area given to drawCover must be as high, or the index overruns or
    // leaves space.
    const double room =
        sheet::content().height() - mm(kSectionTopMm + kHeadingToRowsMm + kRowMm + kPaddingMm);
    // At least one row, which keeps sheetIndexCapacity at two or more and fittingSheetIndex's
    // `capacity - 1` a valid index.
    return std::max(1, static_cast<int>(std::floor(room / mm(kRowMm))));
}

// Label and value rows under a heading; answers the bottom of the last row.
double drawFieldRows(QPainter& painter, PageTextWriter& text, const QString& heading,
                     const QList<StatRow>& rows, double left, double headingBaseline, double width) {
    text.draw(heading, QPointF(left, headingBaseline), kHeadingSizePt, Qt::AlignLeft);
    double top = headingBaseline + mm(kHeadingToRowsMm);
    // Set once for all rows: the text writer restores the painter after each text, so its ink
    // colour does not reach the rules.
    painter.setPen(QPen(kRuleColor, 0.4));
    for (const StatRow& row : rows) {
        const QRectF label(left, top, mm(kLabelWidthMm), mm(kRowMm));
        // The value takes what the label leaves: 165 - 34 = 131 mm in the cover's left column.
        const QRectF value(label.right(), top, width - label.width(), mm(kRowMm));
        text.drawInCell(row.label, label, kLabelSizePt, kValueMinSizePt, 0, Qt::AlignLeft, sheet::kMutedInk);
        const QString shown = row.unit.isEmpty() ? row.value : row.value + u' ' + row.unit;
        text.drawInCell(shown, value, kValueSizePt, kValueMinSizePt, kPaddingPt, Qt::AlignLeft);
        // Advanced before the rule is drawn, so the rule lies under its row and `top` ends as the
        // bottom of the last row. With no rows it stays at the top of the first.
        top += mm(kRowMm);
        painter.drawLine(QPointF(left, top), QPointF(left + width, top));
    }
    return top;
}

void drawIndex(QPainter& painter, PageTextWriter& text, const QList<SheetIndexEntry>& index, double left,
               double headingBaseline, double width) {
    text.draw(QStringLiteral("图纸目录"), QPointF(left, headingBaseline), kHeadingSizePt, Qt::AlignLeft);
    const int perColumn = indexRowsPerColumn();
    // The second column appears only once the first is full; exactly perColumn entries still make
    // one column.
    const int columns = index.size() > perColumn ? kIndexColumns : 1;
    // Always the width of one of two columns, even when a single one is drawn, so a short index
    // fills only the left half of its space.
    const double columnWidth = (width - (kIndexColumns - 1) * mm(kIndexColumnGapMm)) / kIndexColumns;
    const double top = headingBaseline + mm(kHeadingToRowsMm);
    for (int column = 0; column < columns; ++column) {
        const double x = left + column * (columnWidth + mm(kIndexColumnGapMm));
        const QRectF pageHeader(x, top, mm(kIndexPageWidthMm), mm(kRowMm));
        const QRectF titleHeader(pageHeader.right(), top, columnWidth - pageHeader.width(), mm(kRowMm));
        painter.fillRect(pageHeader.united(titleHeader), sheet::kHeaderFill);
        text.drawInCell(QStringLiteral("页码"), pageHeader, kLabelSizePt, kLabelSizePt, kPaddingPt,
                        Qt::AlignHCenter);
        text.drawInCell(QStringLiteral("图名"), titleHeader, kLabelSizePt, kLabelSizePt, kPaddingPt,
                        Qt::AlignLeft);
        // Entries run down the first column and then the second: with 28 rows per column, column 1
        // starts at entry 28. Entries past the last column would be dropped without a sign, so the
        // caller must pass an index that fits.
        const qsizetype first = qsizetype(column) * perColumn;
        const qsizetype end = std::min<qsizetype>(index.size(), first + perColumn);
        double y = top + mm(kRowMm);
        painter.setPen(QPen(kRuleColor, 0.4));
        for (qsizetype i = first; i < end; ++i) {
            const QRectF pageCell(x, y, pageHeader.width(), mm(kRowMm));
            const QRectF titleCell(pageCell.right(), y, titleHeader.width(), mm(kRowMm));
            text.drawInCell(sheetIndexPages(index[i]), pageCell, kValueSizePt, kValueMinSizePt, kPaddingPt,
                            Qt::AlignHCenter);
            text.drawInCell(index[i].title, titleCell, kValueSizePt, kValueMinSizePt, kPaddingPt,
                            Qt::AlignLeft);
            y += mm(kRowMm);
            painter.drawLine(QPointF(x, y), QPointF(x + columnWidth, y));
        }
    }
}

}  // namespace

QList<StatRow> keyFigures(const DrawModel& model) {
    // The rows of both sources are searched as one list; the order of the result comes from
    // kKeyFigures alone.
    const QList<StatRow> rows = stats(model, ViewId::power) + dataStatRows(model);
    QList<StatRow> figures;
    for (StatId id : kKeyFigures) {
        // Taken from steelTotals because the search below would find no such row.
        if (id == StatId::steelTotal) {
            figures.append({kSteelTotalLabel, steelTotals(model).weight, {}, id});
            continue;
        }
        const auto row =
            std::find_if(rows.cbegin(), rows.cend(), [&](const StatRow& r) { return r.id == id; });
        // A figure without a row is skipped, so the result can be shorter than kKeyFigures.
        if (row != rows.cend()) figures.append(*row);
    }
    return figures;
}

QString sheetIndexPages(const SheetIndexEntry& entry) {
    // A last page at or before the first counts as a single page, which also covers an entry whose
    // lastPage was left at 0.
    if (entry.lastPage <= entry.firstPage) return QString::number(entry.firstPage);
    return QStringLiteral("%1–%2").arg(entry.firstPage).arg(entry.lastPage);
}

int sheetIndexCapacity() {
    return kIndexColumns * indexRowsPerColumn();
}

QList<SheetIndexEntry> fittingSheetIndex(const QList<SheetIndexEntry>& perSheet,
                                         const QList<SheetIndexEntry>& grouped) {
    const int capacity = sheetIndexCapacity();
    if (perSheet.size() <= capacity) return perSheet;
    if (grouped.size() <= capacity) return grouped;
    // One line is kept back for the rest. With a capacity of 56 and 60 grouped entries, the first
    // 55 are shown and the last line spans from the first page of entry 55 (counted from 0) to the
    // last page of entry 59, making 56 lines.
    QList<SheetIndexEntry> shown = grouped.first(capacity - 1);
    shown.append({QStringLiteral("……"), grouped[capacity - 1].firstPage, grouped.last().lastPage});
    return shown;
}

void drawCover(QPainter& painter, PageTextWriter& text, const CoverContent& cover, const QRectF& area) {
    const double left = area.left() + mm(kPaddingMm);
    const double right = area.right() - mm(kPaddingMm);
    // A name of blanks only counts as none: the set's title then moves up into the title line and
    // the subtitle is left out.
    const QString name = cover.project.name.trimmed();
    // A long name shrinks from 26 pt down to 14 pt and is cut with an ellipsis only when it is
    // still too wide.
    const FittedText title =
        text.fit(name.isEmpty() ? kDrawingSetTitle : name, right - left, kTitleSizePt, kTitleMinSizePt);
    text.draw(title.text, QPointF(left, area.top() + mm(kTitleBaselineMm)), title.sizePt, Qt::AlignLeft);
    if (!name.isEmpty())
        text.draw(kDrawingSetTitle, QPointF(left, area.top() + mm(kSubtitleBaselineMm)), kSubtitleSizePt,
                  Qt::AlignLeft, sheet::kMutedInk);
    // Pairs with the restore at the end, so the pens set here, in drawFieldRows and in drawIndex
    // do not carry over to what the caller draws next.
    painter.save();
    painter.setPen(QPen(Qt::black, 0.8));
    painter.drawLine(QPointF(left, area.top() + mm(kRuleMm)), QPointF(right, area.top() + mm(kRuleMm)));

    const ProjectInfo& project = cover.project;
    const QList<StatRow> fields = {
        {QStringLiteral("项目名称"), project.name, {}}, {QStringLiteral("客户"), project.customer, {}},
        {QStringLiteral("设计"), project.designer, {}}, {QStringLiteral("版本"), project.revision, {}},
        {QStringLiteral("日期"), cover.date, {}},
    };
    const double sectionTop = area.top() + mm(kSectionTopMm);
    // The bottom of this section places the next heading, so the project fields must be drawn
    // before the figures.
    const double fieldsBottom =
        drawFieldRows(painter, text, QStringLiteral("项目信息"), fields, left, sectionTop, mm(kLeftColumnMm));
    drawFieldRows(painter, text, QStringLiteral("主要参数"), cover.figures, left,
                  fieldsBottom + mm(kSectionGapMm), mm(kLeftColumnMm));
    // The index shares its heading's baseline with the project section, the same kSectionTopMm
    // that indexRowsPerColumn counts from; moving one without the other breaks the row count.
    drawIndex(painter, text, cover.index, area.left() + mm(kIndexLeftMm), sectionTop,
              right - area.left() - mm(kIndexLeftMm));
    painter.restore();
}

}  // namespace pavexa
