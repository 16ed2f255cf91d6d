#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include "app/effect/media/video_media.h"
#include "app/effect/media/video_probe.h"
#include "app/effect/media/video_reader.h"
#include "testing/media_fixtures.h"
#include "testing/test_support.h"

namespace pavexa {
namespace {

// Largest channel difference between two pictures of one size.
int worstChannel(const QImage& a, const QImage& b) {
    const QImage left = a.convertToFormat(QImage::Format_RGB32),
                 right = b.convertToFormat(QImage::Format_RGB32);
    int worst = 0;
    for (int y = 0; y < left.height(); ++y)
        for (int x = 0; x < left.width(); ++x) {
            const QRgb p = left.pixel(x, y), q = right.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))});
        }
    return worst;
}

struct ClipCase {
    const char* name;
    // Writes the clip; true on success.
    std::function<bool(const QString& path)> make;
    const char* suffix;
};

void PrintTo(const ClipCase& c, std::ostream* os) {
    *os << c.name;
}

// A variable frame rate: frames 1/30 s apart, then 1/10 s apart.
bool makeVariableRateVideo(const QString& path) {
    return test::runProgram(
               QStringLiteral("ffmpeg"),
               {"-y", "-loglevel", "error", "-f", "lavfi", "-i", "testsrc=size=64x36:rate=30:duration=2",
                "-vf", "setpts='if(lt(N,20),N/30,(20/30)+(N-20)/10)/TB'", "-fps_mode", "vfr", "-c:v",
                "libx264", "-pix_fmt", "yuv420p", path}) == 0;
}

// The frames read from the source against the frame files an extraction through the whole clip
// makes of it: the same frame at every moment, at both ends, across the loop, at other frame
// rates, for a variable rate and for a clip that announces a wrong length; read in one pass, and
// one frame alone by a seek.
class ReaderAsExtraction : public testing::TestWithParam<ClipCase> {};

TEST_P(ReaderAsExtraction, SameFrames) {
    QTemporaryDir sources;
    const QString path = sources.filePath(QStringLiteral("clip.") + GetParam().suffix);
    ASSERT_TRUE(GetParam().make(path));
    MediaResource video;
    video.id = 1;
    video.kind = ContentKind::Video;
    video.path = path;
    const QStringList files =
        test::extractFrameFiles(path, sources.path(), videoFrameLimit(probeVideo(path).result()));
    ASSERT_GT(files.size(), 2);
    const int count = int(files.size());

    VideoReader reader(video, {1920, 1080});
    for (int index : {0, 1, count / 2, count - 1, count, count + 1, 2 * count + 3, 1, count - 2}) {
        const QImage read = reader.frame(index);
        const QImage file(files[index % count]);
        ASSERT_EQ(read.size(), file.size()) << "frame " << index;
        EXPECT_LE(worstChannel(read, file), 2) << "frame " << index;
    }
    EXPECT_EQ(reader.frameCount(), count);

    for (int index : {0, count / 2, count - 1, count + 1}) {
        const QImage single = VideoReader::single(video, {1920, 1080}, index);
        const QImage file(files[index % count]);
        ASSERT_EQ(single.size(), file.size()) << "frame " << index;
        EXPECT_LE(worstChannel(single, file), 2) << "frame " << index;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Clips, ReaderAsExtraction,
    testing::Values(ClipCase{"Counting30",
                             [](const QString& p) { return test::makeColourCountingVideo(p, 45); }, "mp4"},
                    ClipCase{"Rate25",
                             [](const QString& p) {
                                 return test::makeTestVideo(p, 1.2, {64, 36}, 25);
                             },
                             "mp4"},
                    ClipCase{"Rate60",
                             [](const QString& p) {
                                 return test::makeTestVideo(p, 1.1, {64, 36}, 60);
                             },
                             "mp4"},
                    ClipCase{"VariableRate", makeVariableRateVideo, "mkv"},
                    ClipCase{"WrongLength",
                             [](const QString& p) { return test::makeVideoAnnouncing(p, 2, 0.5); }, "mkv"}),
    [](const testing::TestParamInfo<ClipCase>& info) { return std::string(info.param.name); });

// A source larger than the export's frames is decoded shrunk to fit them, in its own shape.
TEST(DecodedVideoSize, FitsBox) {
    EXPECT_EQ(decodedVideoSize({3840, 2160}, {1920, 1080}), QSize(1920, 1080));
    EXPECT_EQ(decodedVideoSize({1080, 1920}, {1920, 1080}), QSize(608, 1080));
    EXPECT_EQ(decodedVideoSize({640, 360}, {1920, 1080}), QSize(640, 360));
    EXPECT_EQ(decodedVideoSize({}, {320, 180}), QSize(320, 180));
}

// A file that is no video fails the read with ffmpeg's word instead of giving frames.
TEST(VideoReader, NotAVideo) {
    QTemporaryDir sources;
    const QString path = sources.filePath(QStringLiteral("text.mp4"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a video at all");
    file.close();
    MediaResource video;
    video.path = path;
    VideoReader reader(video, {64, 36});
    EXPECT_THROW(reader.frame(0), Failure);
}

}  // namespace
}  // namespace pavexa
