#include "app/drawing/export/drawing_set_tables.h"

#include <functional>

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

}  // namespace

QList<DocTable> drawingSetTables(const DrawModel& model) {
    return {tableOrReason(kBomLabel, [&] { return bomTable(model); }),
            tableOrReason(kCutListLabel, [&] { return cutListTable(model); })};
}

}  // namespace pavexa
