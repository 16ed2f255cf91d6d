#include "app/drawing/model/plan_diagram.h"

#include <QRectF>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/core/number_text.h"
#include "app/drawing/model/curved_steel.h"
#include "app/drawing/model/diagram_style.h"

namespace pavexa {

namespace {

using namespace diagram;

constexpr double kPageWidth = 820;
constexpr double kAreaTop = 130;  // where the part of the screen farthest from the audience is drawn
constexpr double kAreaWidth = 640;
constexpr double kAreaHeight = 380;
constexpr double kMinPageHeight = 540;
constexpr double kBelowArea = 170;  // room for the dimensions, the audience label and the footer
// The centre is drawn when it lies at most this many chords from the chord; farther away it
// would shrink the screen to a line.
constexpr double kCentreReach = 1.2;
constexpr int kArcSteps = 8;          // pieces of a rolled tube drawn per module column
constexpr double kMinTubeMark = 3;    // units, the smallest vertical tube drawn
constexpr double kAngleMark = 46;     // units, the radius of the central angle's mark
constexpr double kDimensionGap = 36;  // units between the chord and its dimension line

// How far the horizontal tubes' front and back lie behind the module faces.
double tubeFront(const DrawModel& m) {
    return m.params.moduleDepth;
}
double tubeBack(const DrawModel& m) {
    return m.params.moduleDepth + m.params.tubeH;
}

bool centreShown(const ArcGeometry& arc) {
    return arc.curved() && std::abs(arc.centre().y()) <= kCentreReach * std::max(arc.chord, arc.depth);
}

// Every point the view draws at scale: the faces' joints, the back of the tubes, the centre.
QRectF planBounds(const DrawModel& m) {
    const ArcGeometry& arc = m.arc;
    QPointF low = arc.joint(0);
    QPointF high = low;
    const auto add = [&](QPointF p) {
        low = {std::min(low.x(), p.x()), std::min(low.y(), p.y())};
        high = {std::max(high.x(), p.x()), std::max(high.y(), p.y())};
    };
    for (int i = 0; i <= arc.columns * kArcSteps; ++i) {
        const double index = double(i) / kArcSteps;
        add(arc.joint(index));
        add(arc.joint(index, tubeBack(m)));
    }
    add({0, 0});
    if (centreShown(arc)) add(arc.centre());
    return QRectF(low, high);
}

class PlanDiagram {
  public:
    explicit PlanDiagram(const DrawModel& model)
        : m_(model), arc_(model.arc), at_(planLayout(model)), bounds_(planBounds(model)) {
        const QPointF farthest = at_.page({0, bounds_.bottom()});
        const QPointF nearest = at_.page({0, bounds_.top()});
        areaBottom_ = std::max(farthest.y(), nearest.y());
        pageHeight_ = std::max(kMinPageHeight, areaBottom_ + kBelowArea);
    }

    DrawDoc render() {
        header();
        if (arc_.curved()) line(arc_.joint(0), arc_.joint(arc_.columns), kWrapGrey, true);
        tubes();
        for (int i = 0; i < arc_.columns; ++i)
            line(arc_.joint(i), arc_.joint(i + 1), kRed, false, 2);
        if (arc_.curved())
            curvedDimensions();
        else
            flatDimensions();
        text(kPageWidth / 2, areaBottom_ + 92, QStringLiteral("观众侧"), 13, kSummaryGrey);
        footer();
        return DrawDoc(kPageWidth, pageHeight_, std::move(ops_));
    }

  private:
    void line(QPointF from, QPointF to, const QString& color, bool dashed = false, double width = 0.9) {
        const QPointF a = at_.page(from);
        const QPointF b = at_.page(to);
        pageLine(a, b, color, dashed, width);
    }

    void pageLine(QPointF a, QPointF b, const QString& color, bool dashed = false, double width = 0.9) {
        ops_.push_back(std::make_unique<LineOp>(a.x(), a.y(), b.x(), b.y(), width, color, dashed));
    }

    void text(double x, double y, const QString& content, double size = 12, const QString& color = kGreen,
              const QString& anchor = QStringLiteral("middle")) {
        ops_.push_back(std::make_unique<TextOp>(x, y, size, content, color, anchor));
    }

