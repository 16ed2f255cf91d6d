// Saving the scene to a file and opening it again through the scene file card and shortcuts.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>

#include "app/effect/media/scene_file.h"
#include "app/effect/panels/scene_file_flow.h"
#include "app/services/dialogs/desktop.h"
#include "app/widgets/side_column.h"
#include "testing/hostile_files.h"
#include "testing/test_support.h"
#include "tests/effect/panels/panels_fixture.h"

namespace pavexa::test {
namespace {

class SceneFileTest : public EffectPanelsTest {
  protected:
    // Loads a picture through the dialogs as the background and one as the first screen's.
    void pickPictures() {
        dialogs.answer = writePicture(QStringLiteral("背景.png"), {160, 90}, Qt::darkGreen);
        click(buttonText(QStringLiteral("＋ 上传背景图片")));
        ASSERT_TRUE(waitUntil([&] { return state().scene().backgroundId.has_value(); }));
        state().selectScreen(state().scene().screens.first().id);
        state().setContent(ContentKind::Image);
        dialogs.answer = writePicture(QStringLiteral("屏幕.png"), {64, 32}, Qt::magenta);
        click(buttonText(QStringLiteral("＋ 上传屏内素材")));
        ASSERT_TRUE(waitUntil([&] { return state().scene().screens.first().mediaId.has_value(); }));
    }

    // A scene with everything a file holds set away from its defaults.
    void editScene() {
        state().addScreen();
        state().changeCurrent([](ScreenConfig& s) {
            s.shape = ScreenShape::Curve;
            s.bend = 0.7;
            s.corners[1] = QPointF(0.05, -0.02);
            s.gridOffsets.insert(GridNode{2, 1}, QPointF(0.01, 0.03));
            s.text = QStringLiteral("第一行\n第二行");
            s.scroll = TextScroll::Backward;
            s.followShape = false;
            s.textColor = QColor(0x12, 0x34, 0x56);
            s.showDimensions = true;
            s.physicalW = 4800;
        });
        state().changeScene([](Scene& scene) {
            scene.baseColor = QColor(0x40, 0x20, 0x10);
            scene.backgroundFit = ContentFit::Contain;
            scene.backgroundZoom = 1.35;
            scene.annotations.append(
                {{100, 200}, {700, 200}, QStringLiteral("6 m"), QColor(0xff, 0x5f, 0x5f), 30});
        });
    }

    // Waits for the message that ends a scene file operation.
    bool waitForMessage(const QString& start) {
        return waitUntil([&] { return state().notifier().notice().text.startsWith(start); },
                         std::chrono::seconds(30));
    }

    // The path of the media file behind a resource id, or "" for none.
    QString mediaPath(std::optional<int> id) {
        if (!id || !state().resources.contains(*id)) return {};
        return QFileInfo(state().resources.value(*id).path).canonicalFilePath();
    }

