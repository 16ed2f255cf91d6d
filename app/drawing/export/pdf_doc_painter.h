#pragma once

#include <QPainter>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include "app/drawing/model/drawing_doc.h"

namespace pavexa {

// Texts are not laid out in the PDF: each is placed by an estimate of its width, 0.55 of the
// font size per character, counting characters as code points (a surrogate pair is one).
qsizetype estimatedCharacterCount(const QString& text);

// Left end, in points, of a text of `sizePt` anchored ("start", "end", else centred) at `xPt`.
double estimatedTextStart(double xPt, double sizePt, const QString& text, const QString& anchor);

// The largest rectangle of the proportions of `size` inside `box`, centred in it.
QRectF fittedRect(const QSizeF& size, const QRectF& box);

// Draws `doc` into fittedRect(its size, `box`) on a PDF page: coordinates, stroke widths and
// text sizes scale alike, dashes stay 5 points on and 4 off, texts are set in `fontFamily` and
// placed by the estimate. `box` is in the painter's units (points, y downwards). Nothing is
// clipped: the caller clips when operations must not leave the box. Texts that would come out
// smaller than `minTextPt` are set at that size, so a large view scaled onto a sheet keeps its
// labels legible on paper. Answers the rectangle the document fills; leaves the painter's state
// as it found it. Throws Failure on a bad colour.
QRectF paintDocInto(QPainter& painter, const DrawDoc& doc, const QRectF& box, const QString& fontFamily,
                    double minTextPt = 0);

}  // namespace pavexa
