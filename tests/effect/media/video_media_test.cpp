#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <chrono>
#include <optional>

#include "app/effect/media/encoder.h"
#include "app/effect/media/video_media.h"
#include "app/effect/media/video_probe.h"
#include "testing/full_disk.h"
#include "testing/hostile_files.h"
#include "testing/media_fixtures.h"
#include "testing/test_support.h"

namespace pavexa {
namespace {

struct SamplingCase {
    int files;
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
        const PreviewSampling sampling = previewSampling(c.files);
        EXPECT_EQ(sampling.step, c.step) << c.files;
        EXPECT_EQ(sampling.positions.size(), c.previewFrames) << c.files;
        EXPECT_DOUBLE_EQ(sampling.fps, c.fps) << c.files;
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

struct PreviewCase {
    QSize source;
    bool alpha;
    QSize expected;
    QImage::Format format;
};

// Shrinks large frames, and stores opaque ones in three bytes a pixel.
TEST(PreviewFrame, ShrinksAndPacks) {
    const PreviewCase cases[] = {
        {{1920, 1080}, false, {1280, 720}, QImage::Format_RGB888},
        {{1080, 1920}, false, {720, 1280}, QImage::Format_RGB888},
        {{3840, 2160}, true, {1280, 720}, QImage::Format_ARGB32_Premultiplied},
        {{64, 36}, false, {64, 36}, QImage::Format_RGB888},
    };
    for (const PreviewCase& c : cases) {
        QImage source(c.source, c.alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
        source.fill(QColor(200, 40, 10, c.alpha ? 128 : 255));
        const QImage preview = previewFrame(source);
        EXPECT_EQ(preview.size(), c.expected);
        EXPECT_EQ(preview.format(), c.format);
        EXPECT_EQ(preview.pixelColor(0, 0).red(), source.pixelColor(0, 0).red());
    }
    // A 60-second 1080p video keeps 300 such frames.
    EXPECT_LE(300 * previewFrame(QImage(1920, 1080, QImage::Format_RGB32)).sizeInBytes(), qsizetype(1) << 30);
}

// Every test gets a temporary directory of its own as the system's, so leftover folders are
// ours to count.
class VideoMedia : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(tempRoot_.isValid()); }

