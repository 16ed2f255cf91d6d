#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>

#include "app/effect/export/frame_render.h"
#include "app/effect/export/video_export.h"
#include "app/effect/export/video_format.h"
#include "app/effect/media/encoder.h"
#include "app/effect/media/video_media.h"
#include "testing/full_disk.h"
#include "testing/image_compare.h"
#include "testing/media_fixtures.h"
#include "testing/process_list.h"
#include "testing/synthetic_pictures.h"
#include "testing/test_support.h"

namespace pavexa {
namespace {

using namespace std::chrono_literals;

Scene plainScene(double width, double height, const QColor& base) {
    Scene scene;
    scene.canvasW = width;
    scene.canvasH = height;
    scene.baseColor = base;
    scene.screens.clear();
    return scene;
}

// A 64 × 36 canvas filled by one flat screen that shows the video `mediaId`.
Scene videoScene(int mediaId) {
    Scene scene = plainScene(64, 36, Qt::black);
    ScreenConfig screen = ScreenConfig::create(1);
    screen.x = 0;
    screen.y = 0;
    screen.sw = 64;
    screen.sh = 36;
    screen.content = ContentKind::Video;
    screen.mediaId = mediaId;
    screen.fit = ContentFit::Stretch;
    screen.shadow = false;
    screen.border = 0;
    scene.screens = {screen};
    return scene;
}

ExportSettings settings(int seconds, const char* format, int longSide = 0) {
    ExportSettings chosen;
    chosen.longSide = longSide;
    chosen.durationSeconds = seconds;
    chosen.format = QString::fromLatin1(format);
    return chosen;
}

// Every test gets its own temporary directory as the system's, so that leftover export
// folders can be counted, and its own encoder setting.
class VideoExport : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(tempRoot_.isValid()); }
    QStringList exportFolders() const {
        return QDir(tempRoot_.path())
            .entryList({QLatin1String(kExportFolderPrefix) + u'*'}, QDir::Dirs | QDir::NoDotAndDotDot);
    }

    QFuture<VideoExportResult> exportAndWait(const Scene& scene, const ExportSettings& chosen,
                                             std::function<bool()> isCancelled = nullptr,
                                             std::function<void(double)> onProgress = nullptr) {
        QFuture<VideoExportResult> future =
            exportVideo(std::move(isCancelled), std::move(onProgress), resources_, scene, chosen);
        EXPECT_TRUE(test::waitUntil([&] { return future.isFinished(); }, 120s));
        return future;
    }

    static QString failureOf(QFuture<VideoExportResult> future) {
        try {
            future.waitForFinished();
        } catch (const Failure& error) {
            return error.message();
        }
        return QStringLiteral("(succeeded)");
    }

    QString saved(const QFuture<VideoExportResult>& future, const QString& name) {
        const QString path = QDir(outputs_.path()).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(future.result().bytes);
        return path;
    }

    // Prepares a counting video of `frames` frames and adds it to the resource table as `id`;
    // answers the frame files an extraction through the whole clip makes of it, for comparing.
    QStringList addCountingVideo(int id, int frames) {
        const QString path = QDir(outputs_.path()).filePath(QStringLiteral("source %1.mp4").arg(id));
        EXPECT_TRUE(test::makeColourCountingVideo(path, frames));
        MediaResource video;
        video.id = id;
        video.kind = ContentKind::Video;
        video.path = path;
        QFuture<MediaResource> prepared = prepareVideo(video);
        resources_.insert(id, prepared.result());
        const QString folder = QDir(outputs_.path()).filePath(QStringLiteral("frames %1").arg(id));
        QDir().mkpath(folder);
        return test::extractFrameFiles(path, folder, frames);
    }

    QTemporaryDir tempRoot_;
    QTemporaryDir outputs_;
    test::ScopedEnvironmentVariable tmpdir_{"TMPDIR", tempRoot_.path().toLocal8Bit()};
    test::ScopedEnvironmentVariable noSetting_{"PAVEXA_FFMPEG"};
    ResourceTable resources_;
};

