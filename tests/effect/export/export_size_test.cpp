#include <gtest/gtest.h>

#include "app/effect/export/export_size.h"

namespace pavexa {
namespace {

struct SizeCase {
    double canvasW;
    double canvasH;
    int longSide;
    QSize expected;
};

// Scales the longer side, and rounds down to even sides.
TEST(ExportSize, Scales) {
    const SizeCase cases[] = {
        {1920, 1080, 1280, {1280, 720}},
        {1920, 1080, 0, {1920, 1080}},
        {1080, 1920, 2560, {1440, 2560}},
        {1001, 333, 0, {1000, 332}},
        {3840, 3840, 0, {3840, 3840}},
        {3840, 2160, 0, {3840, 2160}},
        {1000, 3, 0, {1000, 2}},
        {1001, 1, 1280, {1280, 0}},
        {333, 333, 1280, {1280, 1280}},
        // 1000 × 603 at 640: the height 385.92 rounds up to 386 before it is made even.
        {1000, 603, 640, {640, 386}},
    };
    for (const SizeCase& c : cases)
        EXPECT_EQ(scaledExportSize(c.canvasW, c.canvasH, c.longSide), c.expected)
            << c.canvasW << "x" << c.canvasH << " @" << c.longSide;
}

// PNG sides never fall below two.
TEST(ExportSize, PngAtLeastTwo) {
    EXPECT_EQ(pngExportSize(1001, 1, 1280), QSize(1280, 2));
    EXPECT_EQ(pngExportSize(1920, 1080, 1920), QSize(1920, 1080));
}

struct VideoCase {
    QSize size;
    const char* format;
    const char* problem;  // nullptr: accepted
};

// A video refuses tiny sides, and MP4 beyond the macroblock limit.
TEST(ExportSize, VideoLimits) {
    const char* tooLarge = "MP4 画面过大，请将导出分辨率设为长边 2560 或更小。";
    const VideoCase cases[] = {
        {{3840, 3840}, "mp4", tooLarge},
        {{3840, 3840}, "webm", nullptr},
        {{3840, 2160}, "mp4", nullptr},
        {{1280, 0}, "mp4", "导出尺寸无效。"},
        {{0, 2}, "webm", "导出尺寸无效。"},
        {{2, 2}, "mp4", nullptr},
        // 3072 × 3072 is exactly 192 × 192 = 36864 macroblocks; one pixel more is one row too many.
        {{3072, 3072}, "mp4", nullptr},
        {{3072, 3074}, "mp4", tooLarge},
    };
    for (const VideoCase& c : cases) {
        const std::optional<QString> problem = videoSizeProblem(c.size, QString::fromLatin1(c.format));
        if (c.problem)
            EXPECT_EQ(problem.value_or(QString()), QString::fromUtf8(c.problem))
                << c.size.width() << "x" << c.size.height();
        else
            EXPECT_FALSE(problem.has_value()) << c.size.width() << "x" << c.size.height() << " " << c.format;
    }
}

// Writes the UTC time with milliseconds, and microseconds only when set.
TEST(ExportName, UtcTime) {
    using namespace std::chrono;
    const sys_days day = year{2025} / March / 4;
    const system_clock::time_point at = day + hours{5} + minutes{6} + seconds{7} + milliseconds{89};
    EXPECT_EQ(exportName(1920, 1080, at), QStringLiteral("LED效果-1920x1080-2025-03-04T05-06-07-089Z"));
    EXPECT_EQ(exportName(1920.9, 1080.2, at + microseconds{5}),
              QStringLiteral("LED效果-1920x1080-2025-03-04T05-06-07-089005Z"));
}

}  // namespace
}  // namespace pavexa
