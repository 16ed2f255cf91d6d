#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTranslator>

#include "app/services/dialogs/qt_translations.h"
#include "testing/printers.h"

namespace pavexa {
namespace {

// Removes what a case installed, so the next case starts from Qt's English.
void removeTranslators() {
    for (QTranslator* translator : QCoreApplication::instance()->findChildren<QTranslator*>()) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}

// The file dialog's texts follow the system language where Qt has a translation for it and are
// Chinese otherwise, also under the bare C locale of a server.
TEST(QtTranslations, FileDialogTexts) {
    struct Case {
        QLocale locale;
        const char* installed;
        const char* lookIn;
    };
    const Case cases[] = {
        {QLocale::c(), "zh_CN", "查找范围："},
        {QLocale(QLocale::Chinese, QLocale::China), "zh_CN", "查找范围："},
        {QLocale(QLocale::Chinese, QLocale::Taiwan), "zh_TW", "尋找於："},
        {QLocale(QLocale::Swahili, QLocale::Kenya), "zh_CN", "查找范围："},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(installQtTranslations(*QCoreApplication::instance(), c.locale), QString::fromUtf8(c.installed))
            << c.locale.name().toStdString();
        EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QString::fromUtf8(c.lookIn))
            << c.locale.name().toStdString();
        removeTranslators();
    }
}

}  // namespace
}  // namespace pavexa
