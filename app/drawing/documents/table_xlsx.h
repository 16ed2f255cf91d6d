#pragma once

#include <QByteArray>
#include <QList>

#include "app/drawing/documents/doc_table.h"

namespace pavexa {

// The tables as an XLSX workbook, one sheet per table named by its title: the header block
// first (then a blank row), the column headers bold, frozen and repeated on every printed page,
// the body, and after a blank row the footer (labels of header and footer bold); printed on A4
// fitted to the page's width. The columns as wide as their hints, a cell with a number stored as that number
// shown with as many decimals as its text (an amount of money in the currency format), any other cell as its text.
// Made through libxlsxwriter in a temporary folder; throws Failure ("无法生成 XLSX 表格（…）") when that
// fails.
QByteArray xlsxBytes(const QList<DocTable>& tables);

}  // namespace pavexa
