#pragma once

#include <QString>

#include <optional>

namespace pavexa {

// The export choices a user made last, each a choice's value as its select holds it: the effect
// tool's resolution ("1920"), video length ("15") and format ("mp4"), and the drawing's PNG size
// ("4800"). A choice never made, or one the file does not hold, is none: the program's default
// stays.
struct RememberedExports {
    std::optional<QString> resolution;
    std::optional<QString> duration;
    std::optional<QString> format;
    std::optional<QString> pngSize;

    bool operator==(const RememberedExports&) const = default;
};

// The file of the remembered export choices in the per-user data folder.
QString defaultRememberedExportsPath();

// Reads the choices; a missing file, or one that cannot be read, remembers nothing, since a
// forgotten choice only means the default again.
RememberedExports readRememberedExports(const QString& path = defaultRememberedExportsPath());

// Writes the choices atomically; answers why it failed, empty when written.
QString writeRememberedExports(const RememberedExports& choices,
                               const QString& path = defaultRememberedExportsPath());

}  // namespace pavexa
