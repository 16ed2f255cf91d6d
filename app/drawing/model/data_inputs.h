#pragma once

#include <QString>

#include "app/drawing/model/model.h"

namespace pavexa {

// The first range message of the data and mains inputs, or an empty text when they are all in
// range. Checked after the structure's own checks, in the order of the form.
QString validateDataInputs(const DrawParams& params);

}  // namespace pavexa