    QStringList videoFolders() const {
        return QDir(tempRoot_.path())
            .entryList({QStringLiteral("led_video_*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    }

    // Frame files numbered from `first` with at least five digits as ffmpeg writes them, each a
    // flat colour that encodes its position, so the order of the preview frames can be read back.
    static void writeFrames(const QString& folder, int count, int first = 1) {
        for (int i = 0; i < count; ++i) {
            QImage frame(4, 4, QImage::Format_RGB32);
            frame.fill(QColor(i % 256, i / 256, 0));
            ASSERT_TRUE(frame.save(QDir(folder).filePath(
                QStringLiteral("frame_%1.png").arg(first + i, 5, 10, QLatin1Char('0')))));
        }
    }
    static int positionOf(const QImage& frame) {
        const QColor colour = frame.pixelColor(1, 1);
        return colour.red() + 256 * colour.green();
    }

    static MediaResource videoResource(const QString& path) {
        MediaResource resource;
        resource.id = 7;
        resource.kind = ContentKind::Video;
        resource.path = path;
        resource.name = QFileInfo(path).fileName();
        return resource;
    }

    QTemporaryDir tempRoot_;
    test::ScopedEnvironmentVariable tmpdir_{"TMPDIR", tempRoot_.path().toLocal8Bit()};
};

// Loads the sorted frame files, and every step-th one as a preview frame.
TEST_F(VideoMedia, LoadsFrames) {
    for (const SamplingCase& c : {SamplingCase{301, 2, 151, 15}, SamplingCase{1800, 6, 300, 5}}) {
        QTemporaryDir folder;
        writeFrames(folder.path(), c.files);
        // Only ".png" files directly in the folder are frames.
        QFile(folder.filePath(QStringLiteral("notes.txt"))).open(QIODevice::WriteOnly);
        QDir(folder.path()).mkdir(QStringLiteral("sub.png"));

        const MediaResource video =
            loadExtractedFrames(videoResource(QStringLiteral("/v.mp4")), folder.path());
        ASSERT_EQ(video.framePaths.size(), c.files);
        EXPECT_TRUE(video.framePaths.first().endsWith(QStringLiteral("frame_00001.png")));
        EXPECT_TRUE(std::is_sorted(video.framePaths.begin(), video.framePaths.end()));
        ASSERT_EQ(video.frames.size(), c.previewFrames);
        for (qsizetype i = 0; i < video.frames.size(); ++i)
            ASSERT_EQ(positionOf(video.frames[i].toImage()), i * c.step);
        EXPECT_DOUBLE_EQ(video.fps, c.fps);
        EXPECT_DOUBLE_EQ(video.sourceFps, 30);
        // The preview loops: one whole preview length later shows the first frame again.
        EXPECT_EQ(positionOf(frameAt(video, c.previewFrames / c.fps)), 0);
    }
}

// Takes frame files in the order of their numbers, also where these grow a digit.
TEST_F(VideoMedia, NumericOrder) {
    QTemporaryDir folder;
    writeFrames(folder.path(), 20, 99990);
    const MediaResource video = loadExtractedFrames(videoResource(QStringLiteral("/v.mp4")), folder.path());
    ASSERT_EQ(video.frames.size(), 20);
    for (qsizetype i = 0; i < video.frames.size(); ++i)
        EXPECT_EQ(positionOf(video.frames[i].toImage()), i);
    EXPECT_TRUE(video.framePaths.last().endsWith(QStringLiteral("frame_100009.png")));
}

// A folder without frames gives a video with nothing to show.
TEST_F(VideoMedia, NoFrames) {
    QTemporaryDir folder;
    const MediaResource video = loadExtractedFrames(videoResource(QStringLiteral("/v.mp4")), folder.path());
    EXPECT_TRUE(video.framePaths.isEmpty());
    EXPECT_TRUE(video.frames.isEmpty());
    for (double t : {0.0, 0.5, 100.0})
        EXPECT_TRUE(frameAt(video, t).isNull());
}

// Plays a real video whose name holds quotes and spaces from frames decoded straight from it,
// then extracts its frame files for the export.
TEST_F(VideoMedia, RealVideo) {
    QTemporaryDir sources;
    const QString path = sources.filePath(QStringLiteral("现场 \"视频\" 1.mp4"));
    ASSERT_TRUE(test::makeTestVideo(path, 10 / 30.0));

    QFuture<MediaResource> prepared = prepareVideo(videoResource(path));
    const MediaResource video = prepared.result();
    ASSERT_EQ(video.frames.size(), 10);
    EXPECT_EQ(video.frames[0].size(), QSize(64, 36));
    EXPECT_TRUE(video.frames[0].isPlanar());
    EXPECT_DOUBLE_EQ(video.fps, 30);
    const QStringList files = QFuture<QStringList>(video.extraction).result();
    ASSERT_EQ(files.size(), 10);
    EXPECT_EQ(frameFiles(video), files);
    ASSERT_EQ(videoFolders().size(), 1);
    EXPECT_TRUE(files.first().startsWith(QDir(tempRoot_.path()).filePath(videoFolders().first())));
    EXPECT_TRUE(std::is_sorted(files.begin(), files.end()));
    // 0.35 s is frame 10 at 30 fps, which loops to the first of ten frames.
    EXPECT_EQ(frameAt(video, 0.35), video.frames[0].toImage());
    EXPECT_EQ(frameAt(video, 0.1), video.frames[3].toImage());
}

// Shows as preview frame i the very frame file i · step that the export reads.
TEST_F(VideoMedia, PreviewMatchesFiles) {
    QTemporaryDir sources;
    const QString path = sources.filePath(QStringLiteral("counting.mp4"));
    ASSERT_TRUE(test::makeColourCountingVideo(path, 301));
    const MediaResource video = prepareVideo(videoResource(path)).result();
    const QStringList files = QFuture<QStringList>(video.extraction).result();
    ASSERT_EQ(files.size(), 301);
    ASSERT_EQ(video.frames.size(), 151);
    EXPECT_DOUBLE_EQ(video.fps, 15);
    for (int i : {0, 1, 7, 75, 150}) {
        const QColor shown = video.frames[i].toImage().pixelColor(32, 18);
        EXPECT_LE(test::colourDistance(shown, QImage(files[2 * i]).pixelColor(32, 18)), 12) << i;
        // The last preview frame is the last file: no file follows it.
        if (2 * i + 1 < files.size()) {
            EXPECT_GT(test::colourDistance(shown, QImage(files[2 * i + 1]).pixelColor(32, 18)), 12) << i;
        }
    }
}

// Plays as soon as the preview frames are decoded, while the frame files still wait their turn.
TEST_F(VideoMedia, PlaysBeforeExtraction) {
    QTemporaryDir sources;
    const QString path = sources.filePath(QStringLiteral("clip.mp4"));
    ASSERT_TRUE(test::makeTestVideo(path, 1));
    QList<int> percents;
    MediaResource video;
    {
        const BackgroundRunsHold hold;
        QFuture<MediaResource> prepared = prepareVideo(videoResource(path), [&](int p) { percents << p; });
        ASSERT_TRUE(test::waitUntil([&] { return prepared.isFinished(); }));
        video = prepared.result();
        EXPECT_EQ(video.frames.size(), 30);
        EXPECT_FALSE(frameAt(video, 0.5).isNull());
        EXPECT_FALSE(video.extraction.isFinished());
        EXPECT_TRUE(frameFiles(video).isEmpty());
        ASSERT_EQ(videoFolders().size(), 1);
        EXPECT_TRUE(QDir(tempRoot_.path()).entryList({QStringLiteral("led_video_*/*.png")}).isEmpty());
    }
    EXPECT_EQ(QFuture<QStringList>(video.extraction).result().size(), 30);
    EXPECT_EQ(frameFiles(video).size(), 30);
}

// A file that is no video fails with the encoder's message, and leaves no folder.
TEST_F(VideoMedia, NotAVideo) {
    QTemporaryDir sources;
    const QString path = sources.filePath(QStringLiteral("not a video.mp4"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("this is plain text, not a video");
    file.close();

    QFuture<MediaResource> prepared = prepareVideo(videoResource(path));
    try {
        prepared.waitForFinished();
        ADD_FAILURE() << "a text file was prepared as a video";
    } catch (const Failure& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("Invalid data found")))
            << error.message().toStdString();
    }
    EXPECT_TRUE(videoFolders().isEmpty());
}

struct RefusalCase {
    QString path;
    QString expected;  // part of the message
};

// Refuses pipes, devices and videos that announce more than the frame limit quickly and without
// leaving a folder, with a message naming the path or the length; nothing is extracted.
TEST_F(VideoMedia, Refusals) {
    PAVEXA_SKIP_WITHOUT_PIPES_AND_DEVICES();
    QTemporaryDir sources;
    const test::Fifo fifo(sources.filePath(QStringLiteral("pipe.mp4")));
    ASSERT_TRUE(fifo.isValid());
    const QString tenHours = sources.filePath(QStringLiteral("ten hours.mp4"));
    ASSERT_TRUE(test::makeLongDeclaredVideo(tenHours, 36000));
    const RefusalCase cases[] = {
        {fifo.path(), fifo.path()},
        {QStringLiteral("/dev/zero"), QStringLiteral("/dev/zero")},
        {sources.path(), sources.path()},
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
        EXPECT_TRUE(videoFolders().isEmpty()) << c.path.toStdString();
    }
}

// Stops at the announced length and one second more a video whose frames run on past it.
TEST_F(VideoMedia, CutAtAnnouncedLength) {
    QTemporaryDir sources;
    const QString path = sources.filePath(QStringLiteral("lying.mkv"));
    ASSERT_TRUE(test::makeVideoAnnouncing(path, 4, 0.5));
    QFuture<MediaResource> prepared = prepareVideo(videoResource(path));
    ASSERT_TRUE(test::waitUntil([&] { return prepared.isFinished(); }));
    const QStringList files = QFuture<QStringList>(prepared.result().extraction).result();
    EXPECT_GE(files.size(), 15);
    EXPECT_LE(files.size(), 15 + 30);
}

// Refuses before extracting a video whose frames would not fit in the temporary folder, saying
// how much they need.
TEST_F(VideoMedia, NoRoom) {
    QTemporaryDir sources;
    const QString path = sources.filePath(QStringLiteral("50 min 4K.mp4"));
    const QSize size(3840, 2160);
    ASSERT_TRUE(test::makeLongDeclaredVideo(path, 3000, size));
    // 90 000 frames of 4K footage take terabytes.
    if (QStorageInfo(tempRoot_.path()).bytesAvailable() > qint64(90000) * size.width() * size.height() * 3)
        GTEST_SKIP() << "the temporary folder has room for terabytes";
    const CancelToken cancel;
    QFuture<MediaResource> prepared = prepareVideo(videoResource(path), {}, cancel);
    const bool finished = test::waitUntil([&] { return prepared.isFinished(); });
    if (!finished) cancel.cancel();
    ASSERT_TRUE(finished);
    try {
        prepared.waitForFinished();
        ADD_FAILURE() << "a video too large for the disk was prepared";
    } catch (const Failure& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("空间不足"))) << error.message().toStdString();
        EXPECT_TRUE(error.message().contains(QStringLiteral("TB"))) << error.message().toStdString();
    }
    EXPECT_TRUE(videoFolders().isEmpty());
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

// The failure a prepared video ends with, or none.
std::optional<QString> preparationFailure(QFuture<MediaResource> prepared) {
    if (!test::waitUntil([&] { return prepared.isFinished(); }, std::chrono::seconds(60)))
        return QStringLiteral("(did not finish)");
    try {
        const MediaResource resource = prepared.result();
        QFuture<QStringList>(resource.extraction).waitForFinished();
    } catch (const Failure& error) {
        return error.message();
    }
    return std::nullopt;
}

// A clip without a declared length is measured by decoding before anything is written: it
// prepares with the frames it holds, and its frames are checked against the free space first,
// so a small temporary folder refuses it in our words rather than filling up.
TEST_F(VideoMedia, UndeclaredLength) {
    QTemporaryDir sources;
    const QString path = sources.filePath(QStringLiteral("piped.mkv"));
    ASSERT_TRUE(makePipedVideo(path, QStringLiteral("testsrc=s=64x36:r=30"), 3));
    EXPECT_FALSE(QFuture<VideoProbe>(probeVideo(path)).result().seconds);
    EXPECT_NEAR(QFuture<double>(measureVideoSeconds(path, kMaxVideoFrames)).result(), 3, 0.1);

    QFuture<MediaResource> prepared = prepareVideo(videoResource(path));
    ASSERT_TRUE(test::waitUntil([&] { return prepared.isFinished(); }));
    const QStringList files = QFuture<QStringList>(prepared.result().extraction).result();
    EXPECT_GE(files.size(), 89);
    EXPECT_LE(files.size(), 91);

    const test::FullDisk disk;
    if (!disk.isMounted()) GTEST_SKIP() << disk.skipReason().toStdString();
    const test::ScopedEnvironmentVariable small("TMPDIR", disk.root().toLocal8Bit());
    const std::optional<QString> failure = preparationFailure(prepareVideo(videoResource(path)));
    ASSERT_TRUE(failure);
    EXPECT_TRUE(failure->startsWith(QStringLiteral("临时文件夹空间不足：提取视频帧约需")))
        << failure->toStdString();
    EXPECT_TRUE(QDir(disk.root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

// Frames that compress worse than estimated fill the temporary folder during the extraction:
// the failure is ours ("临时文件夹空间不足…"), never ffmpeg's English, and no folder is left.
TEST_F(VideoMedia, FolderFillsDuringExtraction) {
    QTemporaryDir sources;
    const QString path = sources.filePath(QStringLiteral("noise.mkv"));
    // Random pixels, stored losslessly: each frame's PNG takes twice what the estimate allows.
    ASSERT_EQ(
        test::runProgram(QStringLiteral("ffmpeg"),
                         QStringLiteral("-v error -f rawvideo -pix_fmt rgb24 -s 64x36 -r 30 -i /dev/urandom "
                                        "-t 3 -c:v libx264rgb -qp 0")
                                 .split(u' ')
                             << path),
        0);
    const test::FullDisk disk("512k");
    if (!disk.isMounted()) GTEST_SKIP() << disk.skipReason().toStdString();
    const test::ScopedEnvironmentVariable small("TMPDIR", disk.root().toLocal8Bit());
    const std::optional<QString> failure = preparationFailure(prepareVideo(videoResource(path)));
    ASSERT_TRUE(failure);
    EXPECT_TRUE(failure->startsWith(QStringLiteral("临时文件夹空间不足"))) << failure->toStdString();
    EXPECT_FALSE(failure->contains(QStringLiteral("Conversion"))) << failure->toStdString();
    EXPECT_TRUE(test::waitUntil(
        [&] { return QDir(disk.root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty(); }));
}

}  // namespace
}  // namespace pavexa
