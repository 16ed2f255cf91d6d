/*
 * Implements grid offsets that remember insertion order, numbered default screens, copies of the
 * scene records and the parsing of hexadecimal colours. GridOffsets keeps its nodes in a list for
 * order and in a hash for lookup; each change updates both, so they name the same nodes.
 * Scene::copy() relies on ScreenConfig::copy(), which rebuilds the offsets through insert().
 */
#include "app/effect/scene/model.h"

namespace pavexa {

QString gridNodeText(GridNode node) {
    return QString::number(node.col) + QLatin1Char(',') + QString::number(node.row);
}

std::optional<QPointF> GridOffsets::value(GridNode node) const {
    const auto found = values_.constFind(node);
    if (found == values_.constEnd()) return std::nullopt;
    return *found;
}

void GridOffsets::insert(GridNode node, QPointF offset) {
    // Tested before the hash is changed; afterwards every node would look known and never reach
    // the list.
    if (!values_.contains(node)) nodes_.append(node);
    values_.insert(node, offset);
}

void GridOffsets::remove(GridNode node) {
    if (values_.remove(node) > 0) nodes_.removeOne(node);
}

void GridOffsets::clear() {
    nodes_.clear();
    values_.clear();
}

bool GridOffsets::operator==(const GridOffsets& other) const {
    // Order counts: the same offsets inserted in another order compare unequal.
    return nodes_ == other.nodes_ && values_ == other.values_;
}

QString tooManyScreensText() {
    return QStringLiteral("最多只能有 %1 个屏体").arg(kMaxScreens);
}

ScreenConfig ScreenConfig::create(int n) {
    ScreenConfig screen;
    screen.id = n;
    screen.name = QStringLiteral("屏体 ") + QString::number(n);
    // Each number steps the screen right and down: 1 starts at (410, 340), 3 at (510, 410), and 0
    // at the default (360, 305).
    screen.x = 410 + 50.0 * (n - 1);
    screen.y = 340 + 35.0 * (n - 1);
    return screen;
}

// Qt's containers detach on write, so a member-wise copy already shares nothing that either
// side could change under the other; the explicit detach makes that independent of how the
// copy is used afterwards.
ScreenConfig ScreenConfig::copy() const {
    ScreenConfig result = *this;
    result.gridOffsets = GridOffsets();
    // Following nodes() preserves the order, and each listed node has a value to dereference.
    for (const GridNode node : gridOffsets.nodes())
        result.gridOffsets.insert(node, *gridOffsets.value(node));
    return result;
}

SceneAnnotation SceneAnnotation::copy() const {
    return *this;
}

Scene Scene::copy() const {
    Scene result = *this;
    result.screens.clear();
    result.screens.reserve(screens.size());
    for (const ScreenConfig& screen : screens)
        result.screens.append(screen.copy());
    result.annotations.clear();
    result.annotations.reserve(annotations.size());
    for (const SceneAnnotation& annotation : annotations)
        result.annotations.append(annotation.copy());
    return result;
}

QColor colorFromHex(const QString& text) {
    QString digits = text;
    const qsizetype hash = digits.indexOf(QLatin1Char('#'));
    if (hash >= 0) digits.remove(hash, 1);
    // Six digits get an opaque alpha. For eight, the FF00 prefix lies above the low 32 bits kept
    // below, so 80112233 keeps its alpha of 80.
    const QString full = digits.size() == 6 ? QStringLiteral("FF") + digits : QStringLiteral("FF00") + digits;
    bool ok = false;
    const qulonglong value = full.toULongLong(&ok, 16);
    // Empty text needs its own test, since the prefix alone parses as a valid number.
    if (!ok || digits.isEmpty() || digits.startsWith(QLatin1Char('-')) || digits.startsWith(QLatin1Char('+')))
        return {};
    return QColor::fromRgba(static_cast<QRgb>(value & 0xffffffffULL));
}

}  // namespace pavexa
