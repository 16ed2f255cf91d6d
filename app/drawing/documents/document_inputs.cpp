#include "app/drawing/documents/document_inputs.h"

#include <cmath>

namespace pavexa {

namespace {

bool realIn(double x, double low, double high) {
    return std::isfinite(x) && x >= low && x <= high;
}

}  // namespace

QString validateDocumentInputs(const DrawParams& p) {
    if (!realIn(p.spareRate, 0, 100)) return QStringLiteral("备品率应为 0–100%。");
    // Shorter bars than this are offcuts, not stock; the kerf's limit keeps every bar longer
    // than the saw's cut.
    if (!realIn(p.stockLength, 500, 20000)) return QStringLiteral("原料管长应为 500–20000mm。");
    if (!realIn(p.kerf, 0, 20)) return QStringLiteral("锯口应为 0–20mm。");
    return {};
}

}  // namespace pavexa
