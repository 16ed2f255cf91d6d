#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "app/drawing/documents/doc_table.h"

namespace pavexa {

// The kinds of file the document tables are written as, by extension: a workbook first.
inline const QStringList kTableFileExtensions = {QStringLiteral("xlsx"), QStringLiteral("csv")};

// Whether `path` ends in one of kTableFileExtensions, in any case.
bool isTableFile(const QString& path);

// The content of a table file of `path`'s extension: an XLSX workbook or a CSV text. Throws
// Failure ("文件名应以 .xlsx 或 .csv 结尾") for any other path, or as xlsxBytes does.
QByteArray tableFileBytes(const QList<DocTable>& tables, const QString& path);

}  // namespace pavexa