// Raw frames from standard input or a file, then the format's own codec words.
TEST(EncodingCommand, Arguments) {
    const QStringList mp4 = encodingCommand({640, 360}, QStringLiteral("mp4"), QStringLiteral("-"),
                                            QStringLiteral("/tmp/e 1/out.mp4"))
                                .arguments();
    EXPECT_EQ(mp4,
              (QStringList{
                  "-y", "-f",       "rawvideo", "-pix_fmt", "bgr0",    "-s",      "640x360",         "-r",
                  "30", "-i",       "-",        "-c:v",     "libx264", "-preset", "veryfast",        "-crf",
                  "18", "-pix_fmt", "yuv420p",  "-an",      "-r",      "30",      "/tmp/e 1/out.mp4"}));
    const QStringList webm = encodingCommand({64, 36}, QStringLiteral("webm"),
                                             QStringLiteral("/tmp/frames.raw"), QStringLiteral("o.webm"))
                                 .arguments();
    EXPECT_EQ(webm, (QStringList{"-y",
                                 "-f",
                                 "rawvideo",
                                 "-pix_fmt",
                                 "bgr0",
                                 "-s",
                                 "64x36",
                                 "-r",
                                 "30",
                                 "-i",
                                 "/tmp/frames.raw",
                                 "-c:v",
                                 "libvpx",
                                 "-b:v",
                                 "8M",
                                 "-pix_fmt",
                                 "yuv420p",
                                 "-an",
                                 "-r",
                                 "30",
                                 "o.webm"}));
}

// Five seconds give one hundred and fifty frames, with progress after each.
TEST_F(VideoExport, FiveSeconds) {
    QList<double> progress;
    const auto future = exportAndWait(plainScene(64, 36, QColor(20, 90, 200)), settings(5, "mp4"), nullptr,
                                      [&](double done) { progress << done; });
    ASSERT_EQ(failureOf(future), QStringLiteral("(succeeded)"));
    ASSERT_EQ(progress.size(), 150);
    for (int i = 0; i < 150; ++i)
        EXPECT_EQ(progress[i], (i + 1) / 150.0) << i;
    EXPECT_TRUE(exportFolders().isEmpty());

    const test::ProbedVideo video = test::probeVideo(saved(future, QStringLiteral("out.mp4")));
    EXPECT_EQ(video.codec, QStringLiteral("h264"));
    EXPECT_EQ(QSize(video.width, video.height), QSize(64, 36));
    EXPECT_EQ(video.frameRate, QStringLiteral("30/1"));
    EXPECT_EQ(video.frames, 150);
    EXPECT_EQ(video.pixelFormat, QStringLiteral("yuv420p"));
    EXPECT_EQ(video.audioStreams, 0);
}

// WebM is VP8, at the scaled size.
TEST_F(VideoExport, Webm) {
    const auto future = exportAndWait(plainScene(960, 540, Qt::darkGreen), settings(1, "webm", 128));
    ASSERT_EQ(failureOf(future), QStringLiteral("(succeeded)"));
    const test::ProbedVideo video = test::probeVideo(saved(future, QStringLiteral("out.webm")));
    EXPECT_EQ(video.codec, QStringLiteral("vp8"));
    EXPECT_EQ(QSize(video.width, video.height), QSize(128, 72));
    EXPECT_EQ(video.frames, 30);
}

// Edits made during the export stay out of it: every frame shows the scene as it was when the
// export started, at its size then.
TEST_F(VideoExport, EditsStayOut) {
    Scene scene = plainScene(64, 36, QColor(0, 0, 255));
    const auto future = exportAndWait(scene, settings(1, "mp4"), nullptr, [&](double done) {
        if (done >= 0.5) {
            scene.baseColor = QColor(255, 0, 0);
            scene.canvasW = 32;
        }
    });
    ASSERT_EQ(failureOf(future), QStringLiteral("(succeeded)"));
    const QString path = saved(future, QStringLiteral("out.mp4"));
    for (int n : {0, 15, 29}) {
        const QImage frame = test::videoFrame(path, n);
        EXPECT_EQ(frame.size(), QSize(64, 36)) << "frame " << n;
        EXPECT_LT(test::colourDistance(test::meanColour(frame), QColor(0, 0, 255)), 30) << "frame " << n;
    }
}

