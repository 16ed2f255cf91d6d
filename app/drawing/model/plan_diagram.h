#pragma once

#include <QPointF>

#include "app/drawing/model/drawing_doc.h"
#include "app/drawing/model/model.h"

namespace pavexa {

// Where the plan view puts the screen: plan coordinates (mm, x along the chord from its middle,
// y away from the audience, as ArcGeometry's) to document units, the audience at the bottom.
struct PlanLayout {
    double scale = 1;  // document units per mm
    QPointF origin;    // the chord's middle on the page

    QPointF page(QPointF plan) const {
        return {origin.x() + plan.x() * scale, origin.y() - plan.y() * scale};
    }
};

PlanLayout planLayout(const DrawModel& model);

// The plan view "俯视图": the screen from above at scale, 820 units wide. Each module column is a
// chord of the arc; the tube line runs behind them (rolled or as straight pieces, as the form
// chooses) with the vertical tubes on it; the chord and the depth are dimensioned; the centre
// with the radius and the central angle are marked when the centre lies near enough to show,
// and the audience side is labelled. A flat screen is a straight band, the frame's depth
// dimensioned.
DrawDoc renderPlan(const DrawModel& model);

}  // namespace pavexa
