/*
 * Replays a drawing's operations on a page painter. paintDocInto works out the target rectangle,
 * moves the origin to its corner and hands each operation to a PdfOpWriter, which multiplies
 * document coordinates by a single scale and turns them into lines, rectangles, paths and text.
 * Texts are positioned by a character count, not by font metrics, so the size given to the
 * estimate has to be the size drawn. A colour that cannot be parsed becomes a Failure that passes
 * through paintDocInto, which restores the painter on the way.
 */
#include "app/drawing/export/pdf_doc_painter.h"

#include <QPainterPath>

#include <algorithm>
#include <stdexcept>

#include "app/core/failure.h"
#include "app/drawing/export/pdf_document.h"

namespace pavexa {

namespace {

constexpr double kCharacterWidth = 0.55;  // of the font size, per character
// Dashes are fixed on paper whatever the page scale.
constexpr double kPdfDashOnPt = 5;
constexpr double kPdfDashOffPt = 4;

// Draws each operation with the painter in points, y downwards from the document's top left.
class PdfOpWriter final : public DrawOpVisitor {
  public:
    PdfOpWriter(QPainter& painter, double scale, const QString& fontFamily, double minTextPt)
        : painter_(painter), k_(scale), minTextPt_(minTextPt), font_(pdfTextFont(fontFamily)) {}

    void visit(const LineOp& op) override {
        strokeLine(op.x1, op.y1, op.x2, op.y2, op.color, op.strokeWidth, op.dashed);
    }

    void visit(const RectOp& op) override {
        const QRectF rect(op.x * k_, op.y * k_, op.w * k_, op.h * k_);
        // The fill goes first, as the outline is centred on the edge and its inner half would be
        // covered otherwise.
        if (op.fill) painter_.fillRect(rect, color(*op.fill));
        painter_.setPen(pen(op.color, op.strokeWidth));
        painter_.setBrush(Qt::NoBrush);
        painter_.drawRect(rect);
    }

    void visit(const TextOp& op) override {
        // The minimum applies after scaling: size 10 at scale 0.5 with a minimum of 6 gives 6, not
        // 5. The raised size also feeds the estimate, so the anchor still holds.
        const double size = std::max(op.size * k_, minTextPt_);
        // Parsed before save(): a throw after it would leave one saved state too many for the
        // single restore in paintDocInto.
        const QColor textColor = color(op.color);
        painter_.save();
        painter_.translate(estimatedTextStart(op.x * k_, size, op.text, op.anchor), op.y * k_);
        // The font is set at 100 pixels, so a 9 point text is scaled by 0.09. The translation
        // comes first and therefore stays in points.
        painter_.scale(size / kPdfFontSetSize, size / kPdfFontSetSize);
        painter_.setFont(font_);
        painter_.setPen(textColor);
        painter_.drawText(QPointF(0, 0), op.text);
        painter_.restore();
    }

    void visit(const ArrowOp& op) override {
        strokeLine(op.x1, op.y1, op.x2, op.y2, kArrowColor, kArrowStrokeWidth, false);
        // A unit step from the first end towards the second; the other head gets it negated, so
        // both are inset into the shaft.
        const double dx = op.vertical ? 0 : (op.x2 >= op.x1 ? 1 : -1);
        const double dy = op.vertical ? (op.y2 >= op.y1 ? 1 : -1) : 0;
        triangle(op.x1, op.y1, dx, dy);
        triangle(op.x2, op.y2, -dx, -dy);
    }

  private:
    static QColor color(const QString& text) {
        try {
            return hexColor(text).toRgb();
        } catch (const std::invalid_argument&) {
            throw Failure(QStringLiteral("图纸中的颜色无效：%1").arg(text));
        }
    }

    QPen pen(const QString& colorText, double width) const {
        QPen pen(color(colorText), width * k_);
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
        return pen;
    }

    void strokeLine(double x1, double y1, double x2, double y2, const QString& colorText, double width,
                    bool dashed) {
        QPen linePen = pen(colorText, width);
        if (dashed) {
            // Qt measures dashes in pen widths (a zero width counts as one).
            const double unit = linePen.widthF() > 0 ? linePen.widthF() : 1;
            // A pen 2 points wide gets the pattern 2.5 and 2, which comes out as 5 and 4 points.
            linePen.setDashPattern({kPdfDashOnPt / unit, kPdfDashOffPt / unit});
        }
        painter_.setPen(linePen);
        painter_.drawLine(QPointF(x1 * k_, y1 * k_), QPointF(x2 * k_, y2 * k_));
    }

    void triangle(double x, double y, double dx, double dy) {
        QPainterPath head;
        head.moveTo((x + kArrowTipInset * dx) * k_, (y + kArrowTipInset * dy) * k_);
        // (-dy, dx) is at right angles to the direction, so the two base corners lie
        // kArrowHalfBase to either side of the axis.
        head.lineTo((x + kArrowBaseInset * dx - kArrowHalfBase * dy) * k_,
                    (y + kArrowBaseInset * dy + kArrowHalfBase * dx) * k_);
        head.lineTo((x + kArrowBaseInset * dx + kArrowHalfBase * dy) * k_,
                    (y + kArrowBaseInset * dy - kArrowHalfBase * dx) * k_);
        head.closeSubpath();
        painter_.fillPath(head, color(kArrowColor));
    }

    QPainter& painter_;
    double k_;
    double minTextPt_;
    QFont font_;
};

}  // namespace

qsizetype estimatedCharacterCount(const QString& text) {
    qsizetype count = 0;
    // A pair advances i twice but count once; a lone surrogate still counts as one.
    for (qsizetype i = 0; i < text.size(); ++i, ++count)
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
    return count;
}

double estimatedTextStart(double xPt, double sizePt, const QString& text, const QString& anchor) {
    // Four characters at 10 points count as 22 points wide: anchored at 100, the text starts at 78
    // for "end" and at 89 when centred.
    const double width = sizePt * estimatedCharacterCount(text) * kCharacterWidth;
    if (anchor == QLatin1String("start")) return xPt;
    if (anchor == QLatin1String("end")) return xPt - width;
    return xPt - width / 2;
}

QRectF fittedRect(const QSizeF& size, const QRectF& box) {
    // The tighter side decides: 200 × 100 in a box of 100 × 100 takes 0.5 and becomes 100 × 50.
    // Both sides of `size` are divisors and must not be zero.
    const double scale = std::min(box.width() / size.width(), box.height() / size.height());
    QRectF fitted(0, 0, size.width() * scale, size.height() * scale);
    fitted.moveCenter(box.center());
    return fitted;
}

QRectF paintDocInto(QPainter& painter, const DrawDoc& doc, const QRectF& box, const QString& fontFamily,
                    double minTextPt) {
    const QRectF target = fittedRect(QSizeF(doc.width(), doc.height()), box);
    painter.save();
    painter.translate(target.topLeft());
    PdfOpWriter writer(painter, target.width() / doc.width(), fontFamily, minTextPt);
    try {
        for (const auto& op : doc.ops())
            op->accept(writer);
    } catch (...) {
        painter.restore();
        throw;
    }
    painter.restore();
    return target;
}

}  // namespace pavexa
