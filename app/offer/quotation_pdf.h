#pragma once

#include <QByteArray>
#include <QPainter>
#include <QRectF>
#include <QString>

#include <functional>

#include "app/core/fonts.h"
#include "app/drawing/export/page_text.h"
#include "app/pricing/quotation.h"

namespace pavexa {

// How far the quotation's pages went: the quotation PDF stops here, the proposal goes on.
struct QuotationPages {
    int count = 0;
};

// Draws the quotation onto pages of A4 portrait from the current one: on the first its title and
// header block (at `top` of the content, so a proposal can put a heading above), the table with
// its column headers repeated on every page, then the totals, 大写 and the terms on the last.
// `newPage` ends a page and starts the next. Answers the number of pages drawn.
int drawQuotationPages(QPainter& painter, PageTextWriter& text, const Quotation& quotation, double top,
                       const std::function<void()>& newPage);

// How many pages drawQuotationPages takes from `top` of the first.
int quotationPageCount(const Quotation& quotation, double top);

// The quotation as a PDF for the customer: A4 portrait, the same content as the "报价单" sheet
// (never the costing), "第 n 页 / 共 N 页" at the foot, the bundled font embedded, texts as
// text. Throws Failure as PdfDocument does.
QByteArray quotationPdf(const Quotation& quotation, const QString& fontResource = kUiFontResource);

}  // namespace pavexa
