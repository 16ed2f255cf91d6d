#pragma once

#include <QDate>
#include <QList>

#include "app/drawing/documents/doc_table.h"
#include "app/drawing/model/project_info.h"

namespace pavexa {

// Who and when a document is for, from the project card: the block above a document's table, so
// a sheet printed alone still says which project it belongs to.
struct DocumentHeader {
    ProjectInfo project;
    QDate date;
};

// The block's rows, label then value: 项目名称, 客户, 设计, 版本, 日期 ("2026-12-17").
QList<QList<DocCell>> documentHeaderRows(const DocumentHeader& header);

}  // namespace pavexa