    void header() {
        const DrawParams& p = m_.params;
        if (arc_.curved()) {
            text(kPageWidth / 2, 34,
                 QStringLiteral("俯视图 · ") + arcBendText(arc_.bend) + QStringLiteral(" · 每列夹角 ") +
                     fixedDecimals(arc_.angleDeg, 2) + QStringLiteral("° · 弧形半径 ") +
                     fixedDecimals(arc_.radius, 1) + QStringLiteral("mm"),
                 14);
            text(kPageWidth / 2, 58,
                 QStringLiteral("弦长 ") + fixedDecimals(arc_.chord, 1) + QStringLiteral("mm　 拱高 ") +
                     fixedDecimals(arc_.depth, 1) + QStringLiteral("mm　 圆心角 ") +
                     fixedDecimals(arc_.centralAngleDeg, 2) + QStringLiteral("°　 展开宽度 ") +
                     fmt(arc_.unrolled) + QStringLiteral("mm　 横管") +
                     (p.arcTubes == 1 ? QStringLiteral("弯弧") : QStringLiteral("折线分段")),
                 12);
            return;
        }
        text(kPageWidth / 2, 34, QStringLiteral("俯视图 · 平面屏"), 14);
        text(kPageWidth / 2, 58,
             QStringLiteral("宽度 ") + fmt(m_.width) + QStringLiteral("mm　 模组厚度 ") + fmt(p.moduleDepth) +
                 QStringLiteral("mm　 横管 ") + fmt(p.tubeW) + u'×' + fmt(p.tubeH) + QStringLiteral("mm"),
             12);
    }

    // The horizontal tubes' front and back lines behind the modules, rolled along the arc or
    // straight between the vertical tubes, and the vertical tubes on them.
    void tubes() {
        const QList<double> stations = tubeStations();
        for (double behind : {tubeFront(m_), tubeBack(m_)}) {
            if (m_.params.arcTubes == 1 && arc_.curved()) {
                for (int i = 0; i < arc_.columns * kArcSteps; ++i)
                    line(arc_.joint(double(i) / kArcSteps, behind),
                         arc_.joint(double(i + 1) / kArcSteps, behind), kTubeGrey);
            } else {
                for (qsizetype i = 0; i + 1 < stations.size(); ++i)
                    line(onTubeLine(stations[i], behind), onTubeLine(stations[i + 1], behind), kTubeGrey);
            }
        }
        const double w = std::max(kMinTubeMark, m_.params.tubeW * at_.scale);
        const double h = std::max(kMinTubeMark, m_.params.tubeH * at_.scale);
        for (double centre : verticalTubeCentres(m_.width, m_.vtubes, m_.params.tubeW)) {
            const QPointF c = at_.page(onTubeLine(centre, (tubeFront(m_) + tubeBack(m_)) / 2));
            ops_.push_back(
                std::make_unique<RectOp>(c.x() - w / 2, c.y() - h / 2, w, h, 0.9, kTubeGrey, kTubeGrey));
        }
    }

    QList<double> tubeStations() const {
        return horizontalTubeStations(m_.width, m_.vtubes, m_.params.tubeW);
    }

    QPointF onTubeLine(double unrolled, double behind) const {
        return arc_.joint(unrolled / arc_.columnWidth, behind);
    }

    void curvedDimensions() {
        const QPointF left = at_.page(arc_.joint(0));
        const QPointF right = at_.page(arc_.joint(arc_.columns));
        // The chord is measured on the side away from the bulge.
        const bool below = arc_.bend == ArcBend::Concave;
        const double y = left.y() + (below ? kDimensionGap : -kDimensionGap);
        pageLine(left, {left.x(), y + (below ? 5 : -5)}, kGreen);
        pageLine(right, {right.x(), y + (below ? 5 : -5)}, kGreen);
        ops_.push_back(std::make_unique<ArrowOp>(left.x(), y, right.x(), y, 0.9, kGreen, false));
        text((left.x() + right.x()) / 2, y - 6, QStringLiteral("弦长 ") + fixedDecimals(arc_.chord, 1));

        const QPointF middle = at_.page(arc_.joint(arc_.columns / 2.0));
        const QPointF onChord = at_.page({0, 0});
        ops_.push_back(
            std::make_unique<ArrowOp>(middle.x(), onChord.y(), middle.x(), middle.y(), 0.9, kGreen, true));
        text(middle.x() + 8, (onChord.y() + middle.y()) / 2 + 4,
             QStringLiteral("拱高 ") + fixedDecimals(arc_.depth, 1), 12, kGreen, QStringLiteral("start"));

        const QString radius = QStringLiteral("R ") + fixedDecimals(arc_.radius, 1);
        if (!centreShown(arc_)) {
            // Toward the far centre, as far as the view reaches.
            const QPointF centre = arc_.centre();
            for (QPointF end : {arc_.joint(0), arc_.joint(arc_.columns)}) {
                const QPointF toward = end + (centre - end) * (kCentreReach * arc_.chord / arc_.radius);
                line(end, toward, kCentreLine, true);
            }
            text(right.x(), right.y() + (below ? 1 : -1) * (kDimensionGap + 24),
                 radius + QStringLiteral("（圆心在图外）"), 12, kGreen, QStringLiteral("end"));
            return;
        }
        const QPointF centre = at_.page(arc_.centre());
        pageLine(centre, left, kCentreLine, true);
        pageLine(centre, right, kCentreLine, true);
        pageLine(centre - QPointF(6, 0), centre + QPointF(6, 0), kGreen);
        pageLine(centre - QPointF(0, 6), centre + QPointF(0, 6), kGreen);
        text((centre.x() + right.x()) / 2 + 6, (centre.y() + right.y()) / 2, radius, 12, kGreen,
             QStringLiteral("start"));
        angleMark(centre, left, middle);
    }

