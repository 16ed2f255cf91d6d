#pragma once

#include <QList>

#include "app/drawing/documents/doc_table.h"
#include "app/drawing/model/model.h"

namespace pavexa {

// The tables the drawing set carries after the views: the model's bill of materials and steel cut
// list. One that cannot be made for the inputs (a bad spare rate, power inputs that cannot be
// planned) is a one-cell table saying why. The window's button and `pavexa draw --set` both take
// them from here, so the two sets never differ.
QList<DocTable> drawingSetTables(const DrawModel& model);

}  // namespace pavexa
