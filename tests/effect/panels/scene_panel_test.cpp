// The left column and media picking: background, ambient level, canvas size and editing options,
// pictures and videos chosen through the (scripted) open dialog and read by the real decoders and
// ffmpeg.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QSlider>
#include <QTest>

#include "app/effect/panels/media_picking.h"
#include "app/effect/render/render_content.h"
#include "app/widgets/controls.h"
#include "app/widgets/side_column.h"
#include "testing/hostile_files.h"
#include "testing/media_fixtures.h"
#include "testing/test_support.h"
#include "tests/effect/panels/panels_fixture.h"

namespace pavexa::test {
namespace {

using ScenePanelTest = EffectPanelsTest;

const QString kPlainCanvas = QStringLiteral("纯色画布 · 请选择现场照片作为背景");
const QString kStillLoading = QStringLiteral("素材正在读取，请稍后导出。");

// A background picture is picked, named and removed.
TEST_F(ScenePanelTest, BackgroundPicture) {
    auto* name = named<QLabel>(QStringLiteral("backgroundName"));
    EXPECT_EQ(hintText(name), kPlainCanvas);
    dialogs.answer = writePicture(QStringLiteral("工地.png"), {320, 180});
    const qsizetype steps = state().document().undoCount();
    click(buttonText(QStringLiteral("＋ 上传背景图片")));
    ASSERT_TRUE(waitUntil([&] { return state().scene().backgroundId.has_value(); }));
    EXPECT_EQ(dialogs.lastOpen->groupLabel, QStringLiteral("图片"));
    EXPECT_EQ(state().resources.value(*state().scene().backgroundId).image.size(), QSize(320, 180));
    EXPECT_EQ(hintText(name), QStringLiteral("工地.png"));
    EXPECT_EQ(state().loadingCount, 0);
    EXPECT_EQ(state().document().undoCount() - steps, 1);

    click(buttonText(QStringLiteral("移除背景")));
    EXPECT_FALSE(state().scene().backgroundId.has_value());
    EXPECT_EQ(hintText(name), kPlainCanvas);
    state().undo();
    EXPECT_EQ(hintText(name), QStringLiteral("工地.png"));
}

// A picture for the selected screen.
TEST_F(ScenePanelTest, ScreenPicture) {
    state().setContent(ContentKind::Image);
    dialogs.answer = writePicture(QStringLiteral("广告.png"));
    click(buttonText(QStringLiteral("＋ 上传屏内素材")));
    ASSERT_TRUE(waitUntil([&] { return selected().mediaId.has_value(); }));
    EXPECT_EQ(state().resources.value(*selected().mediaId).kind, ContentKind::Image);
    EXPECT_EQ(hintText(named<QLabel>(QStringLiteral("mediaName"))), QStringLiteral("广告.png"));
}

// What the user sees after picking a file that is no picture, or a pipe or device that would
// block or never end: nothing new, a message naming the file and why, and the load is over.
TEST_F(ScenePanelTest, UnreadableFiles) {
    PAVEXA_SKIP_WITHOUT_PIPES_AND_DEVICES();
    state().setContent(ContentKind::Image);
    const QString fake = folder.filePath(QStringLiteral("坏图.png"));
    QFile file(fake);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();
    const Fifo fifo(folder.filePath(QStringLiteral("pipe.png")));
    ASSERT_TRUE(fifo.isValid());
    const Scene before = state().scene().copy();
    const qsizetype steps = state().document().undoCount();
    const std::pair<QString, QString> cases[] = {
        {fake, QStringLiteral("素材读取失败：坏图.png 不是可识别的图片")},
        {fifo.path(), QStringLiteral("素材读取失败：pipe.png 不是普通文件：") + fifo.path()},
        {QStringLiteral("/dev/zero"), QStringLiteral("素材读取失败：zero 不是普通文件：/dev/zero")},
    };
    for (const auto& [path, message] : cases) {
        dialogs.answer = path;
        for (const QString& button : {QStringLiteral("＋ 上传屏内素材"), QStringLiteral("＋ 上传背景图片")}) {
            SCOPED_TRACE((path + u' ' + button).toStdString());
            const int nextId = state().nextResourceId;
            state().notifier().dismiss();
            click(buttonText(button));
            // A reader stuck on the pipe is released when the pipe goes at the end of the test.
            ASSERT_TRUE(
                waitUntil([&] { return state().nextResourceId > nextId && state().loadingCount == 0; }));
            ASSERT_TRUE(waitUntil([&] { return !state().notifier().notice().text.isEmpty(); }));
            EXPECT_EQ(state().notifier().notice().text, message);
            EXPECT_TRUE(state().notifier().notice().error);
        }
    }
    EXPECT_EQ(state().scene(), before);
    EXPECT_EQ(state().document().undoCount(), steps);
    EXPECT_TRUE(state().resources.isEmpty());
}

// A picture cut short still shows what decodes, with a warning; a file that is no video says so.
TEST_F(ScenePanelTest, PartialAndFakeMedia) {
    state().setContent(ContentKind::Image);
    // Detail all over, so the scan data dwarfs the headers and the cut falls inside it.
    QImage photo(320, 240, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgb(x * 7 % 256, y * 13 % 256, (x * y) % 256));
    const QString cut = folder.filePath(QStringLiteral("cut.jpg"));
    ASSERT_TRUE(photo.save(cut, "JPEG", 90));
    QFile jpeg(cut);
    ASSERT_TRUE(jpeg.open(QIODevice::ReadWrite));
    jpeg.resize(jpeg.size() * 2 / 3);
    jpeg.close();
    dialogs.answer = cut;
    click(buttonText(QStringLiteral("＋ 上传屏内素材")));
    ASSERT_TRUE(waitUntil([&] { return selected().mediaId.has_value(); }));
    EXPECT_EQ(state().notifier().notice().text,
              QStringLiteral("素材可能不完整：cut.jpg 图片文件不完整，只读出了一部分"));

    state().setContent(ContentKind::Video);
    const QString fake = folder.filePath(QStringLiteral("fake.mp4"));
    QFile video(fake);
    ASSERT_TRUE(video.open(QIODevice::WriteOnly));
    video.write("not a video");
    video.close();
    dialogs.answer = fake;
    state().notifier().dismiss();
    click(buttonText(QStringLiteral("＋ 上传屏内素材")));
    ASSERT_TRUE(
        waitUntil([&] { return !state().notifier().notice().text.isEmpty(); }, std::chrono::seconds(30)));
    EXPECT_TRUE(state().notifier().notice().text.startsWith(
        QStringLiteral("素材读取失败：fake.mp4 不是可识别的视频（")))
        << state().notifier().notice().text.toStdString();
    EXPECT_FALSE(selected().mediaId.has_value());
}

// A cancelled open dialog changes nothing.
TEST_F(ScenePanelTest, CancelledOpen) {
    state().setContent(ContentKind::Video);
    dialogs.answer.reset();
    const qsizetype steps = state().document().undoCount();
    click(buttonText(QStringLiteral("＋ 上传屏内素材")));
    QTest::qWait(50);
    EXPECT_EQ(dialogs.lastOpen->groupLabel, QStringLiteral("视频"));
    EXPECT_EQ(state().loadingCount, 0);
    EXPECT_EQ(state().document().undoCount(), steps);
}

// A screen waiting for its video and the content card say how far the load is; a second screen
// picking the same file meanwhile joins the load, and both show the one resource.
TEST_F(ScenePanelTest, LoadProgress) {
    const QString video = folder.filePath(QStringLiteral("进度.mp4"));
    ASSERT_TRUE(makeTestVideo(video, 4.0, QSize(640, 360)));
    const int first = selected().id;
    state().setContent(ContentKind::Video);
    const int second = state().nextScreenId;
    state().changeScene([second](Scene& scene) {
        scene.screens << ScreenConfig::create(second);
        scene.screens.last().content = ContentKind::Video;
    });
    showMediaOn(state(), first, video, ContentKind::Video);
    showMediaOn(state(), second, video, ContentKind::Video);
    ASSERT_EQ(state().loadingCount, 1);
    for (const ScreenConfig& screen : state().scene().screens)
        EXPECT_EQ(placeholderText(screen, state().resources), QStringLiteral("正在读取素材 0%"));
    auto* line = named<QLabel>(QStringLiteral("mediaLoading"));
    ASSERT_TRUE(waitUntil([&] { return line->isVisible(); }));
    EXPECT_TRUE(hintText(line).startsWith(QStringLiteral("正在读取素材 "))) << hintText(line).toStdString();

    ASSERT_TRUE(waitUntil([&] { return state().scene().screens.last().mediaId.has_value(); },
                          std::chrono::seconds(60)));
    ASSERT_TRUE(state().scene().screens[0].mediaId.has_value());
    EXPECT_EQ(state().loadingCount, 0);
    EXPECT_EQ(state().scene().screens[0].mediaId, state().scene().screens.last().mediaId);
    EXPECT_EQ(state().resources.size(), 1);
    EXPECT_FALSE(line->isVisible());
}

// A video takes a moment to extract: meanwhile the panels say so and both exports refuse.
TEST_F(ScenePanelTest, VideoLoading) {
    const QString video = folder.filePath(QStringLiteral("片头.mp4"));
    ASSERT_TRUE(makeTestVideo(video, 1.0));
    state().setContent(ContentKind::Video);
    dialogs.answer = video;
    click(buttonText(QStringLiteral("＋ 上传屏内素材")));
    ASSERT_TRUE(waitUntil([&] { return state().loadingCount == 1; }));
    const QList<QLabel*> notices = workspace.findChildren<QLabel*>(QStringLiteral("loadingNotice"));
    ASSERT_FALSE(notices.isEmpty());
    for (QLabel* notice : notices)
        EXPECT_TRUE(notice->text().startsWith(QStringLiteral("正在读取素材…（1 个）")))
            << notice->text().toStdString();
    EXPECT_TRUE(notices.last()->isVisible());

    for (const QString& name : {QStringLiteral("exportPng"), QStringLiteral("exportVideo")}) {
        SCOPED_TRACE(name.toStdString());
        state().notifier().dismiss();
        auto* button = named<QWidget>(name);
        EXPECT_TRUE(button->isEnabled());
        click(button);
        EXPECT_EQ(state().notifier().notice().text, kStillLoading);
        EXPECT_FALSE(state().notifier().notice().error);
        EXPECT_FALSE(state().recording);
        EXPECT_FALSE(state().exportingPng);
    }

    ASSERT_TRUE(waitUntil([&] { return state().loadingCount == 0; }, std::chrono::seconds(60)));
    ASSERT_TRUE(selected().mediaId.has_value());
    const MediaResource& loaded = state().resources.value(*selected().mediaId);
    EXPECT_EQ(loaded.kind, ContentKind::Video);
    EXPECT_FALSE(loaded.frames.isEmpty());
    EXPECT_EQ(hintText(named<QLabel>(QStringLiteral("mediaName"))), QStringLiteral("片头.mp4"));
    EXPECT_FALSE(notices.last()->isVisible());
    EXPECT_EQ(dialogs.saveQuestions, 0);
}

// A screen deleted during its load gets nothing, but the media stay loaded.
TEST_F(ScenePanelTest, DeletedWhileLoading) {
    const QString video = folder.filePath(QStringLiteral("clip.mp4"));
    ASSERT_TRUE(makeTestVideo(video, 1.0));
    state().setContent(ContentKind::Video);
    dialogs.answer = video;
    click(buttonText(QStringLiteral("＋ 上传屏内素材")));
    ASSERT_TRUE(waitUntil([&] { return state().loadingCount == 1; }));
    click(buttonText(QStringLiteral("删除")));
    const qsizetype steps = state().document().undoCount();
    ASSERT_TRUE(waitUntil([&] { return state().loadingCount == 0; }, std::chrono::seconds(60)));
    EXPECT_EQ(state().resources.size(), 1);
    EXPECT_TRUE(state().scene().screens.isEmpty());
    EXPECT_EQ(state().document().undoCount(), steps);
}

// The canvas fields change nothing until applied.
TEST_F(ScenePanelTest, CanvasFields) {
    const double x = selected().x;
    retype(QStringLiteral("canvasW"), QStringLiteral("960"));
    EXPECT_EQ(state().scene().canvasW, 1920);
    click(buttonText(QStringLiteral("应用画布尺寸")));
    EXPECT_EQ(state().scene().canvasW, 960);
    EXPECT_EQ(selected().x, x / 2);

    retype(QStringLiteral("canvasH"), QStringLiteral("100"));
    click(buttonText(QStringLiteral("应用画布尺寸")));
    EXPECT_EQ(state().scene().canvasH, 1080);
    EXPECT_TRUE(state().notifier().notice().error);
}

// Editing options are no undo steps, and reset needs a selection.
TEST_F(ScenePanelTest, EditingOptions) {
    const qsizetype steps = state().document().undoCount();
    auto* grid = named<CheckRow>(QStringLiteral("gridEdit"));
    click(grid);
    EXPECT_TRUE(state().gridEdit);
    EXPECT_TRUE(grid->value());
    click(named<CheckRow>(QStringLiteral("showHandles"))->box());
    EXPECT_FALSE(state().showHandles);
    EXPECT_EQ(state().document().undoCount(), steps);

    auto* reset = named<QWidget>(QStringLiteral("resetShape"));
    state().changeCurrent([](ScreenConfig& s) { s.rotation = 30; });
    click(reset);
    EXPECT_EQ(selected().rotation, 0);
    state().deleteSelected();
    EXPECT_FALSE(reset->isEnabled());
}

// The card "环境" follows "场景背景" and the foreground drawn on it in the scene column; its slider "环境亮度" shows the ambient
// level in percent, each move is one undo step, and an undone step shows again.
TEST_F(ScenePanelTest, AmbientLevel) {
    auto* row = named<SliderRow>(QStringLiteral("ambient"));
    QStringList titles;
    for (const PanelCard* card : named<QWidget>(QStringLiteral("ScenePanel"))->findChildren<PanelCard*>())
        titles << card->titleLabel()->text();
    const qsizetype background = titles.indexOf(QStringLiteral("场景背景"));
    ASSERT_GE(background, 0);
    EXPECT_EQ(titles.value(background + 1), QStringLiteral("前景遮挡"));
    EXPECT_EQ(titles.value(background + 2), QStringLiteral("环境"));
    QStringList labels;
    for (const QLabel* label : row->findChildren<QLabel*>())
        labels << label->text();
    EXPECT_TRUE(labels.contains(QStringLiteral("环境亮度"))) << labels.join(u',').toStdString();
    EXPECT_EQ(row->valueText(), QStringLiteral("100%"));

    const qsizetype steps = state().document().undoCount();
    row->slider()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    row->slider()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_NEAR(state().scene().ambient, 0.98, 1e-9);
    EXPECT_EQ(row->valueText(), QStringLiteral("98%"));
    row->slider()->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_NEAR(state().scene().ambient, 0.1, 1e-9);
    EXPECT_EQ(row->valueText(), QStringLiteral("10%"));
    EXPECT_EQ(state().document().undoCount(), steps + 3);

    state().undo();
    EXPECT_NEAR(state().scene().ambient, 0.98, 1e-9);
    EXPECT_EQ(row->valueText(), QStringLiteral("98%"));
}

}  // namespace
}  // namespace pavexa::test