// A short video loops, showing the frames an extraction makes of it; the export starts the moment
// the video plays and writes nothing that stays.
TEST_F(VideoExport, ShortVideoLoops) {
    const QStringList files = addCountingVideo(4, 60);
    ASSERT_EQ(files.size(), 60);
    // The export must decode the video, not show the preview frames.
    QImage magenta(64, 36, QImage::Format_RGB32);
    magenta.fill(Qt::magenta);
    resources_[4].frames = {magenta};

    const auto future = exportAndWait(videoScene(4), settings(5, "mp4"));
    ASSERT_EQ(failureOf(future), QStringLiteral("(succeeded)"));
    const QString path = saved(future, QStringLiteral("loop.mp4"));
    for (const auto& [outputFrame, sourceFrame] :
         {std::pair{75, 15}, std::pair{10, 10}, std::pair{149, 29}}) {
        const QColor shown = test::meanColour(test::videoFrame(path, outputFrame));
        int nearest = -1;
        int nearestDistance = 1 << 30;
        for (int k = 0; k < 60; ++k) {
            const int distance = test::colourDistance(shown, test::meanColour(QImage(files[k])));
            if (distance < nearestDistance) nearest = k, nearestDistance = distance;
        }
        EXPECT_EQ(nearest, sourceFrame) << "output frame " << outputFrame;
    }
    EXPECT_TRUE(QDir(tempRoot_.path()).isEmpty());
}

// Size problems fail before any folder is made.
TEST_F(VideoExport, SizeProblems) {
    EXPECT_EQ(failureOf(exportAndWait(plainScene(3840, 3840, Qt::black), settings(5, "mp4"))),
              QStringLiteral("MP4 画面过大，请将导出分辨率设为长边 2560 或更小。"));
    EXPECT_EQ(failureOf(exportAndWait(plainScene(1, 1, Qt::black), settings(5, "webm"))),
              QStringLiteral("导出尺寸无效。"));
    EXPECT_TRUE(exportFolders().isEmpty());
}

// Cancel while rendering stops, and removes the folder.
TEST_F(VideoExport, CancelRendering) {
    int progressCalls = 0;
    bool folderSeen = false;
    const auto future = exportAndWait(
        plainScene(64, 36, Qt::gray), settings(5, "mp4"),
        [&] {
            folderSeen = folderSeen || !exportFolders().isEmpty();
            return progressCalls >= 10;
        },
        [&](double) { ++progressCalls; });
    EXPECT_EQ(failureOf(future), QStringLiteral("已取消视频导出"));
    EXPECT_TRUE(folderSeen);
    EXPECT_GE(progressCalls, 10);
    EXPECT_LT(progressCalls, 150);
    EXPECT_TRUE(exportFolders().isEmpty());
}

// A cancel while the encoder works kills it at once, and the video's decoder with it: no
// process is left, nor the folder with the partial file.
TEST_F(VideoExport, CancelKillsEncoder) {
    addCountingVideo(4, 300);
    const test::SlowEncoder slow(outputs_.path());
    bool cancel = false;
    double progress = 0;
    const auto future = exportAndWait(
        videoScene(4), settings(30, "mp4"), [&] { return cancel; },
        [&](double done) {
            progress = done;
            cancel = done >= 0.05;
        });
    EXPECT_EQ(failureOf(future), QStringLiteral("已取消视频导出"));
    EXPECT_LT(progress, 0.5);
    EXPECT_TRUE(test::processesMentioning(tempRoot_.path()).isEmpty());
    EXPECT_TRUE(test::processesMentioning(resources_[4].path).isEmpty());
    test::killProcessesMentioning(tempRoot_.path());
    test::killProcessesMentioning(resources_[4].path);
    EXPECT_TRUE(exportFolders().isEmpty());
}

// An encoder failure reports its last log line, or the fixed text.
TEST_F(VideoExport, EncoderFailure) {
    // VP8 cannot encode pictures wider than 16383 pixels, which ffmpeg explains in its log.
    const QString logged = failureOf(exportAndWait(plainScene(16386, 2, Qt::black), settings(1, "webm")));
    EXPECT_FALSE(logged.isEmpty());
    EXPECT_NE(logged, QStringLiteral("(succeeded)"));
    EXPECT_NE(logged, QStringLiteral("视频处理失败"));
    EXPECT_TRUE(exportFolders().isEmpty());

    // A program that fails without a word.
    qputenv("PAVEXA_FFMPEG", "/bin/false");
    EXPECT_EQ(failureOf(exportAndWait(plainScene(64, 36, Qt::black), settings(1, "mp4"))),
              QStringLiteral("视频处理失败"));
    EXPECT_TRUE(exportFolders().isEmpty());
}

