#pragma once

#include <QLocale>
#include <QString>

class QCoreApplication;

namespace pavexa {

// Puts Qt's own texts (the file dialogs' "Look in", "Save As", "already exists…", the standard
// buttons) into the user's language: the translation Qt ships for `locale` when there is one,
// Chinese otherwise, since the rest of the program speaks Chinese. Returns the name of the
// translation installed ("zh_CN"), or an empty text when none could be loaded (Qt's English
// texts stay then).
QString installQtTranslations(QCoreApplication& app, const QLocale& locale = QLocale::system());

}  // namespace pavexa
