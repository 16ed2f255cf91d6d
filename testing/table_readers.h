#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QList>
#include <QString>
#include <QStringList>

// Reads the table files we write with real readers, as a user's spreadsheet program would:
// Python's openpyxl for XLSX and Python's csv module for CSV.
namespace pavexa::test {

// The workbook as openpyxl sees it: an array of sheets, each {"name", "freeze" (the frozen
// corner, "A2"), "widths" ({"A": 14, ...}), "paper" (9 for A4), "fitWidth" and "fitHeight" (pages
// the print is fitted to, 0 for any; fitWidth 0 and fitHeight -1 when not fitted), "printTitles"
// (the rows repeated on every page, "$3:$3"), "rows"}, every row an array of cells {"value" (number,
// text or null), "number" (stored as a number), "bold", "format" (the number format)}. An empty
// array when openpyxl cannot read the bytes; its complaint goes to `error`.
QJsonArray readXlsx(const QByteArray& xlsx, QString* error = nullptr);

// The records of a CSV file read as UTF-8 (a byte-order mark dropped) by Python's csv module in
// strict mode; nothing when it refuses the bytes, its complaint going to `error`.
QList<QStringList> readCsv(const QByteArray& csv, QString* error = nullptr);

}  // namespace pavexa::test
