/*
 * Draws the module arrangement and the steel structure of a model as a list of drawing operations.
 * One scale, taken from the larger outer side, converts millimetres to document units for
 * everything drawn to size, while margins, text sizes and dimension offsets are fixed in units. A
 * StructureDiagram lives for one rendering: render() appends the header, one or two panels and the
 * footer in painting order, then moves the collected operations into the document.
 */
#include "app/drawing/model/diagrams.h"

#include <algorithm>

#include "app/core/number_text.h"
#include "app/drawing/model/diagram_style.h"
#include "app/drawing/model/plan_diagram.h"

namespace pavexa {

namespace {

using namespace diagram;

constexpr double kLargerOuterSide = 500;  // units the larger outer side is drawn
constexpr double kOuterTop = 210;         // y of the structure's outer top edge
constexpr double kFirstOuterLeft = 120;   // x of the first panel's outer left edge
// Distance between the two panels of the combined view. A wrap outline 500 units wide runs from x
// 120 to 620 with its outer height dimension at 722, and the second outline starts at 900.
constexpr double kSecondPanelOffset = 780;
constexpr double kMinimumSpanWidth = 35;  // narrower spans get only the first and last dimension

// Appends the operations of one structure view, in drawing order.
class StructureDiagram {
  public:
    // The initialisers build on each other: the scale gives the display size and the wrap, and
    // these give the page height. They run in the order the fields are declared. With a drawn
    // outer height of 300 the page is 630 high; at 200 the sum is 530 and the minimum of 540
    // applies.
    StructureDiagram(const DrawModel& model, ViewId view)
        : m_(model),
          p_(model.params),
          view_(view),
          s_(kLargerOuterSide / std::max(model.outerW, model.outerH)),
          wd_(model.width * s_),
          hd_(model.height * s_),
          f_(p_.gap * s_),
          pageWidth_(view == ViewId::combined ? 1600 : 820),
          pageHeight_(std::max(hd_ + 2 * f_ + 330, 540.0)) {}

    DrawDoc render() {
        header();
        // Panels are placed by the display area's left edge. Adding the wrap here puts the outer
        // edge, ox - f_, at exactly 120.
        const double o = f_ + kFirstOuterLeft;
        if (view_ == ViewId::combined) {
            panel(o, false);
            panel(o + kSecondPanelOffset, true);
        } else {
            panel(o, view_ == ViewId::steel);
        }
        footer();
        // The operations are moved out, so an instance can render once.
        return DrawDoc(pageWidth_, pageHeight_, std::move(ops_));
    }

  private:
    void line(double x1, double y1, double x2, double y2, const QString& color = kGreen,
              bool dashed = false) {
        ops_.push_back(std::make_unique<LineOp>(x1, y1, x2, y2, 0.9, color, dashed));
    }

    void rect(double x, double y, double w, double h, const QString& color) {
        ops_.push_back(std::make_unique<RectOp>(x, y, w, h, 1.1, color));
    }

    void text(double x, double y, const QString& content, double size = 12, const QString& color = kGreen,
              const QString& anchor = QStringLiteral("middle")) {
        ops_.push_back(std::make_unique<TextOp>(x, y, size, content, color, anchor));
    }

    // Measures x1..x2 of an edge at yFrom with the dimension line at yDim above it.
    void horizontal(double x1, double x2, double yFrom, double yDim, const QString& label, double size = 13) {
        // The extension lines start on the measured edge and run 5 units past the dimension line.
        // They assume yDim lies above yFrom.
        line(x1, yFrom, x1, yDim - 5);
        line(x2, yFrom, x2, yDim - 5);
        ops_.push_back(std::make_unique<ArrowOp>(x1, yDim, x2, yDim, 0.9, kGreen, false));
        text((x1 + x2) / 2, yDim - 8, label, size);
    }

    // Measures y1..y2 of an edge at xFrom with the dimension line at xDim, labelled on its
    // right, or on its left when `left`.
    void vertical(double y1, double y2, double xFrom, double xDim, const QString& label, bool left = false) {
        // Sign of the 5-unit overshoot: the extension lines pass the dimension line on the side
        // away from the measured edge.
        const double k = left ? -5 : 5;
        line(xFrom, y1, xDim + k, y1);
        line(xFrom, y2, xDim + k, y2);
        ops_.push_back(std::make_unique<ArrowOp>(xDim, y1, xDim, y2, 0.9, kGreen, true));
        const double labelY = (y1 + y2) / 2 + 4;
        if (left)
            text(xDim - 9, labelY, label, 12, kGreen, QStringLiteral("end"));
        else
            text(xDim + 9, labelY, label, 12, kGreen, QStringLiteral("start"));
    }

