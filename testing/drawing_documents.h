#pragma once

#include <QList>
#include <QString>

#include <functional>

#include "app/drawing/model/drawing_doc.h"
#include "app/drawing/model/model.h"

namespace pavexa::test {

// The operations of one kind in a document, in order.
template <typename Op>
QList<const Op*> opsOf(const DrawDoc& doc) {
    QList<const Op*> found;
    for (const auto& op : doc.ops())
        if (const auto* typed = dynamic_cast<const Op*>(op.get())) found.append(typed);
    return found;
}
// The pointers live only as long as the document.
template <typename Op>
QList<const Op*> opsOf(DrawDoc&& temporary) = delete;

// The contents of every text of the document, in order.
QStringList textsOf(const DrawDoc& doc);

// Compares `actual` with the committed file tests/drawing/model/expected/<name>. On a difference it
// writes the actual text next to the build's tests as actual/<name> for review; with
// PAVEXA_UPDATE_EXPECTED=1 it rewrites the expected file instead. Returns an empty text when
// equal, else a description of the difference.
QString compareWithExpected(const QString& name, const QString& actual);

// Renders an SVG file with rsvg-convert at the given width; the decoded picture, or a null
// image when the reader failed (its error output goes to `error`).
QImage renderWithRsvg(const QByteArray& svg, int width, QString* error = nullptr);

// The model of the default parameters after `change`.
inline DrawModel modelWith(const std::function<void(DrawParams&)>& change = {}) {
    DrawParams params;
    if (change) change(params);
    return computeModel(params);
}

}  // namespace pavexa::test
