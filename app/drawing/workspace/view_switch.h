#pragma once

#include <QString>

#include "app/drawing/model/form.h"

namespace pavexa {

// Shows another view: the zoom returns to fitting the whole drawing, the power view opens the
// power section and the data view the data section. The view is drawn from the current inputs,
// regenerating first when they changed since the last generation; when that is refused, the
// last model is drawn in the new view under the refusal. When only the drawing fails (invalid
// power inputs), the model is kept for the statistics while the preview shows the failure.
void switchView(DrawingState& state, ViewId view);

}  // namespace pavexa
