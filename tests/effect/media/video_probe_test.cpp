#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "app/effect/media/video_media.h"
#include "app/effect/media/video_probe.h"
#include "testing/media_fixtures.h"

namespace pavexa {
namespace {

struct ProbeCase {
    const char* file;
    std::optional<double> seconds;
    QSize size;
};

// Reads the announced length and the frame size from ffmpeg's description of real files; a raw
// stream announces no length.
TEST(VideoProbe, RealFiles) {
    QTemporaryDir folder;
    ASSERT_TRUE(test::makeTestVideo(folder.filePath(QStringLiteral("two s.mkv")), 2, {64, 36}));
    ASSERT_TRUE(test::makeTestVideo(folder.filePath(QStringLiteral("raw.h264")), 1, {48, 32}));
    ASSERT_TRUE(test::makeLongDeclaredVideo(folder.filePath(QStringLiteral("long.mp4")), 36000, {32, 16}));
    const ProbeCase cases[] = {
        {"two s.mkv", 2.0, {64, 36}},
        {"raw.h264", std::nullopt, {48, 32}},
        {"long.mp4", 36001.0, {32, 16}},
    };
    for (const ProbeCase& c : cases) {
        const VideoProbe probe = probeVideo(folder.filePath(QString::fromUtf8(c.file))).result();
        EXPECT_EQ(probe.seconds, c.seconds) << c.file;
        EXPECT_EQ(probe.size, c.size) << c.file;
    }
}

// Fails with ffmpeg's message for a file it cannot open.
TEST(VideoProbe, NotAVideo) {
    QTemporaryDir folder;
    QFile text(folder.filePath(QStringLiteral("notes.mp4")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("plain text");
    text.close();
    try {
        probeVideo(text.fileName()).waitForFinished();
        ADD_FAILURE() << "a text file was probed as a video";
    } catch (const Failure& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("Invalid data found")))
            << error.message().toStdString();
    }
}

struct LimitCase {
    std::optional<double> seconds;
    int limit;  // 0: refused
};

// Allows the announced frames and one second more, up to kMaxVideoFrames.
TEST(VideoFrameLimit, Bounds) {
    const LimitCase cases[] = {
        {std::nullopt, kMaxVideoFrames}, {0.5, 45},    {10, 330},
        {3333.3, kMaxVideoFrames},       {3333.31, 0}, {36001.0, 0},
    };
    for (const LimitCase& c : cases) {
        const VideoProbe probe{c.seconds, {64, 36}};
        if (c.limit > 0) {
            EXPECT_EQ(videoFrameLimit(probe), c.limit) << c.seconds.value_or(-1);
            continue;
        }
        try {
            videoFrameLimit(probe);
            ADD_FAILURE() << *c.seconds << " s was allowed";
        } catch (const Failure& error) {
            // The message gives the video's length.
            EXPECT_TRUE(error.message().contains(durationText(*c.seconds))) << error.message().toStdString();
        }
    }
}

}  // namespace
}  // namespace pavexa