    void header() {
        QString first =
            QStringLiteral("整屏尺寸 ") + fmt(m_.width) + u'×' + fmt(m_.height) + QStringLiteral("mm");
        first += QStringLiteral("　 分辨率 ") + m_.resolution;
        first += QStringLiteral("　 理论用钢量 ") + fixedDecimals(m_.totalWeight, 1) + QStringLiteral("kg");
        text(pageWidth_ / 2, 34, first, 14);

        const QString second = QStringLiteral("结构管 ") + fixedDecimals(m_.tubeLength, 2) +
                               QStringLiteral("m / ") + fixedDecimals(m_.tubeWeight, 1) +
                               QStringLiteral("kg　 包边框 ") + fixedDecimals(m_.frameLength, 2) +
                               QStringLiteral("m / ") + fixedDecimals(m_.frameWeight, 1) +
                               QStringLiteral("kg　 ") +
                               (m_.embedded ? QStringLiteral("内嵌式（无外框）") : QStringLiteral("外框式"));
        text(pageWidth_ / 2, 58, second, 12);
    }

    // ox is the left edge of the display area, not of the wrap. The wrap's outer top edge stays at
    // kOuterTop, so the display area moves down as the wrap grows.
    void panel(double ox, bool steel) {
        const double top = kOuterTop + f_;
        const double right = ox + wd_;
        const double bottom = top + hd_;

        QString title = steel ? QStringLiteral("LED 钢结构示意图") : QStringLiteral("LED 模组排列图");
        if (p_.portrait) title += QStringLiteral("（竖装）");
        // A curved screen is drawn unrolled: every column at its full width.
        if (m_.arc.curved()) title += QStringLiteral("（展开图）");
        text(ox + wd_ / 2, 112, title, 17, steel ? kTubeGrey : kRed);

        if (steel)
            steelContent(ox, top, right, bottom);
        else
            moduleContent(ox, top, right, bottom);

        // Display dimensions sit nearer the drawing (y 174) and outer ones further out (y 140), so
        // their lines and labels do not run into each other.
        horizontal(ox, right, top, 174, fmt(m_.width));
        vertical(top, bottom, right, right + f_ + 34, fmt(m_.height));
        // An embedded structure has no outer frame in its steel view, so there is no outer edge to
        // measure there. The module view draws the wrap outline in either case.
        if (!steel || !m_.embedded) {
            horizontal(ox - f_, right + f_, kOuterTop, 140, fmt(m_.outerW));
            vertical(kOuterTop, bottom + f_, right + f_, right + f_ + 102, fmt(m_.outerH));
        }

        const QString summary =
            steel ? QStringLiteral("竖管 %1 根 / 横管 %2 根 · ").arg(m_.vtubes).arg(p_.htubes) +
                        fmt(p_.tubeW) + u'×' + fmt(p_.tubeH) + QStringLiteral("mm")
                  : QStringLiteral("%1 列 × %2 行 · 模组 ").arg(p_.cols).arg(p_.rows) + fmt(m_.moduleW) +
                        u'×' + fmt(m_.moduleH) + QStringLiteral("mm");
        text(ox + wd_ / 2, bottom + f_ + 34, summary, 12, kSummaryGrey);
    }