    // An arc around the centre from one end's radius to the other's through the middle of the
    // screen, with the angle beside it.
    void angleMark(QPointF centre, QPointF left, QPointF middle) {
        const auto direction = [&](QPointF p) { return std::atan2(p.y() - centre.y(), p.x() - centre.x()); };
        const double from = direction(left);
        const double towardMiddle = direction(middle);
        const double turn = arc_.centralAngleDeg * std::numbers::pi / 180;
        // The page turns one way or the other by the bend; the mark passes the screen's middle.
        const double sweep =
            std::abs(std::remainder(from + turn / 2 - towardMiddle, 2 * std::numbers::pi)) < 1e-6 ? turn
                                                                                                  : -turn;
        const double r = std::min(kAngleMark, 0.5 * arc_.radius * at_.scale);
        const auto at = [&](double t, double radius) {
            const double a = from + sweep * t;
            return centre + QPointF(std::cos(a), std::sin(a)) * radius;
        };
        constexpr int kSteps = 24;
        for (int i = 0; i < kSteps; ++i)
            pageLine(at(double(i) / kSteps, r), at(double(i + 1) / kSteps, r), kGreen);
        const QPointF label = at(0.5, r + 16);
        text(label.x(), label.y() + 4,
             QStringLiteral("圆心角 ") + fixedDecimals(arc_.centralAngleDeg, 2) + u'°');
    }

    // A flat band: its width and the depth from the faces to the tubes' back.
    void flatDimensions() {
        const QPointF left = at_.page(arc_.joint(0));
        const QPointF right = at_.page(arc_.joint(arc_.columns));
        const double y = left.y() + kDimensionGap;
        ops_.push_back(std::make_unique<ArrowOp>(left.x(), y, right.x(), y, 0.9, kGreen, false));
        text((left.x() + right.x()) / 2, y - 6, QStringLiteral("宽度 ") + fmt(m_.width));
        const QPointF back = at_.page(arc_.joint(arc_.columns, tubeBack(m_)));
        const double x = right.x() + 24;
        pageLine(right, {x + 5, right.y()}, kGreen);
        pageLine(back, {x + 5, back.y()}, kGreen);
        ops_.push_back(std::make_unique<ArrowOp>(x, back.y(), x, right.y(), 0.9, kGreen, true));
        text(x + 8, (back.y() + right.y()) / 2 + 4, QStringLiteral("深度 ") + fmt(tubeBack(m_)), 12, kGreen,
             QStringLiteral("start"));
    }

    void footer() {
        const double q = pageHeight_;
        pageLine({40, q - 46}, {kPageWidth - 40, q - 46}, kFooterRule);
        text(42, q - 24, kFooterNote, 11, kFooterText, QStringLiteral("start"));
        text(kPageWidth - 42, q - 24, QStringLiteral("俯视图"), 11, kFooterText, QStringLiteral("end"));
    }

    const DrawModel& m_;
    const ArcGeometry& arc_;
    const PlanLayout at_;
    const QRectF bounds_;
    double areaBottom_ = 0;
    double pageHeight_ = 0;
    DrawDoc::Ops ops_;
};

}  // namespace

PlanLayout planLayout(const DrawModel& model) {
    const QRectF bounds = planBounds(model);
    PlanLayout layout;
    layout.scale =
        std::min(kAreaWidth / std::max(bounds.width(), 1.0), kAreaHeight / std::max(bounds.height(), 1.0));
    // The bounds' largest y (farthest from the audience) at the top of the area, centred across.
    layout.origin = {kPageWidth / 2 - bounds.center().x() * layout.scale,
                     kAreaTop + bounds.bottom() * layout.scale};
    return layout;
}

DrawDoc renderPlan(const DrawModel& model) {
    return PlanDiagram(model).render();
}

}  // namespace pavexa
