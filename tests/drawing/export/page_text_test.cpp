#include <gtest/gtest.h>

#include <QImage>

#include "app/core/fonts.h"
#include "app/drawing/export/page_text.h"
#include "testing/printers.h"

namespace pavexa {
namespace {

// Measures in the bundled font; nothing is drawn.
class TextFit : public testing::Test {
  protected:
    QImage image{10, 10, QImage::Format_RGB32};
    QPainter painter{&image};
    PageTextWriter text{painter, kUiFontFamily};
};

// Widths follow the size, and Chinese characters are wider than digits.
TEST_F(TextFit, Widths) {
    EXPECT_NEAR(text.width("钢结构图", 20), 2 * text.width("钢结构图", 10), 1e-9);
    EXPECT_GT(text.width("钢", 10), text.width("1", 10) * 1.5);
    EXPECT_EQ(text.width("", 10), 0);
}

// A text that fits keeps its size and characters.
TEST_F(TextFit, Fits) {
    const FittedText fitted = text.fit("第 3 页 / 共 12 页", 200, 11, 6);
    EXPECT_EQ(fitted.text, "第 3 页 / 共 12 页");
    EXPECT_EQ(fitted.sizePt, 11);
}

// A text too wide at its size takes the largest quarter-point size at which it fits.
TEST_F(TextFit, Shrinks) {
    const QString customer = "滨海市文化旅游投资发展集团有限公司城市广场项目部";
    const double room = text.width(customer, 11) * 0.8;
    const FittedText fitted = text.fit(customer, room, 11, 6);
    EXPECT_EQ(fitted.text, customer);
    EXPECT_LT(fitted.sizePt, 11);
    EXPECT_GE(fitted.sizePt, 6);
    EXPECT_LE(text.width(customer, fitted.sizePt), room);
    EXPECT_GT(text.width(customer, fitted.sizePt + 0.25), room);
}

// Too wide even at the smallest size, the text is cut short with "…" and then fits.
TEST_F(TextFit, CutShort) {
    const QString name = QString("城市广场LED显示屏").repeated(20);
    const FittedText fitted = text.fit(name, 200, 11, 6);
    EXPECT_EQ(fitted.sizePt, 6);
    ASSERT_TRUE(fitted.text.endsWith(QChar(0x2026)));
    EXPECT_TRUE(name.startsWith(fitted.text.chopped(1)));
    EXPECT_GT(fitted.text.size(), 10);
    EXPECT_LE(text.width(fitted.text, 6), 200);
    EXPECT_TRUE(text.fit(name, 0, 11, 6).text.isEmpty());  // no room at all
}

}  // namespace
}  // namespace pavexa
