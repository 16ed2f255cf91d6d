#pragma once

#include <QPointF>
#include <QString>

#include <optional>

namespace pavexa {

// Which way a curved screen bends: inward (内弧, concave: the centre of the arc is on the
// audience's side) or outward (外弧, convex: the centre is behind the screen).
enum class ArcBend { Flat, Concave, Convex };

// What the user gives for a curved screen: the bend, the width of one column of flat modules (or
// cabinets), the number of columns, and either the angle between neighbouring columns or the
// radius of the module faces. The radius wins when both are given.
struct ArcInput {
    ArcBend bend = ArcBend::Flat;
    double columnWidth = 0;  // mm
    int columns = 0;
    std::optional<double> angleDeg;  // between neighbouring columns
    std::optional<double> radius;    // mm, of the module faces
};

inline constexpr double kMaxArcColumnAngleDeg = 45;
inline constexpr double kMaxArcTurnDeg = 360;

// A curved screen seen from above. Each column is a chord of the arc of radius `radius`; the
// whole screen turns through `centralAngleDeg`. A flat screen (no bend, or an angle of 0) has an
// infinite radius, a chord equal to the unrolled width and no depth.
struct ArcGeometry {
    ArcBend bend = ArcBend::Flat;
    int columns = 0;
    double columnWidth = 0;      // mm
    double angleDeg = 0;         // between neighbouring columns
    double radius = 0;           // mm, of the module faces; +infinity when flat
    double centralAngleDeg = 0;  // columns × angle
    double chord = 0;            // mm, the straight span from end to end
    double depth = 0;            // mm, the sagitta: how far the middle stands off the chord
    double unrolled = 0;         // mm, columns × column width

    bool curved() const { return bend != ArcBend::Flat && angleDeg > 0; }

    // The joint between columns `index` - 1 and `index` (0 and `columns` are the two ends) in plan
    // coordinates: x along the chord from its middle, y away from the audience, the chord on
    // y = 0. A concave screen's middle lies at y = depth, a convex one's at y = -depth.
    // `behindFace` mm behind the module faces (the steel's line) gives the same joint on the
    // arc of that line: radius + behindFace for a concave screen, radius - behindFace for a
    // convex one, at the same angle. A fractional index gives the point on the arc between.
    QPointF joint(double index, double behindFace = 0) const;
    // The point `unrolledMm` along the module faces from the left end (0..unrolled), carried
    // onto the chords of the line `behindFace` mm behind them: where a part laid out on the
    // unrolled screen stands on the curved one.
    QPointF along(double unrolledMm, double behindFace = 0) const;
    // The radius of the arc `behindFace` mm behind the module faces (see joint).
    double radiusBehind(double behindFace) const;
    // The centre of the arc in plan coordinates (only for a curved screen).
    QPointF centre() const;
};

// The geometry of `input`. Throws Failure (bad input, naming the limit in Chinese) for a column
// angle outside 0–45°, a total turn over 360°, a radius shorter than half a column, a column
// width or count that is not positive, or a number that is not finite.
ArcGeometry arcGeometry(const ArcInput& input);

// The Chinese name of a bend as the form and the statistics show it: "无", "内弧", "外弧".
QString arcBendText(ArcBend bend);

}  // namespace pavexa
