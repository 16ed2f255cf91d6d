#pragma once

#include "app/drawing/model/drawing_doc.h"
#include "app/drawing/model/model.h"

namespace pavexa {

// The data connection diagram: the module grid, every receiving card's block outlined and
// numbered in cabling order, each port's chain as one coloured serpentine line with an arrow at
// its start and its label, and the counts under the grid. Cells never shrink below a size at
// which a card's number and its port's label fit, so a large screen makes a large page, as the
// power diagram does; labels that still do not fit are set smaller, shortened or left out.
// Throws Failure like computeDataPlan.
DrawDoc renderDataPlan(const DrawModel& model);

}  // namespace pavexa
