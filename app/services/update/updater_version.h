#pragma once

#include <QString>

#include <array>
#include <cstdint>

namespace pavexa {

// The three numbers of a release version. Build metadata ("+7") and pre-release tags ("-beta")
// are cut off, missing or unreadable pieces count as 0, and pieces after the third are ignored,
// so "1.4" reads as 1.4.0 and "v1.4.0" as 0.4.0.
std::array<std::int64_t, 3> parseVersion(const QString& text);

// Positive when `a` is newer than `b`, 0 when they are equal, negative when `a` is older.
std::int64_t compareVersion(const QString& a, const QString& b);

}  // namespace pavexa
