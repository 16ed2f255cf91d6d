// The two export buttons end to end: the real renderer, the real ffmpeg, the progress box with
// its cancel in both phases, every outcome's message, and no temporary folder left behind.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProgressBar>
#include <QTest>

#include "app/effect/media/video_media.h"
#include "app/effect/panels/export_flow.h"
#include "app/effect/panels/progress_box.h"
#include "app/widgets/controls.h"
#include "testing/case_names.h"
#include "testing/media_fixtures.h"
#include "testing/test_support.h"
#include "tests/effect/panels/panels_fixture.h"

namespace pavexa::test {
namespace {

constexpr auto kVideoTimeout = std::chrono::seconds(180);

// Temporary folders of this program go to a folder of its own, so folders left behind are ours.
class PrivateTemp : public testing::Environment {
  public:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        previous_ = qgetenv("TMPDIR");
        qputenv("TMPDIR", folder_.path().toUtf8());
        ASSERT_EQ(QDir::tempPath(), QDir(folder_.path()).absolutePath());
    }
    void TearDown() override { qputenv("TMPDIR", previous_); }

  private:
    QTemporaryDir folder_;
    QByteArray previous_;
};
const auto* const privateTemp = testing::AddGlobalTestEnvironment(new PrivateTemp);

QStringList exportFolders() {
    return QDir(QDir::tempPath())
        .entryList({QStringLiteral("led_export_*")}, QDir::Dirs | QDir::NoDotAndDotDot);
}

class ExportFlowTest : public EffectPanelsTest {
  protected:
    ExportFlowTest() {
        // A small canvas keeps the frames cheap; the scene is the default one scaled down.
        state().setFieldText(QStringLiteral("canvasW"), QStringLiteral("320"));
        state().setFieldText(QStringLiteral("canvasH"), QStringLiteral("240"));
        state().applyCanvasSize();
        state().exportResolution = QStringLiteral("scene");
        state().exportDuration = QStringLiteral("5");
        state().repaint();
    }
    ~ExportFlowTest() override { EXPECT_EQ(exportFolders(), QStringList()); }

