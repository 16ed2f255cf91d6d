#pragma once

#include <QList>
#include <QString>

#include <optional>

#include "app/core/number_text.h"

namespace pavexa {

// One cell of a document table: the text every output shows, and the number behind it when
// the cell is a quantity, so a spreadsheet stores a number rather than text.
struct DocCell {
    QString text;
    std::optional<double> number;
    bool money = false;  // an amount in yuan: a spreadsheet shows it in its money format

    static DocCell of(const QString& text) { return {text, std::nullopt}; }
    // `decimals` digits after the point in the text, rounded as the statistics round them; the
    // number keeps full precision.
    static DocCell of(double value, int decimals = 0) { return {fixedDecimals(value, decimals), value}; }

    bool operator==(const DocCell&) const = default;
};

struct DocColumn {
    QString header;
    int widthChars = 10;   // width hint in characters (a Chinese character counts as two)
    bool numeric = false;  // right-aligned in the PDF

    bool operator==(const DocColumn&) const = default;
};

// A table of the project documents (bill of materials, cut list), written alike to CSV, XLSX
// and the pages of the drawing set.
struct DocTable {
    QString title;  // the sheet name in a workbook, the page heading in the drawing set
    QList<DocColumn> columns;
    QList<QList<DocCell>> rows;  // every row has one cell per column
    // Rows above the column headers (who and when: "项目名称", the name) and below the body (the
    // totals), each of any length, its first cell a label. The drawing set has its own title
    // block, so it shows only the totals.
    QList<QList<DocCell>> header;
    QList<QList<DocCell>> footer;

    bool operator==(const DocTable&) const = default;
};

}  // namespace pavexa
