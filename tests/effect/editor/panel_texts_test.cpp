// The texts the panels compute: slider values, the progress line and the export size choice.
#include <gtest/gtest.h>

#include "app/effect/editor/panel_texts.h"
#include "testing/case_names.h"

namespace pavexa {
namespace {

struct OutputCase {
    const char* name;
    const char* key;
    double value;
    const char* text;
};

class FormatOutput : public testing::TestWithParam<OutputCase> {};

// Writes the value as the slider shows it.
TEST_P(FormatOutput, AsSlider) {
    EXPECT_EQ(formatOutput(QString::fromLatin1(GetParam().key), GetParam().value),
              QString::fromUtf8(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(Keys, FormatOutput,
                         testing::Values(OutputCase{"Zoom", "contentZoom", 1.25, "125%"},
                                         OutputCase{"NegativeAngle", "textAngle", -12.5, "-12.5°"},
                                         OutputCase{"FontSize", "fontSizePercent", 28, "28%"},
                                         OutputCase{"HalfFontSize", "fontSizePercent", 27.5, "28%"},
                                         OutputCase{"ZeroAngle", "textAngle", 0, "0.0°"},
                                         OutputCase{"AngleRoundsUp", "textAngle", 179.96, "180.0°"},
                                         OutputCase{"Opacity", "opacity", 0.005, "1%"},
                                         OutputCase{"Bend", "bend", 0, "0%"},
                                         OutputCase{"Background", "backgroundBrightness", 0.1, "10%"},
                                         OutputCase{"Brightness", "brightness", 2, "200%"}),
                         test::ByName());

// Counts seconds with one decimal.
TEST(ExportingText, Seconds) {
    EXPECT_EQ(exportingText(0, 15), QStringLiteral("正在导出 0.0 / 15 秒"));
    EXPECT_EQ(exportingText(0.5, 15), QStringLiteral("正在导出 7.5 / 15 秒"));
    EXPECT_EQ(exportingText(1.0 / 150, 5), QStringLiteral("正在导出 0.0 / 5 秒"));
    EXPECT_EQ(exportingText(1, 30), QStringLiteral("正在导出 30.0 / 30 秒"));
}

// Is zero for the canvas size, and the number otherwise.
TEST(ExportLongSide, Value) {
    EXPECT_EQ(exportLongSide(QStringLiteral("scene")), 0);
    EXPECT_EQ(exportLongSide(QStringLiteral("1280")), 1280);
    EXPECT_EQ(exportLongSide(QStringLiteral("2560")), 2560);
    EXPECT_EQ(exportLongSide(QString()), 1920);
}

// Is empty when nothing loads.
TEST(LoadingText, EmptyWhenIdle) {
    EXPECT_TRUE(loadingText(0).isEmpty());
    EXPECT_TRUE(loadingText(2).startsWith(QStringLiteral("正在读取素材…（2 个）")));
}

}  // namespace
}  // namespace pavexa