    ExportFlow* flow() { return named<ExportFlow>(QStringLiteral("ExportFlow")); }
    ExportProgressBox* box() { return named<ExportProgressBox>(QStringLiteral("ExportProgressBox")); }
    bool waitForEnd() {
        return waitUntil([&] { return !state().recording && !state().exportingPng; }, kVideoTimeout);
    }
};

struct PngCase {
    const char* name;
    std::optional<QString> answer;  // relative to the test folder; nothing = the user cancels
    QString message;                // start of the message
    bool error;
};

class PngExport : public ExportFlowTest, public testing::WithParamInterface<PngCase> {};

// Ends with its message.
TEST_P(PngExport, Message) {
    const PngCase& c = GetParam();
    if (c.answer) dialogs.answer = folder.filePath(*c.answer);
    click(named<QWidget>(QStringLiteral("exportPng")));
    EXPECT_TRUE(state().exportingPng);
    EXPECT_FALSE(named<QWidget>(QStringLiteral("exportPng"))->isEnabled());
    ASSERT_TRUE(waitForEnd());
    EXPECT_TRUE(state().notifier().notice().text.startsWith(c.message))
        << state().notifier().notice().text.toStdString();
    EXPECT_EQ(state().notifier().notice().error, c.error);
    EXPECT_TRUE(named<QWidget>(QStringLiteral("exportPng"))->isEnabled());
    ASSERT_TRUE(dialogs.lastSave.has_value());
    EXPECT_TRUE(dialogs.lastSave->suggestedName.startsWith(QStringLiteral("LED效果-320x240-")));
    EXPECT_TRUE(dialogs.lastSave->suggestedName.endsWith(QStringLiteral("Z.png")));
    EXPECT_EQ(dialogs.lastSave->typeLabel, QStringLiteral("PNG 图纸"));
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, PngExport,
    testing::Values(PngCase{"Saved", QStringLiteral("场景.png"), QStringLiteral("已保存："), false},
                    PngCase{"Cancelled", std::nullopt, QStringLiteral("已取消保存"), false},
                    PngCase{"Unwritable", QStringLiteral("missing/场景.png"),
                            QStringLiteral("导出失败：无法写入"), true}),
    test::ByName());

// The PNG shows the preview moment, at the chosen size.
TEST_F(ExportFlowTest, PngMoment) {
    state().exportResolution = QStringLiteral("1280");
    const QString path = folder.filePath(QStringLiteral("moment.png"));
    dialogs.answer = path;
    click(named<QWidget>(QStringLiteral("exportPng")));
    ASSERT_TRUE(waitForEnd());
    ASSERT_EQ(state().notifier().notice().text, QStringLiteral("已保存：") + path);
    const QImage saved(path);
    EXPECT_EQ(saved.size(), QSize(1280, 960));

    // The same bytes as the preview routine gives for the same moment.
    QFuture<QByteArray> again = flow()->scenePngBytes();
    ASSERT_TRUE(waitUntil([&] { return again.isFinished(); }));
    EXPECT_EQ(QImage::fromData(again.result()).convertToFormat(QImage::Format_RGB32),
              saved.convertToFormat(QImage::Format_RGB32));
}

// A five-second video is saved, and the preview continues where it was.
TEST_F(ExportFlowTest, FiveSecondVideo) {
    state().exportFormat = QStringLiteral("mp4");
    state().previewTime = 2.25;
    state().playing = true;
    const QString path = folder.filePath(QStringLiteral("宣传.mp4"));
    dialogs.answer = path;
    QStringList texts;
    QObject::connect(flow(), &ExportFlow::progressChanged, &workspace, [&] {
        if (texts.isEmpty() || texts.last() != box()->text()) texts << box()->text();
    });

    click(named<QWidget>(QStringLiteral("exportVideo")));
    EXPECT_TRUE(state().recording);
    EXPECT_TRUE(box()->isVisible());
    EXPECT_FALSE(named<QWidget>(QStringLiteral("exportVideo"))->isEnabled());
    EXPECT_FALSE(named<QWidget>(QStringLiteral("exportPng"))->isEnabled());
    // A second press while it runs does nothing.
    flow()->exportVideo();
    ASSERT_TRUE(waitForEnd());

    EXPECT_EQ(state().notifier().notice().text, QStringLiteral("已保存：") + path);
    EXPECT_FALSE(state().notifier().notice().error);
    EXPECT_FALSE(box()->isVisible());
    EXPECT_EQ(state().previewTime, 2.25);
    EXPECT_TRUE(state().playing);
    EXPECT_EQ(dialogs.saveQuestions, 1);
    EXPECT_EQ(dialogs.lastSave->typeLabel, QStringLiteral("MP4 视频"));
    EXPECT_EQ(dialogs.lastSave->directory, defaultDirectory(true));

    ASSERT_FALSE(texts.isEmpty());
    EXPECT_EQ(texts.first(), QStringLiteral("正在导出 0.0 / 5 秒"));
    // One phase, counting the frames the encoder has taken up to the whole length.
    EXPECT_EQ(texts.last(), QStringLiteral("正在导出 5.0 / 5 秒"));
    EXPECT_GT(texts.size(), 10);

    const ProbedVideo video = probeVideo(path);
    EXPECT_EQ(video.codec, QStringLiteral("h264"));
    EXPECT_EQ(QSize(video.width, video.height), QSize(320, 240));
    EXPECT_EQ(video.frames, 150);
    EXPECT_EQ(video.audioStreams, 0);
}

// Cancel while the frames render is an error, and leaves nothing.
TEST_F(ExportFlowTest, CancelRendering) {
    state().exportDuration = QStringLiteral("30");
    state().previewTime = 1.5;
    state().playing = false;
    dialogs.answer = folder.filePath(QStringLiteral("never.mp4"));
    click(named<QWidget>(QStringLiteral("exportVideo")));
    ASSERT_TRUE(waitUntil([&] { return state().exportProgress > 0; }, kVideoTimeout));
    EXPECT_TRUE(box()->text().endsWith(QStringLiteral(" / 30 秒")));
    click(box()->cancelButton());
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(state().notifier().notice().text, QStringLiteral("视频导出失败：已取消视频导出"));
    EXPECT_TRUE(state().notifier().notice().error);
    EXPECT_LT(state().exportProgress, 1);
    EXPECT_EQ(dialogs.saveQuestions, 0);
    EXPECT_EQ(state().previewTime, 1.5);
    EXPECT_FALSE(state().playing);
}

// A cancelled export ends its own work only: a video read meanwhile loads to the end.
TEST_F(ExportFlowTest, CancelLeavesOtherVideos) {
    const QString path = folder.filePath(QStringLiteral("读取中.mp4"));
    ASSERT_TRUE(makeColourCountingVideo(path, 30));
    state().exportDuration = QStringLiteral("30");
    dialogs.answer = folder.filePath(QStringLiteral("never.mp4"));
    click(named<QWidget>(QStringLiteral("exportVideo")));
    ASSERT_TRUE(waitUntil([&] { return state().exportProgress > 0; }, kVideoTimeout));
    MediaResource video;
    video.id = 77;
    video.kind = ContentKind::Video;
    video.path = path;
    QFuture<MediaResource> reading = prepareVideo(video);
    click(box()->cancelButton());
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(state().notifier().notice().text, QStringLiteral("视频导出失败：已取消视频导出"));
    ASSERT_TRUE(waitUntil([&] { return reading.isFinished(); }, kVideoTimeout));
    MediaResource read;
    ASSERT_NO_THROW(read = reading.result());
    EXPECT_EQ(read.frames.size(), 30);
}

// Cancel while the export waits on the encoder ends it.
TEST_F(ExportFlowTest, CancelEncoding) {
    SlowEncoder slow(folder.path());
    dialogs.answer = folder.filePath(QStringLiteral("never.mp4"));
    click(named<QWidget>(QStringLiteral("exportVideo")));
    ASSERT_TRUE(waitUntil([&] { return state().exportProgress >= 0.1; }, kVideoTimeout));
    EXPECT_TRUE(box()->text().startsWith(QStringLiteral("正在导出 "))) << box()->text().toStdString();
    click(box()->cancelButton());
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(state().notifier().notice().text, QStringLiteral("视频导出失败：已取消视频导出"));
    EXPECT_TRUE(state().notifier().notice().error);
    EXPECT_EQ(dialogs.saveQuestions, 0);
}

// A too large MP4 is refused before any frame.
TEST_F(ExportFlowTest, TooLargeMp4) {
    state().setFieldText(QStringLiteral("canvasW"), QStringLiteral("3840"));
    state().setFieldText(QStringLiteral("canvasH"), QStringLiteral("3840"));
    state().applyCanvasSize();
    click(named<QWidget>(QStringLiteral("exportVideo")));
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(state().notifier().notice().text,
              QStringLiteral("视频导出失败：MP4 画面过大，请将导出分辨率设为长边 2560 或更小。"));
    EXPECT_TRUE(state().notifier().notice().error);
}

// A cancelled save of a video drops it.
TEST_F(ExportFlowTest, CancelledSave) {
    state().exportFormat = QStringLiteral("webm");
    dialogs.answer.reset();
    click(named<QWidget>(QStringLiteral("exportVideo")));
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(state().notifier().notice().text, QStringLiteral("已取消保存"));
    EXPECT_EQ(dialogs.lastSave->typeLabel, QStringLiteral("WEBM 视频"));
    EXPECT_TRUE(dialogs.lastSave->suggestedName.endsWith(QStringLiteral(".webm")));
}

// Closing the workspace while a video records: the frames still to come are not rendered, the
// folder goes, and nothing reaches the editor that is gone.
TEST(ExportLifetime, ClosedWorkspace) {
    ScriptedFileDialogs dialogs;
    dialogs.answer = QDir::temp().filePath(QStringLiteral("never.mp4"));
    auto* workspace = new EffectWorkspace;
    EditorState& state = workspace->state();
    state.setFieldText(QStringLiteral("canvasW"), QStringLiteral("320"));
    state.setFieldText(QStringLiteral("canvasH"), QStringLiteral("240"));
    state.applyCanvasSize();
    state.exportResolution = QStringLiteral("scene");
    state.exportDuration = QStringLiteral("30");
    workspace->findChild<ExportFlow*>()->exportVideo();
    ASSERT_TRUE(waitUntil([&] { return state.exportProgress > 0; }, kVideoTimeout));
    delete workspace;
    EXPECT_TRUE(waitUntil([] { return exportFolders().isEmpty(); }, std::chrono::seconds(60)));
    QTest::qWait(200);
    EXPECT_EQ(dialogs.saveQuestions, 0);
}

}  // namespace
}  // namespace pavexa::test
