#pragma once

#include <QString>

#include "app/drawing/model/model.h"

namespace pavexa {

// The first message that applies to the inputs of the bill of materials and the cut list (spare
// rate, stock bar length, kerf), or an empty text when they are valid. The drawings never look
// at these inputs, so they are checked only when the documents are made.
QString validateDocumentInputs(const DrawParams& params);

}  // namespace pavexa
