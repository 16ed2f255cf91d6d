/*
 * Works out the plan geometry of a flat or curved screen and maps places on the unrolled screen to
 * plan points. arcGeometry checks the input and fills the result, whose methods then rely on those
 * fields without checking them again. Flat screens take their own branches, because an infinite
 * radius cannot go through the arc formulas.
 */
#include "app/drawing/model/arc_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "app/core/failure.h"

namespace pavexa {

namespace {

constexpr double kDegree = std::numbers::pi / 180;

[[noreturn]] void refuse(const QString& message, const QString& field) {
    throw Failure::badInput(message, field);
}

// A column is a chord, so half its width is the radius times the sine of half its angle. A width
// of 320 on a radius of 1000 gives 2 × asin(0.16), about 18.4°.
double angleFromRadius(double radius, double columnWidth) {
    return 2 * std::asin(columnWidth / (2 * radius)) / kDegree;
}

}  // namespace

ArcGeometry arcGeometry(const ArcInput& input) {
    // NaN <= 0 is false, so NaN is caught only by the isfinite test.
    if (!std::isfinite(input.columnWidth) || input.columnWidth <= 0)
        refuse(QStringLiteral("模组宽度应为正数"), QStringLiteral("mw"));
    if (input.columns <= 0) refuse(QStringLiteral("列数应为正整数"), QStringLiteral("cols"));
    ArcGeometry arc;
    arc.bend = input.bend;
    arc.columns = input.columns;
    arc.columnWidth = input.columnWidth;
    arc.unrolled = input.columns * input.columnWidth;
    if (input.bend != ArcBend::Flat) {
        if (input.radius) {
            if (!std::isfinite(*input.radius) || *input.radius <= 0)
                refuse(QStringLiteral("弧形半径应为正数"), QStringLiteral("arcRadius"));
            // Must come before angleFromRadius: a shorter radius would give asin an argument above
            // 1.
            if (2 * *input.radius < input.columnWidth)
                refuse(QStringLiteral("弧形半径不能小于半个模组宽度（%1 mm）")
                           .arg(QString::number(input.columnWidth / 2, 'f', 1)),
                       QStringLiteral("arcRadius"));
            arc.angleDeg = angleFromRadius(*input.radius, input.columnWidth);
            // A radius that stands for exactly the limit may come back from asin a hair above it;
            // the 1e-9 lets it pass.
            if (arc.angleDeg > kMaxArcColumnAngleDeg + 1e-9)
                refuse(
                    QStringLiteral("弧形半径至少为 %1 mm（每列夹角不超过 %2°）")
                        .arg(QString::number(
                            input.columnWidth / (2 * std::sin(kMaxArcColumnAngleDeg * kDegree / 2)), 'f', 1))
                        .arg(kMaxArcColumnAngleDeg),
                    QStringLiteral("arcRadius"));
        } else if (input.angleDeg) {
            arc.angleDeg = *input.angleDeg;
        }
        // With neither radius nor angle given, the angle is still 0 here, which passes and makes
        // the screen flat whatever its bend.
        if (!std::isfinite(arc.angleDeg) || arc.angleDeg < 0 || arc.angleDeg > kMaxArcColumnAngleDeg + 1e-9)
            refuse(QStringLiteral("每列夹角应在 0–%1° 之间").arg(kMaxArcColumnAngleDeg),
                   QStringLiteral("arcAngle"));
    }
    arc.centralAngleDeg = arc.columns * arc.angleDeg;
    if (arc.centralAngleDeg > kMaxArcTurnDeg + 1e-9)
        refuse(QStringLiteral("弧形总角度 %1° 超过 %2°，请减小每列夹角或列数")
                   .arg(QString::number(arc.centralAngleDeg, 'f', 2))
                   .arg(kMaxArcTurnDeg),
               QStringLiteral("arcAngle"));
    // A bend with an angle of 0 also ends here and keeps its bend, so curved(), not bend, tells
    // whether the arc formulas apply.
    if (!arc.curved()) {
        arc.bend = input.bend;
        arc.radius = std::numeric_limits<double>::infinity();
        arc.chord = arc.unrolled;
        arc.depth = 0;
        return arc;
    }
    // A given radius is kept as entered, not computed back from the angle. Ten columns of 500 mm
    // at 9° turn through 90°: radius about 3186, chord about 4506 and depth about 933, against
    // 5000 unrolled.
    arc.radius =
        input.radius ? *input.radius : input.columnWidth / (2 * std::sin(arc.angleDeg * kDegree / 2));
    const double half = arc.centralAngleDeg * kDegree / 2;
    arc.chord = 2 * arc.radius * std::sin(half);
    arc.depth = arc.radius * (1 - std::cos(half));
    return arc;
}

double ArcGeometry::radiusBehind(double behindFace) const {
    if (!curved()) return radius;
    return bend == ArcBend::Concave ? radius + behindFace : radius - behindFace;
}

QPointF ArcGeometry::centre() const {
    if (!curved()) return {0, 0};
    // Past a half turn the cosine is negative and the centre moves to the other side of the chord.
    const double half = centralAngleDeg * kDegree / 2;
    // The ends lie on y = 0, `radius` from the centre, which is on the audience's side of a
    // concave screen and behind a convex one.
    const double offset = radius * std::cos(half);
    return {0, bend == ArcBend::Concave ? -offset : offset};
}

QPointF ArcGeometry::joint(double index, double behindFace) const {
    if (!curved()) return {-unrolled / 2 + index * columnWidth, behindFace};
    // The angle is measured from the screen's middle: index 0 gives minus half the central angle,
    // index `columns` plus half. The sign below then puts the middle of a concave arc at +depth
    // and that of a convex one at -depth.
    const double phi = (-centralAngleDeg / 2 + index * angleDeg) * kDegree;
    const double r = radiusBehind(behindFace);
    const QPointF c = centre();
    const double sign = bend == ArcBend::Concave ? 1 : -1;
    return {c.x() + r * std::sin(phi), c.y() + sign * r * std::cos(phi)};
}

QPointF ArcGeometry::along(double unrolledMm, double behindFace) const {
    // Positions beyond an end are held at that end. With ten columns of 500, 1250 gives column
    // 2.5, halfway between joints 2 and 3; 5000 gives 10, where the index is held at 9 and the
    // fraction becomes 1, so no joint past the last is asked for.
    const double column = std::clamp(unrolledMm / columnWidth, 0.0, double(columns));
    const int index = std::min(int(column), columns - 1);
    const QPointF from = joint(index, behindFace);
    return from + (joint(index + 1, behindFace) - from) * (column - index);
}

QString arcBendText(ArcBend bend) {
    switch (bend) {
        case ArcBend::Concave:
            return QStringLiteral("内弧");
        case ArcBend::Convex:
            return QStringLiteral("外弧");
        case ArcBend::Flat:
            break;
    }
    return QStringLiteral("无");
}

}  // namespace pavexa
