#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QFont>
#include <QFontInfo>
#include <QRawFont>
#include <QRegularExpression>
#include <QSet>

#include "app/core/fonts.h"
#include "testing/test_support.h"

namespace pavexa {
namespace {

// Registers under one family with a bold face.
TEST(BundledFont, OneFamilyWithBold) {
    ASSERT_TRUE(registerBundledFonts());
    QFont regular(kUiFontFamily, 13);
    EXPECT_EQ(QFontInfo(regular).family(), kUiFontFamily);
    QFont bold(kUiFontFamily, 13, QFont::Bold);
    EXPECT_TRUE(QFontInfo(bold).bold());
    // Screen texts ask for "Microsoft YaHei"; without it they must measure in our face.
    QFont yahei(QStringLiteral("Microsoft YaHei"), 13);
    EXPECT_EQ(QFontInfo(yahei).family(), kUiFontFamily);
}

// Every character the program shows or writes must have a glyph in the face we embed, or a
// PDF would carry empty boxes. The texts live in the program's sources.
TEST(BundledFont, CoversProgramTexts) {
    QFile fontFile(kUiFontResource);
    ASSERT_TRUE(fontFile.open(QIODevice::ReadOnly));
    QRawFont raw(fontFile.readAll(), 12);
    ASSERT_TRUE(raw.isValid());
    QSet<char32_t> missing;
    QDirIterator files(test::sourcePath("app"), {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile source(files.next());
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        for (char32_t c : QString::fromUtf8(source.readAll()).toUcs4())
            if (c >= 0x80 && !raw.supportsCharacter(c)) missing.insert(c);
    }
    QString list;
    for (char32_t c : missing)
        list += QString::fromUcs4(&c, 1);
    EXPECT_TRUE(missing.isEmpty()) << "no glyph for: " << list.toStdString();
    for (char32_t c : {U'×', U'·', U'—', U'–', U'（', U'）', U'\u3000', U'钢', U'啊', U'座'})
        EXPECT_TRUE(raw.supportsCharacter(c)) << uint32_t(c);
}

}  // namespace
}  // namespace pavexa
