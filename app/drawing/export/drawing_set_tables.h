#pragma once

#include <QList>

#include "app/drawing/documents/doc_table.h"
#include "app/drawing/model/form.h"

namespace pavexa {

// The tables the drawing set carries after the views, for the form as it stands: the bill of
// materials and the steel cut list. One that cannot be made for the inputs (a bad spare rate,
// power inputs that cannot be planned) is a one-cell table saying why. The window's button and
// `pavexa draw --set` both take them from here, so the two sets never differ. Throws Failure when
// the form's structure is invalid, as computeModel does.
QList<DocTable> drawingSetTables(const DrawingState& state);

}  // namespace pavexa