// Without FFmpeg the export fails with LIBRARY_NOT_LOADED.
TEST_F(VideoExport, NoFfmpeg) {
    qputenv("PAVEXA_FFMPEG", QDir(tempRoot_.path()).filePath(QStringLiteral("missing-ffmpeg")).toLocal8Bit());
    const QString message = failureOf(exportAndWait(plainScene(64, 36, Qt::black), settings(1, "mp4")));
    EXPECT_TRUE(message.contains(QStringLiteral("LIBRARY_NOT_LOADED"))) << message.toStdString();
    EXPECT_TRUE(exportFolders().isEmpty());
}

// Where the export's folder fills up, the export fails saying so in the user's words, and
// nothing of it stays on that disk.
TEST_F(VideoExport, FullDisk) {
    const test::FullDisk disk("64k");
    if (!disk.isMounted()) GTEST_SKIP() << disk.skipReason().toStdString();
    const test::ScopedEnvironmentVariable onDisk{"TMPDIR", disk.root().toLocal8Bit()};
    // Noise keeps the encoder's first frame alone larger than the disk.
    MediaResource noise;
    noise.id = 9;
    noise.kind = ContentKind::Image;
    noise.image = test::syntheticPicture({640, 360}, 5, 1);
    resources_.insert(noise.id, noise);
    Scene scene = plainScene(640, 360, Qt::black);
    scene.backgroundId = noise.id;
    const QString message = failureOf(exportAndWait(scene, settings(2, "mp4")));
    EXPECT_TRUE(message.startsWith(QStringLiteral("磁盘空间不足"))) << message.toStdString();
    EXPECT_TRUE(disk.contents().isEmpty()) << disk.contents().keys().join(u' ').toStdString();
}

// The frames the export pipes into the encoder, against the same frames written as PNG files
// and encoded from them as before: decoded, both videos agree within the codec's noise.
class PipedAsFiles : public VideoExport, public testing::WithParamInterface<const char*> {
  protected:
    // The former way: every frame a PNG file, the encoder reading the numbered files.
    QString encodedFromFiles(const Scene& scene, QSize size, int frames) {
        QTemporaryDir folder;
        for (int i = 0; i < frames; ++i) {
            QFile file(folder.filePath(QStringLiteral("frame_%1.png").arg(i, 5, 10, QLatin1Char('0'))));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(encodePng(renderExportImage(scene, resources_, double(i) / kVideoFps, size),
                                 PngEffort::Fast));
        }
        const QString output = QDir(outputs_.path()).filePath(QStringLiteral("files.") + GetParam());
        const EncoderCommand command =
            EncoderCommand()
                .words(QStringLiteral("-y -framerate 30 -i"))
                .path(folder.filePath(QStringLiteral("frame_%05d.png")))
                .words(QString::fromUtf8(videoFormat(QString::fromLatin1(GetParam())).codecWords) +
                       QStringLiteral(" -an -r 30"))
                .path(output);
        EXPECT_NO_THROW(run(command).waitForFinished());
        return output;
    }
};

