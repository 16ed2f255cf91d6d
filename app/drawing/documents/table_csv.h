#pragma once

#include <QByteArray>
#include <QList>

#include "app/drawing/documents/doc_table.h"

namespace pavexa {

// The tables as one CSV file (RFC 4180): UTF-8 with a byte-order mark, so spreadsheet programs
// show the Chinese, CRLF line ends, a field quoted (its quotes doubled) when it holds a comma, a
// quote, CR or LF. Each table is its title on a line of its own, the header and the rows; an
// empty line separates the tables. Cells are written as their text.
QByteArray csvBytes(const QList<DocTable>& tables);

}  // namespace pavexa
