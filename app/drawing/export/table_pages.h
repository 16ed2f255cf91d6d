#pragma once

#include <QList>
#include <QPainter>
#include <QRectF>
#include <QString>

#include "app/drawing/documents/doc_table.h"
#include "app/drawing/export/page_text.h"

namespace pavexa {

// The rows of a table one sheet shows: [firstRow, firstRow + rowCount).
struct TablePage {
    qsizetype firstRow = 0;
    qsizetype rowCount = 0;

    bool operator==(const TablePage&) const = default;
};

// Column widths in points that fill `totalWidth`, in proportion to the columns' width hints
// (a hint below one character counts as one).
QList<double> tableColumnWidths(const QList<DocColumn>& columns, double totalWidth);

// How many body rows fit under the heading and the header row in `area` (at least one).
int tableRowsPerPage(const QRectF& area);

// The sheets of a table at `rowsPerPage` rows each; one sheet for a table without rows.
QList<TablePage> tablePages(qsizetype rowCount, int rowsPerPage);

// The title of sheet `index` (from 0) of `count` of a table: its own title when it takes one
// sheet, else the title followed by "（2/3）".
QString tablePageTitle(const QString& title, int index, int count);

// Draws one sheet of a table into `area`: the heading `title` with the range of rows shown, the
// header row (repeated on every sheet of the table), then the page's rows. Numeric columns are
// right-aligned, others left; a cell too long is set smaller, then cut short with "…".
void drawTablePage(QPainter& painter, PageTextWriter& text, const DocTable& table, const TablePage& page,
                   const QString& title, const QRectF& area);

}  // namespace pavexa
