#pragma once

#include <QList>

#include <optional>

#include "app/drawing/documents/doc_table.h"
#include "app/drawing/documents/document_header.h"
#include "app/drawing/model/model.h"

namespace pavexa {

// What the bill of materials is called: its table's title and its proposed file name
// (exportBaseName).
inline const QString kBomLabel = QStringLiteral("物料清单");
// The title of the cut list's table.
inline const QString kCutListLabel = QStringLiteral("钢管下料单");

// "物料清单": the header block when given, one row per line of the bill of materials, with the
// columns 名称, 规格, 数量, 单位, 备品, 合计, 备注, and the totals under them. Throws Failure as
// billOfMaterials does.
DocTable bomTable(const DrawModel& model, const std::optional<DocumentHeader>& header = {});

// "钢管下料单": per section the pieces (length, count, "需拼接" where a piece is longer than a bar
// yields), the bars by cutting pattern with their offcut, and the bars to buy with the waste.
// Throws Failure as computeCutList does.
DocTable cutListTable(const DrawModel& model, const std::optional<DocumentHeader>& header = {});

// Both, in that order, each under the header block of `project` on `date`: the tables of a bill
// of materials file.
QList<DocTable> bomTables(const DrawModel& model, const ProjectInfo& project = {},
                          const QDate& date = QDate::currentDate());

}  // namespace pavexa
