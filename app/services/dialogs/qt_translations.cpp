#include "app/services/dialogs/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace pavexa {

QString installQtTranslations(QCoreApplication& app, const QLocale& locale) {
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto* translator = new QTranslator(&app);
    // A language without a translation, and the bare C locale of a server or a container, get
    // Chinese.
    const bool found = translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), folder) ||
                       translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                                        QStringLiteral("_"), folder);
    if (!found || translator->isEmpty()) {
        delete translator;
        return {};
    }
    app.installTranslator(translator);
    return translator->language();
}

}  // namespace pavexa