TEST_P(PipedAsFiles, SameFrames) {
    MediaResource photo;
    photo.id = 7;
    photo.kind = ContentKind::Image;
    photo.image = test::syntheticPicture({320, 180}, 3);
    resources_.insert(photo.id, photo);
    Scene scene = plainScene(320, 180, Qt::black);
    scene.backgroundId = photo.id;
    ScreenConfig screen = ScreenConfig::create(1);
    screen.x = 60;
    screen.y = 40;
    screen.sw = 200;
    screen.sh = 100;
    screen.content = ContentKind::Bars;
    scene.screens = {screen};

    const auto future = exportAndWait(scene, settings(2, GetParam()));
    ASSERT_EQ(failureOf(future), QStringLiteral("(succeeded)"));
    const QString piped = saved(future, QStringLiteral("piped.") + GetParam());
    const QString files = encodedFromFiles(scene, {320, 180}, 60);
    const test::ProbedVideo pipedVideo = test::probeVideo(piped), filesVideo = test::probeVideo(files);
    EXPECT_EQ(pipedVideo.codec, filesVideo.codec);
    EXPECT_EQ(pipedVideo.pixelFormat, filesVideo.pixelFormat);
    EXPECT_EQ(pipedVideo.frameRate, filesVideo.frameRate);
    EXPECT_EQ(pipedVideo.frames, 60);
    EXPECT_EQ(filesVideo.frames, 60);
    QImage noEdges(320, 180, QImage::Format_Grayscale8);
    noEdges.fill(0);
    for (int n : {0, 31, 59}) {
        const QImage a = test::videoFrame(piped, n).convertToFormat(QImage::Format_RGB32);
        const QImage b = test::videoFrame(files, n).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(a.size(), QSize(320, 180)) << "frame " << n;
        ASSERT_EQ(b.size(), a.size()) << "frame " << n;
        const test::ImageDifference difference = test::compareImages(a, b, noEdges);
        EXPECT_LT(difference.meanChannel, 1.0) << "frame " << n;
        EXPECT_LE(difference.worstOffEdges, 24) << "frame " << n;
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, PipedAsFiles, testing::Values("mp4", "webm"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

// A PNG shows the preview moment, with the video frame decoded at full size.
TEST_F(VideoExport, PngMoment) {
    const QStringList files = addCountingVideo(2, 30);
    // Preview frames as the canvas would have them: here deliberately wrong in colour.
    QImage magenta(64, 36, QImage::Format_RGB32);
    magenta.fill(Qt::magenta);
    resources_[2].frames = QList<PreviewFrame>(30, magenta);

    QFuture<QByteArray> png = scenePngBytes(videoScene(2), resources_, 0.25, 0);
    const QImage picture = QImage::fromData(png.result(), "PNG");
    EXPECT_EQ(picture.size(), QSize(64, 36));
    // 0.25 s at 30 fps is preview frame 7, the same as frame file 7.
    EXPECT_LT(test::colourDistance(test::meanColour(picture), test::meanColour(QImage(files[7]))), 12);

    QFuture<QByteArray> larger = scenePngBytes(videoScene(2), resources_, 0, 1280);
    EXPECT_EQ(QImage::fromData(larger.result(), "PNG").size(), QSize(1280, 720));
}

// A 320 × 180 night: a grey photo and a screen of colour bars in the middle, without wrap or
// shadow, so that around the screen only the darkened photo and the glow show.
Scene nightScene(ResourceTable& resources, double ambient) {
    QImage grey(32, 18, QImage::Format_RGB32);
    grey.fill(QColor(200, 200, 200));
    MediaResource photo;
    photo.id = 7;
    photo.kind = ContentKind::Image;
    photo.image = grey;
    resources.insert(photo.id, photo);
    Scene scene = plainScene(320, 180, Qt::black);
    scene.backgroundId = photo.id;
    scene.ambient = ambient;
    ScreenConfig screen = ScreenConfig::create(1);
    screen.x = 100;
    screen.y = 60;
    screen.sw = 120;
    screen.sh = 60;
    screen.content = ContentKind::Bars;
    screen.shadow = false;
    screen.border = 0;
    scene.screens = {screen};
    return scene;
}

int channelSum(QRgb pixel) {
    return qRed(pixel) + qGreen(pixel) + qBlue(pixel);
}

// PNG and video exports show the night: the photo at a fifth of its brightness, the screen as
// by day, and its glow just outside its right edge.
TEST_F(VideoExport, Night) {
    const Scene day = nightScene(resources_, 1), night = nightScene(resources_, 0.2);
    const QImage dayPng = QImage::fromData(scenePngBytes(day, resources_, 0, 0).result(), "PNG");
    const QImage nightPng = QImage::fromData(scenePngBytes(night, resources_, 0, 0).result(), "PNG");
    ASSERT_EQ(nightPng.size(), QSize(320, 180));
    EXPECT_NEAR(channelSum(nightPng.pixel(10, 10)), 3 * 40, 3);
    EXPECT_EQ(nightPng.pixel(160, 90), dayPng.pixel(160, 90));
    EXPECT_GT(channelSum(nightPng.pixel(222, 90)), channelSum(nightPng.pixel(10, 10)) + 60);

    const auto future = exportAndWait(night, settings(1, "mp4"));
    ASSERT_EQ(failureOf(future), QStringLiteral("(succeeded)"));
    const QImage frame = test::videoFrame(saved(future, QStringLiteral("night.mp4")), 0);
    ASSERT_EQ(frame.size(), QSize(320, 180));
    const auto around = [&](int x, int y) { return test::meanColour(frame.copy(x - 1, y - 1, 3, 3)); };
    EXPECT_LT(test::colourDistance(around(10, 10), QColor(40, 40, 40)), 12);
    EXPECT_GT(channelSum(around(223, 90).rgb()), channelSum(around(10, 10).rgb()) + 45);
}

}  // namespace
}  // namespace pavexa
