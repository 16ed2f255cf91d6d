#include "app/drawing/export/drawing_set_tables.h"

namespace pavexa {

QList<DocTable> drawingSetTables(const DrawingState& state) {
    Q_UNUSED(state);
    // The bill of materials and the steel cut list plug in here, in that order.
    return {};
}

}  // namespace pavexa
