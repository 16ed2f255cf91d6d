#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <optional>

#include "app/effect/media/encoder.h"
#include "app/effect/media/video_media.h"
#include "app/effect/media/video_probe.h"
#include "app/effect/media/video_reader.h"
#include "testing/full_disk.h"
#include "testing/hostile_files.h"
#include "testing/media_fixtures.h"
#include "testing/test_support.h"

namespace pavexa {
namespace {

struct SamplingCase {
    int frames;
    int step;
    int previewFrames;
    double fps;
};

// Keeps at most three hundred frames, at the real speed.
TEST(PreviewSampling, AtMost300) {
    const SamplingCase cases[] = {
        {0, 1, 0, 30}, {10, 1, 10, 30}, {300, 1, 300, 30}, {301, 2, 151, 15}, {1800, 6, 300, 5},
    };
    for (const SamplingCase& c : cases) {
        const PreviewSampling sampling = previewSampling(c.frames);
        EXPECT_EQ(sampling.step, c.step) << c.frames;
        EXPECT_EQ(sampling.positions.size(), c.previewFrames) << c.frames;
        EXPECT_DOUBLE_EQ(sampling.fps, c.fps) << c.frames;
        for (qsizetype i = 0; i < sampling.positions.size(); ++i)
            EXPECT_EQ(sampling.positions[i], i * c.step);
    }
}

struct SizeCase {
    QSize source;
    int frames;
    QSize expected;
};

// Shrinks to 1280 on the long side and to the memory budget, never enlarges, keeps sides even.
TEST(PreviewSize, FitsBudget) {
    const SizeCase cases[] = {
        {{1920, 1080}, 30, {1280, 720}}, {{1080, 1920}, 30, {720, 1280}}, {{64, 36}, 300, {64, 36}},
        {{65, 37}, 300, {64, 36}},       {{1920, 1080}, 300, {888, 500}}, {{}, 300, {}},
    };
    for (const SizeCase& c : cases) {
        const QSize size = previewSize(c.source, c.frames);
        EXPECT_EQ(size, c.expected) << c.source.width() << "x" << c.source.height() << " " << c.frames;
        EXPECT_LE(PreviewFrame::i420Bytes(size) * c.frames, kPreviewBytesPerVideo);
    }
}

// Every test gets a temporary directory of its own as the system's, so anything an import
// writes there would show.
class VideoMedia : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(tempRoot_.isValid()); }

