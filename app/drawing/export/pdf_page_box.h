#pragma once

#include <QByteArray>

#include <optional>

namespace pavexa {

// QPdfWriter keeps page sizes in whole points, but a drawing's page is an exact fraction of A3
// (420 × 159.05 mm is 1190.55 × 450.85 points). This rewrites the page boxes of a finished
// file to `widthPt` × `heightPt` and shifts the cross-reference table to match. Answers nothing
// when the file is not laid out as expected (no page box, no classic cross-reference table).
std::optional<QByteArray> withExactPageBox(const QByteArray& pdf, double widthPt, double heightPt);

}  // namespace pavexa
