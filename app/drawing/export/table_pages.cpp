/*
 * Divides a table into sheets and draws one sheet at a time. tableRowsPerPage works out the
 * capacity, tablePages cuts the rows into ranges, and drawTablePage draws one range: heading,
 * fills, rules and border, then the cell texts on top. Lengths are kept in millimetres and
 * converted with sheet::mm. The heading band and row height serve both the capacity and the
 * drawing, so the two stay in step when either constant changes.
 */
#include "app/drawing/export/table_pages.h"

#include <QPen>

#include <algorithm>
#include <cmath>

#include "app/drawing/export/title_block.h"

namespace pavexa {

namespace {

constexpr double kSidePaddingMm = 8;
constexpr double kHeadingBandMm = 20;  // from the top of the area to the table's top
constexpr double kHeadingBaselineMm = 13;
constexpr double kBottomPaddingMm = 6;
constexpr double kRowHeightMm = 7;

constexpr double kHeadingSizePt = 14;
constexpr double kRangeSizePt = 9;
constexpr double kCellSizePt = 10;
constexpr double kCellMinSizePt = 7;
constexpr double kCellPaddingPt = 4;
constexpr double kOuterLinePt = 0.8;
constexpr double kRuleLinePt = 0.3;

const QColor kStripeFill(0xF6, 0xF7, 0xF9);
const QColor kRuleColor(0x99, 0x99, 0x99);

// The table's own rectangle in `area`, of `rows` body rows plus the header.
QRectF tableRect(const QRectF& area, qsizetype rows) {
    // The height follows the rows, so a sheet with few rows gets a short table instead of one
    // stretched to the bottom.
    const double left = area.left() + sheet::mm(kSidePaddingMm);
    const double top = area.top() + sheet::mm(kHeadingBandMm);
    return {left, top, area.width() - 2 * sheet::mm(kSidePaddingMm),
            static_cast<double>(rows + 1) * sheet::mm(kRowHeightMm)};
}

void drawRow(PageTextWriter& text, const QList<DocColumn>& columns, const QList<double>& widths,
             const QList<QString>& cells, double left, double top, bool header) {
    // Cells are matched to columns by position: a short row leaves its last columns blank, and
    // cells beyond the columns are not drawn.
    double x = left;
    for (qsizetype c = 0; c < columns.size(); ++c) {
        const QRectF cell(x, top, widths[c], sheet::mm(kRowHeightMm));
        const Qt::Alignment align = header               ? Qt::AlignHCenter
                                    : columns[c].numeric ? Qt::AlignRight
                                                         : Qt::AlignLeft;
        if (c < cells.size())
            text.drawInCell(cells[c], cell, kCellSizePt, kCellMinSizePt, kCellPaddingPt, align);
        x += widths[c];
    }
}

}  // namespace

QList<double> tableColumnWidths(const QList<DocColumn>& columns, double totalWidth) {
    double hints = 0;
    // Summed with the same floor of one as the shares below, so the widths add up to totalWidth:
    // hints 10, 0 and 9 over 200 points give 100, 10 and 90.
    for (const DocColumn& column : columns)
        hints += std::max(1, column.widthChars);
    QList<double> widths;
    for (const DocColumn& column : columns)
        widths.append(totalWidth * std::max(1, column.widthChars) / hints);
    return widths;
}

int tableRowsPerPage(const QRectF& area) {
    // An area 259 mm high leaves 226 mm after the bands and the header row, which is 32 rows of 7
    // mm.
    const double room =
        area.height() - sheet::mm(kHeadingBandMm) - sheet::mm(kBottomPaddingMm) - sheet::mm(kRowHeightMm);
    return std::max(1, static_cast<int>(std::floor(room / sheet::mm(kRowHeightMm))));
}

QList<TablePage> tablePages(qsizetype rowCount, int rowsPerPage) {
    QList<TablePage> pages;
    // 70 rows at 32 per page give {0, 32}, {32, 32} and {64, 6}. rowsPerPage must be positive, or
    // `first` would not advance.
    for (qsizetype first = 0; first < rowCount; first += rowsPerPage)
        pages.append({first, std::min<qsizetype>(rowsPerPage, rowCount - first)});
    if (pages.isEmpty()) pages.append({0, 0});
    return pages;
}

QString tablePageTitle(const QString& title, int index, int count) {
    if (count <= 1) return title;
    // The title is joined on outside the pattern, so a "%1" within it is not taken for a
    // placeholder.
    return title + QStringLiteral("（%1/%2）").arg(index + 1).arg(count);
}

void drawTablePage(QPainter& painter, PageTextWriter& text, const DocTable& table, const TablePage& page,
                   const QString& title, const QRectF& area) {
    const QRectF box = tableRect(area, page.rowCount);
    const double rowHeight = sheet::mm(kRowHeightMm);
    const QList<double> widths = tableColumnWidths(table.columns, box.width());

    const double headingBaseline = area.top() + sheet::mm(kHeadingBaselineMm);
    // Shown counting from 1: firstRow 32 with 32 rows of 70 reads 33–64 of 70. An empty page has
    // its own wording, as it would read 1–0.
    const QString range = page.rowCount == 0 ? QStringLiteral("无内容")
                                             : QStringLiteral("第 %1–%2 行 / 共 %3 行")
                                                   .arg(page.firstRow + 1)
                                                   .arg(page.firstRow + page.rowCount)
                                                   .arg(table.rows.size());
    // The range is measured first; the heading gets the rest less a 10 mm gap and shrinks from 14
    // to 9 points before it is cut.
    const double rangeWidth = text.width(range, kRangeSizePt);
    const FittedText heading = text.fit(title, box.width() - rangeWidth - sheet::mm(10), kHeadingSizePt, 9);
    text.draw(heading.text, QPointF(box.left(), headingBaseline), heading.sizePt, Qt::AlignLeft);
    text.draw(range, QPointF(box.right(), headingBaseline), kRangeSizePt, Qt::AlignRight, sheet::kMutedInk);

    painter.save();
    painter.fillRect(QRectF(box.left(), box.top(), box.width(), rowHeight), sheet::kHeaderFill);
    // Body row r lies r + 1 row heights down, below the header. Stripes start at the second row of
    // each sheet, whatever its firstRow.
    for (qsizetype r = 1; r < page.rowCount; r += 2)
        painter.fillRect(QRectF(box.left(), box.top() + (r + 1) * rowHeight, box.width(), rowHeight),
                         kStripeFill);
    painter.setPen(QPen(kRuleColor, kRuleLinePt));
    // Runs from the header's lower edge to the top of the last row; the table's bottom edge is
    // left to the border.
    for (qsizetype r = 1; r < page.rowCount + 1; ++r) {
        const double y = box.top() + r * rowHeight;
        painter.drawLine(QPointF(box.left(), y), QPointF(box.right(), y));
    }
    double x = box.left();
    // Stops before the last column, whose right edge is the border.
    for (qsizetype c = 0; c + 1 < widths.size(); ++c) {
        x += widths[c];
        painter.drawLine(QPointF(x, box.top()), QPointF(x, box.bottom()));
    }
    // The heavy lines come after the thin rules so that they cover the rules' ends and the light
    // line under the header.
    painter.setPen(QPen(Qt::black, kOuterLinePt));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(box);
    painter.drawLine(QPointF(box.left(), box.top() + rowHeight), QPointF(box.right(), box.top() + rowHeight));
    painter.restore();

    QList<QString> headers;
    for (const DocColumn& column : table.columns)
        headers.append(column.header);
    // Texts are drawn after the fills, which would hide them otherwise.
    drawRow(text, table.columns, widths, headers, box.left(), box.top(), true);
    for (qsizetype r = 0; r < page.rowCount; ++r) {
        QList<QString> cells;
        // The range must lie within table.rows: firstRow + r is used as an index without a check.
        for (const DocCell& cell : table.rows[page.firstRow + r])
            cells.append(cell.text);
        drawRow(text, table.columns, widths, cells, box.left(), box.top() + (r + 1) * rowHeight, false);
    }
}

}  // namespace pavexa
