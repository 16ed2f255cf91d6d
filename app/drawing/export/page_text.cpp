/*
 * Sizes and places text on a page with one font that stays at kPdfFontSetSize; measured widths and
 * the painter are scaled from it to the size asked for. drawInCell calls fit first and passes the
 * text and size it returns to draw, so measuring and painting agree.
 */
#include "app/drawing/export/page_text.h"

#include <cmath>

#include "app/drawing/export/pdf_document.h"

namespace pavexa {

namespace {

constexpr double kFitStepPt = 0.25;

}  // namespace

PageTextWriter::PageTextWriter(QPainter& painter, const QString& fontFamily)
    : painter_(painter), font_(pdfTextFont(fontFamily)), metrics_(font_) {}

double PageTextWriter::width(const QString& text, double sizePt) const {
    return metrics_.horizontalAdvance(text) * sizePt / kPdfFontSetSize;
}

FittedText PageTextWriter::fit(const QString& text, double room, double sizePt, double minSizePt) const {
    if (room <= 0) return {QString(), sizePt};
    // Widths scale with the size, so the largest size that fits follows from the width at one.
    const double widthAtOne = width(text, 1);
    if (widthAtOne * sizePt <= room) return {text, sizePt};
    // Rounded down to a quarter point so the text still fits: with room 50 and a width of 4.8 at
    // one, 50 / 4.8 = 10.41 becomes 10.25. Text of zero width has returned above, so this never
    // divides by zero.
    const double fitting = std::floor(room / widthAtOne / kFitStepPt) * kFitStepPt;
    if (fitting >= minSizePt) return {text, fitting};
    // The metrics measure at the set size, so the room is scaled up to match.
    const double roomAtSetSize = room * kPdfFontSetSize / minSizePt;
    return {metrics_.elidedText(text, Qt::ElideRight, roomAtSetSize), minSizePt};
}

void PageTextWriter::draw(const QString& text, const QPointF& baseline, double sizePt, Qt::Alignment align,
                          const QColor& color) {
    if (text.isEmpty()) return;
    double x = baseline.x();
    if (align & Qt::AlignHCenter) x -= width(text, sizePt) / 2;
    if (align & Qt::AlignRight) x -= width(text, sizePt);
    painter_.save();
    // Moved before scaling, so x and the baseline stay in page units.
    painter_.translate(x, baseline.y());
    painter_.scale(sizePt / kPdfFontSetSize, sizePt / kPdfFontSetSize);
    painter_.setFont(font_);
    painter_.setPen(color);
    painter_.drawText(QPointF(0, 0), text);
    painter_.restore();
}

void PageTextWriter::drawInCell(const QString& text, const QRectF& cell, double sizePt, double minSizePt,
                                double padding, Qt::Alignment align, const QColor& color) {
    const FittedText fitted = fit(text, cell.width() - 2 * padding, sizePt, minSizePt);
    // Digits and Chinese characters alike look centred when the cap height is.
    const double baseline = cell.center().y() + metrics_.capHeight() * fitted.sizePt / kPdfFontSetSize / 2;
    double x = cell.left() + padding;
    if (align & Qt::AlignHCenter) x = cell.center().x();
    if (align & Qt::AlignRight) x = cell.right() - padding;
    draw(fitted.text, QPointF(x, baseline), fitted.sizePt, align, color);
}

}  // namespace pavexa
