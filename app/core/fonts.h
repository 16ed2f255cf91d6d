#pragma once

#include <QString>

namespace pavexa {

// The one family every text of the program is measured and drawn in.
inline const QString kUiFontFamily = QStringLiteral("NotoSansSC");

// Registers the bundled faces (regular and bold) as "NotoSansSC" and makes "Microsoft YaHei"
// resolve to them where the system has no such family, so that texts measure the same on every
// machine. Safe to call more than once; needs a QGuiApplication. Returns false when the bundled
// font could not be loaded.
bool registerBundledFonts();

// Resource path of the bundled regular face, for writers that embed it (PDF).
inline const QString kUiFontResource = QStringLiteral(":/assets/fonts/NotoSansSC-Subset.ttf");

}  // namespace pavexa
