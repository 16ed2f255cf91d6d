#include <gtest/gtest.h>

#include "app/core/display_text.h"

namespace pavexa {
namespace {

struct DisplayCase {
    const char* name;
    QString text;
    QString shown;
};

// Control and invisible formatting characters are written as escapes; everything a person reads
// (Chinese, emoji, quotes, backslashes) stays as it is.
TEST(DisplayText, Escapes) {
    const DisplayCase cases[] = {
        {"plain", QStringLiteral("屏幕宽度"), QStringLiteral("屏幕宽度")},
        {"terminal title and colour", QStringLiteral("\x1b]0;PWNED\x07\x1b[31mRED"),
         QStringLiteral("\\u001b]0;PWNED\\u0007\\u001b[31mRED")},
        {"line breaks", QStringLiteral("a\nb\rc\td"), QStringLiteral("a\\u000ab\\u000dc\\u0009d")},
        {"delete and C1", QString(QChar(0x7f)) + QChar(0x9b), QStringLiteral("\\u007f\\u009b")},
        {"right-to-left override", QString(QChar(0x202e)) + QStringLiteral("gpj.exe"),
         QStringLiteral("\\u202egpj.exe")},
        {"line separator", QString(QChar(0x2028)), QStringLiteral("\\u2028")},
        {"emoji", QStringLiteral("🎉\\"), QStringLiteral("🎉\\")},
    };
    for (const DisplayCase& c : cases)
        EXPECT_EQ(displayText(c.text), c.shown) << c.name;
}

// Long texts are cut to the limit with "…", never inside a surrogate pair; a message keeps its
// own line breaks and tabs but not other control characters.
TEST(DisplayText, CutAndMessages) {
    EXPECT_EQ(displayText(QString(200, u'x')), QString(kDisplayTextMaxChars - 1, u'x') + QChar(0x2026));
    EXPECT_EQ(displayText(QStringLiteral("abcd"), 4), QStringLiteral("abcd"));
    EXPECT_EQ(displayText(QStringLiteral("ab🎉"), 3), QStringLiteral("ab…"));
    EXPECT_EQ(displayText(QStringLiteral("a🎉b"), 3), QStringLiteral("a…"));
    // Escapes count as what is shown, and are never cut in half.
    EXPECT_EQ(displayText(QStringLiteral("\x1b\x1b\x1b"), 8), QStringLiteral("\\u001b…"));
    EXPECT_EQ(displayMessage(QStringLiteral("第一行\n\t第二行\x1b[2J")),
              QStringLiteral("第一行\n\t第二行\\u001b[2J"));
}

}  // namespace
}  // namespace pavexa
