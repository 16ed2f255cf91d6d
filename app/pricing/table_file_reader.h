#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace pavexa {

// The cells of the first sheet of an XLSX workbook or of a CSV file (UTF-8, a byte-order mark
// dropped), by the path's extension, as texts row by row; a number reads as its shortest text,
// an empty row as an empty list. The workbook is unzipped by readZipMembers and its XML read with
// QXmlStreamReader. Throws Failure::file when the file cannot be read, Failure::badInput when it
// is no workbook or CSV, is over 10 MB, or has another extension.
QList<QStringList> readTableFileRows(const QString& path);

}  // namespace pavexa