    void steelContent(double ox, double top, double right, double bottom) {
        const double g = p_.tubeW * s_;  // every tube shows its width
        const qint64 htubes = p_.htubes;
        for (qint64 i = 0; i < htubes; ++i) {
            // Spreads the tubes so that the first is flush with the top and the last with the
            // bottom: a height of 300 and a tube of 12 put three tubes at 0, 144 and 288. A single
            // tube is centred, which also avoids dividing by zero.
            const double yi = htubes == 1 ? (hd_ - g) / 2 : i * (hd_ - g) / (htubes - 1);
            rect(ox, top + yi, wd_, g, kTubeGrey);
        }
        const qint64 n = m_.vtubes;
        for (qint64 i = 0; i < n; ++i) {
            // Same spacing as the horizontal tubes, measured across the width.
            const double xi = n == 1 ? (wd_ - g) / 2 : i * (wd_ - g) / (n - 1);
            rect(ox + xi, top, g, hd_, kTubeGrey);
            line(ox + xi + g / 2, top, ox + xi + g / 2, top + hd_, kCentreLine, true);
        }
        if (!m_.embedded) {
            // The four bars lie inside the outer outline, so the bottom and right ones are moved
            // back by their own thickness t. They overlap at the corners.
            const double t = p_.frameW * s_;
            rect(ox - f_, kOuterTop, wd_ + 2 * f_, t, kRed);
            rect(ox - f_, bottom + f_ - t, wd_ + 2 * f_, t, kRed);
            rect(ox - f_, kOuterTop, t, hd_ + 2 * f_, kRed);
            rect(right + f_ - t, kOuterTop, t, hd_ + 2 * f_, kRed);
        }
        // A single tube has no span, and n - 1 would be a zero divisor below.
        if (n > 1) {
            // Measured on the nominal spacing; too narrow spans would print over each other.
            const double d = wd_ / (n - 1);
            const auto spanDimension = [&](qint64 i) {
                horizontal(ox + i * d, ox + (i + 1) * d, top, top - 19, fmt(m_.span), 10);
            };
            // At a width of 500, 15 tubes give spans of 35.7 and each is labelled; 16 tubes give
            // 33.3 and just the two end spans are.
            if (d >= kMinimumSpanWidth) {
                for (qint64 i = 0; i <= n - 2; ++i)
                    spanDimension(i);
            } else {
                spanDimension(0);
                // With two tubes the first span is also the last, so it is not drawn a second
                // time.
                if (n - 2 > 0) spanDimension(n - 2);
            }
        }
    }

    void moduleContent(double ox, double top, double right, double bottom) {
        rect(ox, top, wd_, hd_, kRed);
        // Starts at 1 because the rectangle above already draws the outer edges: 4 columns need 3
        // lines. Each position is computed from the index, so rounding errors do not add up across
        // a wide screen.
        for (qint64 i = 1; i < p_.cols; ++i) {
            const double x = ox + i * m_.moduleW * s_;
            line(x, top, x, bottom, kRed);
        }
        for (qint64 j = 1; j < p_.rows; ++j) {
            const double y = top + j * m_.moduleH * s_;
            line(ox, y, right, y, kRed);
        }
        rect(ox - f_, kOuterTop, wd_ + 2 * f_, hd_ + 2 * f_, kWrapGrey);
        // Four diagonals join the corners of the display area to those of the wrap outline.
        line(ox, top, ox - f_, top - f_, kWrapGrey);
        line(right, top, right + f_, top - f_, kWrapGrey);
        line(ox, bottom, ox - f_, bottom + f_, kWrapGrey);
        line(right, bottom, right + f_, bottom + f_, kWrapGrey);
        // One module stands for all of them, so just the top left one is dimensioned, its height
        // on the left where the screen's own height dimensions are not in the way.
        horizontal(ox, ox + m_.moduleW * s_, top, top - 23, fmt(m_.moduleW), 10);
        vertical(top, top + m_.moduleH * s_, ox, ox - f_ - 24, fmt(m_.moduleH), true);
    }

    void footer() {
        const double q = pageHeight_;
        line(40, q - 46, pageWidth_ - 40, q - 46, kFooterRule);
        text(42, q - 24, kFooterNote, 11, kFooterText, QStringLiteral("start"));
        const QString scope = view_ == ViewId::combined ? QStringLiteral("模组排列 / 钢结构")
                              : view_ == ViewId::steel  ? QStringLiteral("钢结构")
                                                        : QStringLiteral("模组排列");
        text(pageWidth_ - 42, q - 24, scope, 11, kFooterText, QStringLiteral("end"));
    }

    const DrawModel& m_;
    const DrawParams& p_;
    const ViewId view_;
    const double s_;   // document units per millimetre
    const double wd_;  // display area width and height, units
    const double hd_;
    const double f_;  // wrap, units
    const double pageWidth_;
    const double pageHeight_;
    DrawDoc::Ops ops_;
};

}  // namespace

// The plan view has its own renderer. The temporary diagram holds references to the model, which
// is fine because render() finishes within this expression and the document owns its operations.
DrawDoc renderDrawing(const DrawModel& model, ViewId view) {
    if (view == ViewId::plan) return renderPlan(model);
    return StructureDiagram(model, view).render();
}

}  // namespace pavexa
