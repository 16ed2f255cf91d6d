#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <unistd.h>
#include <cstdio>

#include "app/cli/render_command.h"
#include "app/effect/export/frame_render.h"
#include "app/effect/export/video_export.h"
#include "app/effect/media/scene_file.h"
#include "app/effect/render/scene_painter.h"
#include "testing/media_fixtures.h"
#include "testing/test_support.h"

namespace pavexa {
namespace {

// Collects what is written to the process's standard error while it lives.
class StderrCapture {
  public:
    StderrCapture() {
        file_.open();
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        dup2(file_.handle(), STDERR_FILENO);
    }
    ~StderrCapture() { restore(); }

    QString text() {
        restore();
        file_.seek(0);
        return QString::fromLocal8Bit(file_.readAll());
    }

  private:
    void restore() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
        saved_ = -1;
    }

    QTemporaryFile file_;
    int saved_ = -1;
};

const QColor kBackground(30, 160, 90);

// A scene folder with a background photo and a video, both named relative to the scene file,
// and a private temporary directory so leftover frame folders can be seen.
class RenderCommand : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid() && tempRoot_.isValid());

        QImage photo(320, 240, QImage::Format_RGB32);
        photo.fill(kBackground);
        ASSERT_TRUE(photo.save(folder_.filePath(QStringLiteral("背景 photo.png"))));
        ASSERT_TRUE(test::makeColourCountingVideo(folder_.filePath(QStringLiteral("clip \"1\".mp4")), 30));
        QJsonObject screen{{"x", 20},
                           {"y", 20},
                           {"sw", 120},
                           {"sh", 60},
                           {"content", "video"},
                           {"media", "clip \"1\".mp4"},
                           {"shadow", false}};
        writeScene(QJsonObject{{"format", "pavexa-scene"},
                               {"version", 1},
                               {"canvasW", 320},
                               {"canvasH", 240},
                               {"background", "背景 photo.png"},
                               {"screens", QJsonArray{screen}}});
    }
    void writeScene(const QJsonObject& scene) {
        QFile file(scenePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(scene).toJson());
    }
    QString scenePath() const { return folder_.filePath(QStringLiteral("scene.json")); }
    QString output(const QString& name) const { return folder_.filePath(name); }

    QStringList leftovers() const {
        return QDir(tempRoot_.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    }

    int render(const QStringList& args, QString* messages = nullptr) {
        StderrCapture capture;
        const int exitCode = runRenderCommand(args);
        const QString text = capture.text();
        if (messages) *messages = text;
        return exitCode;
    }

    QTemporaryDir folder_;
    QTemporaryDir tempRoot_;
    test::ScopedEnvironmentVariable tmpdir_{"TMPDIR", tempRoot_.path().toLocal8Bit()};
    test::ScopedEnvironmentVariable noSetting_{"PAVEXA_FFMPEG"};
};

// Renders a PNG at the chosen time and resolution.
TEST_F(RenderCommand, Png) {
    ASSERT_EQ(render({scenePath(), "-o", output("at 1280.png"), "--time", "0.5", "--resolution", "1280"}), 0);
    const QImage picture(output("at 1280.png"));
    EXPECT_EQ(picture.size(), QSize(1280, 960));
    // The background photo was found next to the scene file.
    EXPECT_LT(test::colourDistance(picture.pixelColor(1200, 900), kBackground), 6);

    ASSERT_EQ(render({scenePath(), "-o", output("default.png")}), 0);
    EXPECT_EQ(QImage(output("default.png")).size(), QSize(1920, 1440));
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(' ').toStdString();
}

struct VideoCase {
    const char* file;
    const char* codec;
};

// Renders MP4 and WebM videos with progress on standard error.
TEST_F(RenderCommand, Videos) {
    for (const VideoCase& c : {VideoCase{"out.mp4", "h264"}, VideoCase{"out.webm", "vp8"}}) {
        QString messages;
        ASSERT_EQ(render({scenePath(), "-o", output(c.file), "--resolution", "scene", "--duration", "5"},
                         &messages),
                  0)
            << messages.toStdString();
        EXPECT_TRUE(messages.contains(QStringLiteral("render: 1%"))) << messages.toStdString();
        EXPECT_TRUE(messages.contains(QStringLiteral("render: 100%"))) << messages.toStdString();
        const test::ProbedVideo video = test::probeVideo(output(c.file));
        EXPECT_EQ(video.codec, QString::fromLatin1(c.codec));
        EXPECT_EQ(QSize(video.width, video.height), QSize(320, 240));
        EXPECT_EQ(video.frameRate, QStringLiteral("30/1"));
        EXPECT_EQ(video.frames, 150);
        EXPECT_EQ(video.pixelFormat, QStringLiteral("yuv420p"));
        EXPECT_EQ(video.videoStreams, 1);
        EXPECT_EQ(video.audioStreams, 0);
        EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(' ').toStdString();
    }
}