    QStringList tempEntries() const {
        return QDir(tempRoot_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    static MediaResource videoResource(const QString& path) {
        MediaResource resource;
        resource.id = 7;
        resource.kind = ContentKind::Video;
        resource.path = path;
        resource.name = QFileInfo(path).fileName();
        return resource;
    }

    QTemporaryDir sources_;  // made before the temporary folder is ours, so outside it
    QTemporaryDir tempRoot_;
    test::ScopedEnvironmentVariable tmpdir_{"TMPDIR", tempRoot_.path().toLocal8Bit()};
};

// Plays a real video whose name holds quotes and spaces from frames decoded straight from it,
// looping, and writes nothing to disk.
TEST_F(VideoMedia, RealVideo) {
    const QString path = sources_.filePath(QStringLiteral("现场 \"视频\" 1.mp4"));
    ASSERT_TRUE(test::makeTestVideo(path, 10 / 30.0));

    QList<int> percents;
    const MediaResource video = prepareVideo(videoResource(path), [&](int p) { percents << p; }).result();
    ASSERT_EQ(video.frames.size(), 10);
    EXPECT_EQ(video.frames[0].size(), QSize(64, 36));
    EXPECT_TRUE(video.frames[0].isPlanar());
    EXPECT_DOUBLE_EQ(video.fps, 30);
    // 0.35 s is frame 10 at 30 fps, which loops to the first of ten frames.
    EXPECT_EQ(frameAt(video, 0.35), video.frames[0].toImage());
    EXPECT_EQ(frameAt(video, 0.1), video.frames[3].toImage());
    EXPECT_TRUE(tempEntries().isEmpty()) << tempEntries().join(u' ').toStdString();
}

// Shows as preview frame i the very frame i · step that an export decodes from the source.
TEST_F(VideoMedia, PreviewMatchesExport) {
    const QString path = sources_.filePath(QStringLiteral("counting.mp4"));
    ASSERT_TRUE(test::makeColourCountingVideo(path, 301));
    const MediaResource video = prepareVideo(videoResource(path)).result();
    ASSERT_EQ(video.frames.size(), 151);
    EXPECT_DOUBLE_EQ(video.fps, 15);
    VideoReader reader(video, {64, 36});
    for (int i : {0, 1, 7, 75, 150}) {
        const QColor shown = video.frames[i].toImage().pixelColor(32, 18);
        EXPECT_LE(test::colourDistance(shown, reader.frame(2 * i).pixelColor(32, 18)), 12) << i;
        // The last preview frame is the clip's last: none follows it.
        if (2 * i + 1 < 301) {
            EXPECT_GT(test::colourDistance(shown, reader.frame(2 * i + 1).pixelColor(32, 18)), 12) << i;
        }
    }
    EXPECT_EQ(reader.frameCount(), std::nullopt);
    reader.frame(301);
    EXPECT_EQ(reader.frameCount(), 301);
}

// A file that is no video fails with the encoder's message, prepared for the editor or checked
// for an export alike.
TEST_F(VideoMedia, NotAVideo) {
    const QString path = sources_.filePath(QStringLiteral("not a video.mp4"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("this is plain text, not a video");
    file.close();

    for (QFuture<MediaResource> prepared :
         {prepareVideo(videoResource(path)), checkVideoForExport(videoResource(path))}) {
        try {
            prepared.waitForFinished();
            ADD_FAILURE() << "a text file was taken for a video";
        } catch (const Failure& error) {
            EXPECT_TRUE(error.message().contains(QStringLiteral("Invalid data found")))
                << error.message().toStdString();
        }
    }
    EXPECT_TRUE(tempEntries().isEmpty());
}

// The check before a video export without a window probes only: a real video passes with no
// preview frames.
TEST_F(VideoMedia, CheckForExport) {
    const QString video = sources_.filePath(QStringLiteral("clip.mp4"));
    ASSERT_TRUE(test::makeTestVideo(video, 1));
    const MediaResource checked = checkVideoForExport(videoResource(video)).result();
    EXPECT_EQ(checked.path, video);
    EXPECT_TRUE(checked.frames.isEmpty());
}

struct RefusalCase {
    QString path;
    QString expected;  // part of the message
};

// Refuses pipes, devices and videos that announce more than the frame limit quickly, with a
// message naming the path or the length.
TEST_F(VideoMedia, Refusals) {
    PAVEXA_SKIP_WITHOUT_PIPES_AND_DEVICES();
    const test::Fifo fifo(sources_.filePath(QStringLiteral("pipe.mp4")));
    ASSERT_TRUE(fifo.isValid());
    const QString tenHours = sources_.filePath(QStringLiteral("ten hours.mp4"));
    ASSERT_TRUE(test::makeLongDeclaredVideo(tenHours, 36000));
    const RefusalCase cases[] = {
        {fifo.path(), fifo.path()},
        {QStringLiteral("/dev/zero"), QStringLiteral("/dev/zero")},
        {sources_.path(), sources_.path()},
        {tenHours, QStringLiteral("10:00:01")},
    };
    for (const RefusalCase& c : cases) {
        const CancelToken cancel;
        QFuture<MediaResource> prepared = prepareVideo(videoResource(c.path), {}, cancel);
        const bool finished = test::waitUntil([&] { return prepared.isFinished(); });
        if (!finished) cancel.cancel();
        ASSERT_TRUE(finished) << c.path.toStdString();
        try {
            prepared.waitForFinished();
            ADD_FAILURE() << c.path.toStdString() << " was prepared as a video";
        } catch (const Failure& error) {
            EXPECT_TRUE(error.message().contains(c.expected)) << error.message().toStdString();
        }
        EXPECT_TRUE(tempEntries().isEmpty()) << c.path.toStdString();
    }
}

// An export stops at the announced length and one second more a video whose frames run on past
// it, and loops from there.
TEST_F(VideoMedia, CutAtAnnouncedLength) {
    const QString path = sources_.filePath(QStringLiteral("lying.mkv"));
    ASSERT_TRUE(test::makeVideoAnnouncing(path, 4, 0.5));
    const MediaResource video = prepareVideo(videoResource(path)).result();
    VideoReader reader(video, {64, 36});
    reader.frame(200);
    ASSERT_TRUE(reader.frameCount());
    EXPECT_GE(*reader.frameCount(), 15);
    EXPECT_LE(*reader.frameCount(), 15 + 30);
}

// Runs ffmpeg with its output piped into `path`: a Matroska file written to a pipe cannot go
// back to fill in its length, so it announces none.
bool makePipedVideo(const QString& path, const QString& source, double seconds) {
    QProcess ffmpeg;
    ffmpeg.setStandardOutputFile(path);
    ffmpeg.start(
        QStringLiteral("ffmpeg"),
        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
         QStringLiteral("-i"), QStringLiteral("%1:d=%2").arg(source).arg(seconds), QStringLiteral("-c:v"),
         QStringLiteral("libx264"), QStringLiteral("-f"), QStringLiteral("matroska"),
         QStringLiteral("pipe:1")});
    return ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0;
}

// A clip without a declared length is measured by decoding first and prepares with the frames
// it holds; like any import it writes nothing, so a full temporary folder does not stop it.
TEST_F(VideoMedia, UndeclaredLength) {
    const QString path = sources_.filePath(QStringLiteral("piped.mkv"));
    ASSERT_TRUE(makePipedVideo(path, QStringLiteral("testsrc=s=64x36:r=30"), 3));
    EXPECT_FALSE(QFuture<VideoProbe>(probeVideo(path)).result().seconds);
    EXPECT_NEAR(QFuture<double>(measureVideoSeconds(path, kMaxVideoFrames)).result(), 3, 0.1);

    const test::FullDisk disk;
    if (!disk.isMounted()) GTEST_SKIP() << disk.skipReason().toStdString();
    disk.fill();
    const test::ScopedEnvironmentVariable full("TMPDIR", disk.root().toLocal8Bit());
    const MediaResource video = prepareVideo(videoResource(path)).result();
    EXPECT_GE(video.frames.size(), 89);
    EXPECT_LE(video.frames.size(), 91);
    EXPECT_DOUBLE_EQ(video.fps, 30);
    EXPECT_EQ(QDir(disk.root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"filler"});
}

}  // namespace
}  // namespace pavexa
