#pragma once

#include <QString>

#include "app/drawing/model/draw_view.h"
#include "app/drawing/model/drawing_doc.h"
#include "app/drawing/model/model.h"

namespace pavexa {

// The structure views of a model, each a new document:
// combined: the module arrangement and the steel structure side by side, 1600 units wide;
// steel: the steel tubes and the outer frame alone, 820 wide;
// plan: the screen from above, renderPlan's;
// any other (modules): the module arrangement with the wrap alone, 820 wide.
// The larger outer side of the structure is drawn 500 units long; the page is that height plus
// room for the header, dimensions and footer, at least 540. The power view is renderPower's.
DrawDoc renderDrawing(const DrawModel& model, ViewId view);

}  // namespace pavexa
