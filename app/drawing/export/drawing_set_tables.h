#pragma once

#include <QList>

#include "app/drawing/documents/doc_table.h"
#include "app/drawing/model/form.h"

namespace pavexa {

// The tables the drawing set carries after the views, for the form as it stands. The window's
// button and `pavexa draw --set` both take them from here, so the two sets never differ.
QList<DocTable> drawingSetTables(const DrawingState& state);

}  // namespace pavexa
