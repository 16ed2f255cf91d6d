#include "app/services/update/updater_version.h"

#include <QStringList>

namespace pavexa {

namespace {

// A piece counts only when it is a plain decimal number that fits; anything else is 0.
std::int64_t readPiece(const QString& piece) {
    const QString digits = piece.trimmed();
    if (digits.isEmpty()) return 0;
    for (QChar c : digits) {
        if (c < u'0' || c > u'9') return 0;
    }
    bool ok = false;
    const qlonglong value = digits.toLongLong(&ok);
    return ok ? value : 0;
}

}  // namespace

std::array<std::int64_t, 3> parseVersion(const QString& text) {
    const QString core = text.section(u'+', 0, 0).section(u'-', 0, 0);
    const QStringList pieces = core.split(u'.');
    std::array<std::int64_t, 3> numbers{0, 0, 0};
    for (qsizetype i = 0; i < pieces.size() && i < 3; ++i)
        numbers[i] = readPiece(pieces[i]);
    return numbers;
}

std::int64_t compareVersion(const QString& a, const QString& b) {
    const auto left = parseVersion(a);
    const auto right = parseVersion(b);
    // Both sides are non-negative, so the difference cannot overflow.
    for (int i = 0; i < 3; ++i) {
        if (left[i] != right[i]) return left[i] - right[i];
    }
    return 0;
}

}  // namespace pavexa
