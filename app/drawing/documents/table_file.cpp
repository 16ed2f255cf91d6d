/*
 * Compares a path's lower-cased suffix with the table formats and hands the tables to the matching
 * writer; the path only selects the format, and nothing is written to it here.
 */
#include "app/drawing/documents/table_file.h"

#include <QFileInfo>

#include "app/core/failure.h"
#include "app/drawing/documents/table_csv.h"
#include "app/drawing/documents/table_xlsx.h"

namespace pavexa {

bool isTableFile(const QString& path) {
    return kTableFileExtensions.contains(QFileInfo(path).suffix().toLower());
}

QByteArray tableFileBytes(const QList<DocTable>& tables, const QString& path) {
    const QString extension = QFileInfo(path).suffix().toLower();
    if (extension == u"xlsx") return xlsxBytes(tables);
    if (extension == u"csv") return csvBytes(tables);
    throw Failure::badInput(QStringLiteral("文件名应以 .xlsx 或 .csv 结尾"));
}

}  // namespace pavexa
