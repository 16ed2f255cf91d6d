/*
 * Turns the project details and date into five label and value rows. A blank field keeps its row
 * with an empty value, and an invalid date gives an empty text.
 */
#include "app/drawing/documents/document_header.h"

namespace pavexa {

QList<QList<DocCell>> documentHeaderRows(const DocumentHeader& header) {
    const ProjectInfo& p = header.project;
    return {{DocCell::of(QStringLiteral("项目名称")), DocCell::of(p.name)},
            {DocCell::of(QStringLiteral("客户")), DocCell::of(p.customer)},
            {DocCell::of(QStringLiteral("设计")), DocCell::of(p.designer)},
            {DocCell::of(QStringLiteral("版本")), DocCell::of(p.revision)},
            {DocCell::of(QStringLiteral("日期")), DocCell::of(header.date.toString(Qt::ISODate))}};
}

}  // namespace pavexa
