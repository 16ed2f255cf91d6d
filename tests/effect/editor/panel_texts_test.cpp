// The texts the panels compute: slider values, the progress line and the export size choice.
#include <gtest/gtest.h>

#include "app/effect/editor/panel_texts.h"

namespace pavexa {
namespace {

struct OutputCase {
    const char* key;
    double value;
    const char* text;
};

class FormatOutput : public testing::TestWithParam<OutputCase> {};

TEST_P(FormatOutput, WritesTheValueAsTheSliderShowsIt) {
    EXPECT_EQ(formatOutput(QString::fromLatin1(GetParam().key), GetParam().value),
              QString::fromUtf8(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, FormatOutput,
    testing::Values(OutputCase{"contentZoom", 1.25, "125%"}, OutputCase{"textAngle", -12.5, "-12.5°"},
                    OutputCase{"fontSizePercent", 28, "28%"}, OutputCase{"fontSizePercent", 27.5, "28%"},
                    OutputCase{"textAngle", 0, "0.0°"}, OutputCase{"textAngle", 179.96, "180.0°"},
                    OutputCase{"opacity", 0.005, "1%"}, OutputCase{"bend", 0, "0%"},
                    OutputCase{"backgroundBrightness", 0.1, "10%"}, OutputCase{"brightness", 2, "200%"}));

TEST(RecordingText, CountsSecondsWithOneDecimal) {
    EXPECT_EQ(recordingText(0, 15), QStringLiteral("正在录制 0.0 / 15 秒"));
    EXPECT_EQ(recordingText(0.5, 15), QStringLiteral("正在录制 7.5 / 15 秒"));
    EXPECT_EQ(recordingText(1.0 / 150, 5), QStringLiteral("正在录制 0.0 / 5 秒"));
    EXPECT_EQ(recordingText(1, 30), QStringLiteral("正在录制 30.0 / 30 秒"));
}

TEST(ExportLongSide, IsZeroForTheCanvasSizeAndTheNumberOtherwise) {
    EXPECT_EQ(exportLongSide(QStringLiteral("scene")), 0);
    EXPECT_EQ(exportLongSide(QStringLiteral("1280")), 1280);
    EXPECT_EQ(exportLongSide(QStringLiteral("2560")), 2560);
    EXPECT_EQ(exportLongSide(QString()), 1920);
}

TEST(LoadingText, IsEmptyWhenNothingLoads) {
    EXPECT_TRUE(loadingText(0).isEmpty());
    EXPECT_TRUE(loadingText(2).startsWith(QStringLiteral("正在读取素材…（2 个）")));
}

}  // namespace
}  // namespace pavexa
