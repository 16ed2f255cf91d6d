/*
 * Registers two font faces on the first call and hands later calls the remembered result.
 */
#include "app/core/fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>

namespace pavexa {

bool registerBundledFonts() {
    static const bool loaded = [] {
        const int regular = QFontDatabase::addApplicationFont(kUiFontResource);
        QFontDatabase::addApplicationFont(QStringLiteral(":/assets/fonts/NotoSansSC-Bold-Subset.ttf"));
        if (regular < 0) return false;
        const QString yahei = QStringLiteral("Microsoft YaHei");
        // An installed family takes precedence, so the substitution is added only when the system
        // lacks it.
        if (!QFontDatabase::families().contains(yahei)) QFont::insertSubstitution(yahei, kUiFontFamily);
        return true;
    }();
    return loaded;
}

}  // namespace pavexa