    // The scene with its media ids replaced by nothing, once their files have been compared.
    Scene withoutMediaIds(Scene scene) {
        scene.backgroundId.reset();
        for (ScreenConfig& s : scene.screens)
            s.mediaId.reset();
        return scene;
    }
};

// A saved scene opens equal, and opening is one undo step.
TEST_F(SceneFileTest, SaveAndOpen) {
    pickPictures();
    editScene();
    const Scene original = state().scene().copy();
    const QString originalBackground = mediaPath(original.backgroundId);
    const QString originalMedia = mediaPath(original.screens.first().mediaId);
    ASSERT_FALSE(originalMedia.isEmpty());

    const QString path = folder.filePath(QStringLiteral("展厅.json"));
    dialogs.answer = path;
    click(buttonText(QStringLiteral("保存场景")));
    ASSERT_TRUE(waitForMessage(QStringLiteral("场景已保存：")));
    EXPECT_EQ(state().notifier().notice().text, QStringLiteral("场景已保存：") + path);
    EXPECT_EQ(dialogs.lastSave->suggestedName, QStringLiteral("LED效果-1920x1080.json"));
    EXPECT_EQ(dialogs.lastSave->directory, defaultDirectory(false));
    EXPECT_EQ(dialogs.lastSave->pattern, QStringLiteral("json"));

    // Change everything, then open the file again.
    state().deleteSelected();
    state().changeScene([](Scene& scene) {
        scene.canvasW = 1280;
        scene.annotations.clear();
    });
    const Scene changed = state().scene().copy();
    const qsizetype steps = state().document().undoCount();
    dialogs.answer = path;
    click(buttonText(QStringLiteral("打开场景")));
    ASSERT_TRUE(waitForMessage(QStringLiteral("已打开场景")));
    EXPECT_EQ(state().notifier().notice().text, QStringLiteral("已打开场景：展厅.json"));
    EXPECT_FALSE(state().notifier().notice().error);
    EXPECT_EQ(dialogs.lastOpen->extensions, QStringList{QStringLiteral("json")});
    EXPECT_EQ(state().loadingCount, 0);

    EXPECT_EQ(withoutMediaIds(state().scene()), withoutMediaIds(original));
    EXPECT_EQ(mediaPath(state().scene().backgroundId), originalBackground);
    EXPECT_EQ(mediaPath(state().scene().screens.first().mediaId), originalMedia);
    EXPECT_EQ(state().resources.value(*state().scene().screens.first().mediaId).image.size(), QSize(64, 32));
    EXPECT_EQ(hintText(named<QLabel>(QStringLiteral("backgroundName"))), QStringLiteral("背景.png"));
    EXPECT_EQ(field(QStringLiteral("canvasW"))->text(), QStringLiteral("1920"));

    // New screens get fresh ids; opening was one step, and undo brings the changed scene back.
    state().addScreen();
    for (int i = 0; i < state().scene().screens.size() - 1; ++i)
        EXPECT_NE(state().scene().screens[i].id, state().scene().screens.last().id);
    state().undo();
    EXPECT_EQ(state().document().undoCount(), steps + 1);
    state().undo();
    EXPECT_EQ(state().scene(), changed);
}

// Missing media are named once, and their screens keep their places.
TEST_F(SceneFileTest, MissingMedia) {
    pickPictures();
    const QString path = folder.filePath(QStringLiteral("scene.json"));
    dialogs.answer = path;
    click(buttonText(QStringLiteral("保存场景")));
    ASSERT_TRUE(waitForMessage(QStringLiteral("场景已保存：")));
    const QString missing = state().resources.value(*state().scene().screens.first().mediaId).path;
    ASSERT_TRUE(QFile::remove(missing));
    const Scene saved = state().scene().copy();

    state().notifier().dismiss();
    click(buttonText(QStringLiteral("打开场景")));
    ASSERT_TRUE(waitForMessage(QStringLiteral("已打开场景")));
    EXPECT_TRUE(state().notifier().notice().error);
    EXPECT_TRUE(state().notifier().notice().text.contains(QStringLiteral("屏幕.png")));
    EXPECT_FALSE(state().notifier().notice().text.contains(QStringLiteral("背景.png")));
    EXPECT_EQ(withoutMediaIds(state().scene()), withoutMediaIds(saved));
    EXPECT_EQ(mediaPath(state().scene().backgroundId), mediaPath(saved.backgroundId));
    // The screen still refers to its medium; the panel asks for it again.
    ASSERT_TRUE(selected().mediaId.has_value());
    EXPECT_FALSE(state().resources.contains(*selected().mediaId));
    EXPECT_EQ(hintText(named<QLabel>(QStringLiteral("mediaName"))), QStringLiteral("尚未上传"));

    // Saving again still names the missing file, so it is not lost from the scene.
    const QString again = folder.filePath(QStringLiteral("again.json"));
    dialogs.answer = again;
    state().notifier().dismiss();
    click(buttonText(QStringLiteral("保存场景")));
    ASSERT_TRUE(waitForMessage(QStringLiteral("场景已保存：")));
    const SceneFile reread = readSceneFile(again);
    ASSERT_EQ(reread.media.size(), 2);
    EXPECT_TRUE(std::any_of(reread.media.begin(), reread.media.end(), [&](const SceneMediaRef& ref) {
        return ref.path == QFileInfo(missing).absoluteFilePath();
    }));
}

// Opening a pipe as the scene file says why, naming it, instead of waiting on the pipe for good.
TEST_F(SceneFileTest, OpenPipe) {
    PAVEXA_SKIP_WITHOUT_PIPES_AND_DEVICES();
    const Fifo fifo(folder.filePath(QStringLiteral("pipe.json")));
    ASSERT_TRUE(fifo.isValid());
    dialogs.answer = fifo.path();
    click(buttonText(QStringLiteral("打开场景")));
    // A reader stuck on the pipe is released when the pipe goes at the end of the test.
    ASSERT_TRUE(waitForMessage(QStringLiteral("打开场景失败")));
    EXPECT_TRUE(state().notifier().notice().error);
    EXPECT_TRUE(state().notifier().notice().text.contains(fifo.path()))
        << state().notifier().notice().text.toStdString();
}

// Work a lost run left behind comes back as one unsaved undo step; its missing media are named.
TEST_F(SceneFileTest, RestoreLostWork) {
    pickPictures();
    SceneFile lost{state().scene().copy(), {}};
    lost.scene.screens.first().name = QStringLiteral("丢失前的屏");
    const int missingId = state().nextResourceId;
    lost.scene.screens.first().mediaId = missingId;
    lost.media = {{missingId, folder.filePath(QStringLiteral("已删除.png")), ContentKind::Image},
                  {*lost.scene.backgroundId, state().resources.value(*lost.scene.backgroundId).path,
                   ContentKind::Image}};
    const Scene before = state().scene().copy();
    state().markSaved(before);

    state().notifier().dismiss();
    workspace.sceneFiles().restoreScene(lost);
    ASSERT_TRUE(waitForMessage(QStringLiteral("已恢复上次未保存的场景")));
    EXPECT_EQ(state().notifier().notice().text,
              QStringLiteral("已恢复上次未保存的场景，以下素材找不到或无法读取，请重新选择：已删除.png"));
    EXPECT_EQ(state().scene().screens.first().name, QStringLiteral("丢失前的屏"));
    EXPECT_TRUE(state().modified());
    state().undo();
    EXPECT_EQ(state().scene(), before);
}

// Unreadable files and cancelled dialogs change nothing.
TEST_F(SceneFileTest, NothingChanges) {
    const QString broken = folder.filePath(QStringLiteral("broken.json"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{\"format\": \"pavexa-scene\", \"version\": 1, \"canvasW\": \"wide\"}");
    file.close();
    const Scene before = state().scene().copy();
    const qsizetype steps = state().document().undoCount();

    dialogs.answer = broken;
    click(buttonText(QStringLiteral("打开场景")));
    ASSERT_TRUE(waitForMessage(QStringLiteral("打开场景失败：")));
    EXPECT_TRUE(state().notifier().notice().error);
    EXPECT_TRUE(state().notifier().notice().text.contains(QStringLiteral("canvasW")));

    dialogs.answer.reset();
    click(buttonText(QStringLiteral("保存场景")));
    ASSERT_TRUE(waitForMessage(QStringLiteral("已取消保存")));
    EXPECT_FALSE(state().notifier().notice().error);
    state().notifier().dismiss();
    click(buttonText(QStringLiteral("打开场景")));
    QTest::qWait(50);
    EXPECT_TRUE(state().notifier().notice().text.isEmpty());

    dialogs.answer = folder.filePath(QStringLiteral("no/such/folder/scene.json"));
    click(buttonText(QStringLiteral("保存场景")));
    ASSERT_TRUE(waitForMessage(QStringLiteral("场景保存失败：")));
    EXPECT_TRUE(state().notifier().notice().error);

    EXPECT_EQ(state().scene(), before);
    EXPECT_EQ(state().document().undoCount(), steps);
}

// Ctrl+S and Ctrl+O work anywhere in the workspace.
TEST_F(SceneFileTest, Shortcuts) {
    workspace.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&workspace));
    const QString path = folder.filePath(QStringLiteral("keys.json"));
    dialogs.answer = path;
    QLineEdit* x = field(QStringLiteral("x"));
    x->setFocus();
    QTest::keyClick(x, Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(waitForMessage(QStringLiteral("场景已保存：")));
    EXPECT_TRUE(QFile::exists(path));

    state().deleteSelected();
    QTest::keyClick(&workspace, Qt::Key_O, Qt::ControlModifier);
    ASSERT_TRUE(waitForMessage(QStringLiteral("已打开场景")));
    EXPECT_EQ(state().scene().screens.size(), 1);
}

// Is the canvas size, truncated.
TEST(SceneFileName, CanvasSize) {
    Scene scene;
    EXPECT_EQ(sceneFileBaseName(scene), QStringLiteral("LED效果-1920x1080"));
    scene.canvasW = 1000.9;
    scene.canvasH = 333.2;
    EXPECT_EQ(sceneFileBaseName(scene), QStringLiteral("LED效果-1000x333"));
}

}  // namespace
}  // namespace pavexa::test
