/*
 * Turns a drawing into the bytes of a one-page PDF. pdfPageFor derives the paper size and the
 * scale, writePdf checks the scale, opens a PdfDocument of that size and paints the drawing into
 * it, and renderPdf runs the same work in the background.
 */
#include "app/drawing/export/pdf_export.h"

#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>

#include "app/drawing/export/pdf_doc_painter.h"
#include "app/drawing/export/pdf_document.h"

namespace pavexa {

namespace {

constexpr double kA3LongSideMm = 420;
constexpr double kMinimumSideMm = 60;
constexpr double kPointsPerMm = 72 / 25.4;

}  // namespace

PdfPage pdfPageFor(double docWidth, double docHeight) {
    PdfPage page;
    const double longer = std::max(docWidth, docHeight);
    // A document of 1000 × 100 gives 420 × 42 mm, and its height is then raised to 60.
    page.widthMm = std::max(kMinimumSideMm, docWidth * kA3LongSideMm / longer);
    page.heightMm = std::max(kMinimumSideMm, docHeight * kA3LongSideMm / longer);
    page.widthPt = page.widthMm * kPointsPerMm;
    page.heightPt = page.heightMm * kPointsPerMm;
    page.scale = page.widthPt / docWidth;
    return page;
}

QByteArray writePdf(const DrawDoc& doc, const QString& fontResource) {
    const PdfPage page = pdfPageFor(doc.width(), doc.height());
    // A width of zero makes the scale infinite and a negative one makes it negative; both stop
    // here, before a PDF is started.
    if (!std::isfinite(page.scale) || page.scale <= 0) throw Failure(QStringLiteral("图纸尺寸无效"));
    PdfDocument pdf(QSizeF(page.widthPt, page.heightPt), fontResource);
    // From the top left at the page's scale; a side raised to the minimum stays blank below or right.
    paintDocInto(pdf.painter(), doc, QRectF(0, 0, page.widthPt, doc.height() * page.scale), pdf.fontFamily());
    return pdf.finish();
}

QFuture<QByteArray> renderPdf(const DrawDoc& doc) {
    // The lambda holds its own copy of `doc`, so the caller's may go before the task runs.
    return QtConcurrent::run([doc] { return writePdf(doc); });
}

}  // namespace pavexa
