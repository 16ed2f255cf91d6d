#pragma once

#include <QByteArray>
#include <QFuture>
#include <QString>

#include "app/core/fonts.h"
#include "app/drawing/model/drawing_doc.h"

namespace pavexa {

// The paper page of a document: the longer side 420 mm (the long side of A3), neither side
// below 60 mm, and `scale` points per document unit.
struct PdfPage {
    double widthMm = 0;
    double heightMm = 0;
    double widthPt = 0;
    double heightPt = 0;
    double scale = 0;  // k
};

PdfPage pdfPageFor(double docWidth, double docHeight);

// The document as a one-page vector PDF, with the font at `fontResource` embedded for every
// text. Blocking; throws Failure when the font cannot be read or the writer fails.
QByteArray writePdf(const DrawDoc& doc, const QString& fontResource = kUiFontResource);

// writePdf on a worker thread; the result throws Failure on failure.
QFuture<QByteArray> renderPdf(const DrawDoc& doc);

}  // namespace pavexa
