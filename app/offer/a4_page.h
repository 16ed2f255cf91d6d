#pragma once

#include <QPainter>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include "app/drawing/export/page_text.h"

namespace pavexa {

// The pages of the documents a customer gets (quotation, proposal): A4 portrait, in points,
// y downwards from the top left, with a running head and the page number at the foot.
namespace a4 {

// 210 × 297 mm.
QSizeF pageSize();
// Inside the margins, between the running head and the foot.
QRectF content();

// The running head (`head`, left; `side`, right, muted) above a thin rule, and
// "第 n 页 / 共 N 页" centred at the foot.
void drawFrame(PageTextWriter& text, QPainter& painter, const QString& head, const QString& side, int page,
               int pageCount);

}  // namespace a4

}  // namespace pavexa
