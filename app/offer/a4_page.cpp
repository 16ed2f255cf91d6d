/*
 * Fixes the geometry of an A4 page and draws what surrounds its content. Both functions derive
 * positions from the same margins and bands, so the frame stays clear of the content rectangle.
 */
#include "app/offer/a4_page.h"

#include <QPen>

#include "app/drawing/export/title_block.h"

namespace pavexa::a4 {

namespace {

constexpr double kMarginMm = 15;
constexpr double kHeadBandMm = 10;  // the running head and its rule
constexpr double kFootBandMm = 10;
constexpr double kHeadSizePt = 9;

}  // namespace

QSizeF pageSize() {
    return {sheet::mm(210), sheet::mm(297)};
}

// In millimetres the rectangle starts at (15, 25) and measures 180 × 247, since 25 go to margin
// and band above and 25 below.
QRectF content() {
    const QSizeF page = pageSize();
    const double top = sheet::mm(kMarginMm + kHeadBandMm);
    return {sheet::mm(kMarginMm), top, page.width() - 2 * sheet::mm(kMarginMm),
            page.height() - top - sheet::mm(kMarginMm + kFootBandMm)};
}

void drawFrame(PageTextWriter& text, QPainter& painter, const QString& head, const QString& side, int page,
               int pageCount) {
    const QSizeF size = pageSize();
    const double left = sheet::mm(kMarginMm);
    const double right = size.width() - sheet::mm(kMarginMm);
    // The rule lies at 15 + 10 − 3 = 22 mm, which leaves 3 mm above the content.
    const double rule = sheet::mm(kMarginMm + kHeadBandMm - 3);
    // The side text is measured first; the head is fitted to what remains, less a 6 mm gap.
    const double sideWidth = text.width(side, kHeadSizePt);
    const FittedText fitted = text.fit(head, right - left - sideWidth - sheet::mm(6), kHeadSizePt, 7);
    text.draw(fitted.text, QPointF(left, rule - sheet::mm(2)), fitted.sizePt, Qt::AlignLeft);
    text.draw(side, QPointF(right, rule - sheet::mm(2)), kHeadSizePt, Qt::AlignRight, sheet::kMutedInk);
    // Saved and restored so the thin muted pen does not carry over to the caller's drawing.
    painter.save();
    painter.setPen(QPen(sheet::kMutedInk, 0.5));
    painter.drawLine(QPointF(left, rule), QPointF(right, rule));
    painter.restore();
    text.draw(QStringLiteral("第 %1 页 / 共 %2 页").arg(page).arg(pageCount),
              QPointF(size.width() / 2, size.height() - sheet::mm(kMarginMm)), kHeadSizePt, Qt::AlignHCenter,
              sheet::kMutedInk);
}

}  // namespace pavexa::a4
