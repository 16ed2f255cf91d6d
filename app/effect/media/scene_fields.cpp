/*
 * Looks for the first number outside its range in a field's value. The int, point, corner and grid
 * overloads all reduce to the double one, which makes the only comparison, and the last two extend
 * the field name on the way.
 */
#include "app/effect/media/scene_fields.h"

namespace pavexa {

std::optional<StrayNumber> strayNumber(const QString& field, double value, ValueRange range) {
    if (range.contains(value)) return std::nullopt;
    return StrayNumber{field, value, range};
}

std::optional<StrayNumber> strayNumber(const QString& field, int value, ValueRange range) {
    return strayNumber(field, double(value), range);
}

// x is tested before y, and both report the pair's own name.
std::optional<StrayNumber> strayNumber(const QString& field, QPointF value, ValueRange range) {
    if (auto stray = strayNumber(field, value.x(), range)) return stray;
    return strayNumber(field, value.y(), range);
}

std::optional<StrayNumber> strayNumber(const QString& field, const std::array<QPointF, 4>& value,
                                       ValueRange range) {
    for (int i = 0; i < 4; ++i)
        if (auto stray = strayNumber(field + QStringLiteral("[%1]").arg(i), value[i], range)) return stray;
    return std::nullopt;
}

std::optional<StrayNumber> strayNumber(const QString& field, const GridOffsets& value, ValueRange range) {
    // The nodes come from the same object, so each lookup is dereferenced untested.
    for (const GridNode node : value.nodes())
        if (auto stray = strayNumber(field + u'.' + gridNodeText(node), *value.value(node), range))
            return stray;
    return std::nullopt;
}

// The en dash stays distinct from a minus sign: -5 to 5 gives "-5–5".
QString rangeText(ValueRange range) {
    // Ten digits show every bound whole, where the default would write 1e+06.
    return QString::number(range.minimum, 'g', 10) + QStringLiteral("–") +
           QString::number(range.maximum, 'g', 10);
}

}  // namespace pavexa