// An invalid scene or unreadable media exits with 2.
TEST_F(RenderCommand, BadSceneExitsWithTwo) {
    writeScene(QJsonObject{
        {"format", "pavexa-scene"}, {"version", 1}, {"screens", QJsonArray{QJsonObject{{"sw", "wide"}}}}});
    QString messages;
    EXPECT_EQ(render({scenePath(), "-o", output("x.png")}, &messages), 2);
    EXPECT_TRUE(messages.contains(QStringLiteral("screens[0].sw"))) << messages.toStdString();

    writeScene(QJsonObject{{"format", "pavexa-scene"}, {"version", 1}, {"background", "missing.png"}});
    EXPECT_EQ(render({scenePath(), "-o", output("x.png")}, &messages), 2);
    EXPECT_TRUE(messages.contains(QStringLiteral("missing.png"))) << messages.toStdString();

    EXPECT_EQ(render({output("no-such-scene.json"), "-o", output("x.png")}), 2);
    EXPECT_FALSE(QFile::exists(output("x.png")));

    // A size the chosen format cannot take is the call's to change too.
    writeScene(QJsonObject{{"format", "pavexa-scene"}, {"version", 1}, {"canvasW", 3840}, {"canvasH", 3840}});
    EXPECT_EQ(render({scenePath(), "-o", output("x.mp4"), "--resolution", "scene", "--duration", "5"}, &messages),
              2);
    EXPECT_TRUE(messages.contains(QStringLiteral("MP4 画面过大"))) << messages.toStdString();
    EXPECT_FALSE(messages.contains(QStringLiteral("exception"), Qt::CaseInsensitive)) << messages.toStdString();
}

// Arguments the command cannot use exit with 2, like those of pavexa draw.
TEST_F(RenderCommand, BadArgumentsExitWithTwo) {
    const QStringList badArguments[] = {
        {scenePath()},
        {scenePath(), "-o", output("x.gif")},
        {scenePath(), "-o", output("x.png"), "--resolution", "999"},
        {scenePath(), "-o", output("x.mp4"), "--duration", "7"},
        {scenePath(), "-o", output("x.png"), "--time", "soon"},
        {scenePath(), "-o", output("x.png"), "--colour"},
        {"-o", output("x.png")},
    };
    for (const QStringList& args : badArguments)
        EXPECT_EQ(render(args), 2) << args.join(' ').toStdString();
}

// A missing output folder is found before anything is rendered: no video frames are extracted.
TEST_F(RenderCommand, MissingOutputFolderFirst) {
    QString messages;
    EXPECT_EQ(render({scenePath(), "-o", output("no/such/folder/x.mp4"), "--duration", "5"}, &messages), 2);
    EXPECT_TRUE(messages.contains(QStringLiteral("输出文件夹不存在："))) << messages.toStdString();
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(' ').toStdString();
}

// Failures that are not the call's exit with 1.
TEST_F(RenderCommand, OtherFailures) {
    qputenv("PAVEXA_FFMPEG", output("no-ffmpeg").toLocal8Bit());
    QString messages;
    EXPECT_EQ(render({scenePath(), "-o", output("x.mp4"), "--duration", "5"}, &messages), 1);
    EXPECT_TRUE(messages.contains(QStringLiteral("LIBRARY_NOT_LOADED"))) << messages.toStdString();
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(' ').toStdString();
}

// Flat text sits in the largest rectangle inside the deformed outline. The same scene gives the
// same pixels in the live view, the PNG export, the video export's frames and pavexa render, however
// often and in whatever order they draw it.
TEST_F(RenderCommand, FlatTextSamePictureEverywhere) {
    QJsonArray screens;
    for (const char* shape : {"plane", "cylinder"}) {
        screens.append(QJsonObject{{"x", QString::fromLatin1(shape) == "plane" ? 90 : 230},
                                   {"y", 120},
                                   {"sw", 120},
                                   {"sh", 90},
                                   {"shape", shape},
                                   {"bend", 0.6},
                                   {"content", "text"},
                                   {"text", "字WWWW"},
                                   {"fontSizePercent", 100},
                                   {"followShape", false},
                                   {"shadow", false}});
    }
    writeScene(QJsonObject{{"format", "pavexa-scene"},
                           {"version", 1},
                           {"canvasW", 320},
                           {"canvasH", 240},
                           {"screens", screens}});
    const Scene scene = readSceneFile(scenePath()).scene;
    const QSize size(320, 240);
    const auto opaque = [](const QImage& image) { return image.convertToFormat(QImage::Format_RGB32); };

    const QImage video = opaque(renderExportImage(scene, {}, 0, size));
    QFuture<QByteArray> png = scenePngBytes(scene, {}, 0, 0);
    ASSERT_TRUE(test::waitUntil([&] { return png.isFinished(); }));
    const QImage exported = opaque(QImage::fromData(png.result()));
    ASSERT_EQ(render({scenePath(), "-o", output("cli.png"), "--resolution", "scene"}), 0);
    const QImage command = opaque(QImage(output("cli.png")));
    QImage live(size, QImage::Format_ARGB32_Premultiplied);
    live.fill(Qt::black);
    {
        ScenePainter painter(scene, {}, 0);
        QPainter onLive(&live);
        painter.paint(onLive, QSizeF(size));
    }
    live = opaque(live);
    const QImage again = opaque(renderExportImage(scene, {}, 0, size));

    ASSERT_EQ(video.size(), size);
    EXPECT_EQ(exported, video);
    EXPECT_EQ(command, video);
    EXPECT_EQ(live, video);
    EXPECT_EQ(again, video);
}

// The real program prints the usage for --help and -h and succeeds.
TEST(RenderHelp, PrintsUsage) {
    for (const char* flag : {"--help", "-h"}) {
        QProcess program;
        program.start(QStringLiteral(PAVEXA_BINARY_DIR "/host/pavexa"), {QStringLiteral("render"), flag});
        ASSERT_TRUE(program.waitForFinished(30000)) << flag;
        EXPECT_EQ(program.exitCode(), 0) << flag;
        EXPECT_TRUE(program.readAllStandardOutput().startsWith("usage: pavexa render <scene.json>")) << flag;
    }
}

}  // namespace
}  // namespace pavexa
