#include "app/drawing/export/drawing_set_tables.h"

#include <functional>
#include <utility>

#include "app/core/failure.h"
#include "app/drawing/documents/bom_tables.h"

namespace pavexa {

namespace {

// A table that cannot be made for the form's inputs keeps its sheet, which says why, as a view
// that cannot be drawn does: the numbering and the index stay the same.
DocTable tableOrReason(const QString& title, const std::function<DocTable()>& make) {
    try {
        return make();
    } catch (const Failure& failure) {
        return {title, {{QStringLiteral("此表无法生成"), 80, false}}, {{DocCell::of(failure.message())}}};
    }
}

// The sheets of the set have a title block of their own, so they take the totals as the last rows
// and leave the header block out.
DocTable withTotalsAsRows(DocTable table) {
    for (QList<DocCell> row : std::as_const(table.footer)) {
        row.resize(table.columns.size());
        table.rows.append(row);
    }
    table.footer.clear();
    table.header.clear();
    return table;
}

}  // namespace

QList<DocTable> drawingSetTables(const DrawModel& model) {
    return {tableOrReason(kBomLabel, [&] { return withTotalsAsRows(bomTable(model)); }),
            tableOrReason(kCutListLabel, [&] { return withTotalsAsRows(cutListTable(model)); })};
}

}  // namespace pavexa
