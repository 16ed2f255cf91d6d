#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "app/drawing/workspace/drawing_workspace.h"
#include "app/effect/editor/editor_state.h"
#include "app/effect/media/scene_file.h"
#include "app/effect/workspace/effect_workspace.h"
#include "app/frame/led_app.h"
#include "app/frame/title_bar.h"
#include "testing/printers.h"
#include "testing/scripted_file_dialogs.h"
#include "testing/test_support.h"

namespace pavexa {
namespace {

using test::waitUntil;

// The window with its frame, the file dialogs and the unsaved-work question scripted.
class UnsavedGuard : public testing::Test {
  protected:
    UnsavedGuard() {
        app = std::make_unique<LedApp>();
        app->resize(1400, 900);
        app->show();
    }
    EditorState& state() { return app->effectWorkspace()->state(); }
    void edit() {
        state().changeCurrent([](ScreenConfig& screen) { screen.x += 10; });
    }
    // Closes the window as the window manager does; whether it went within a moment.
    bool closed() {
        app->close();
        return waitUntil([&] { return !app->isVisible(); }, std::chrono::milliseconds(500));
    }

    QTemporaryDir folder;
    test::ScriptedFileDialogs dialogs;
    std::unique_ptr<LedApp> app;
};

// The default scene at start and a scene undone back to its saved state close without a word.
TEST_F(UnsavedGuard, NothingToAsk) {
    edit();
    state().undo();
    EXPECT_FALSE(state().modified());
    EXPECT_TRUE(closed());
    EXPECT_TRUE(dialogs.unsavedQuestions.isEmpty());
}

// "取消" keeps the window and the edits; "不保存" closes.
TEST_F(UnsavedGuard, CancelThenDiscard) {
    edit();
    dialogs.unsavedAnswer = UnsavedAnswer::Cancel;
    EXPECT_FALSE(closed());
    EXPECT_EQ(dialogs.unsavedQuestions, QStringList{QStringLiteral("场景尚未保存")});
    EXPECT_TRUE(state().modified());

    dialogs.unsavedAnswer = UnsavedAnswer::Discard;
    EXPECT_TRUE(closed());
    EXPECT_EQ(dialogs.unsavedQuestions.size(), 2);
}

// "保存" runs the save flow first: a cancelled save keeps the window, a written one closes it.
TEST_F(UnsavedGuard, SaveFirst) {
    edit();
    dialogs.unsavedAnswer = UnsavedAnswer::Save;
    dialogs.answer = std::nullopt;
    EXPECT_FALSE(closed());
    EXPECT_EQ(dialogs.saveQuestions, 1);

    const QString path = folder.filePath(QStringLiteral("场景.json"));
    dialogs.answer = path;
    ASSERT_TRUE(closed());
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_FALSE(state().modified());
}

// Drags files onto a widget of the window and drops them there, as the window system does;
// false when nothing took the drag.
bool drop(QWidget* target, const QString& path) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    const QPoint at(5, 5);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &dropped);
    return dropped.isAccepted();
}

// A scene file dropped anywhere, the drawing workspace included, opens in the effect workspace
// without a file dialog, after the unsaved-work question.
TEST_F(UnsavedGuard, DroppedScene) {
    Scene saved = state().scene().copy();
    saved.canvasW = 1280;
    const QString path = folder.filePath(QStringLiteral("展厅.json"));
    writeSceneFile(path, saved, {});
    edit();
    dialogs.unsavedAnswer = UnsavedAnswer::Cancel;
    ASSERT_TRUE(drop(app->titleBar(), path));
    EXPECT_EQ(app->tab(), 1);
    EXPECT_EQ(dialogs.unsavedQuestions, QStringList{QStringLiteral("场景尚未保存")});
    QTest::qWait(50);
    EXPECT_TRUE(state().modified()) << "nothing may be opened after 取消";

    app->setTab(0);
    dialogs.unsavedAnswer = UnsavedAnswer::Discard;
    ASSERT_TRUE(drop(app->drawingWorkspace(), path));
    EXPECT_EQ(app->tab(), 1);
    ASSERT_TRUE(waitUntil(
        [&] { return state().notifier().notice().text == QStringLiteral("已打开场景：展厅.json"); }));
    EXPECT_EQ(state().scene().canvasW, 1280);
    EXPECT_FALSE(state().modified());
    EXPECT_FALSE(dialogs.lastOpen) << "a dropped scene needs no file dialog";
}

// Other files are refused: away from the canvas the effect workspace says why, the drawing
// workspace takes no drag at all.
TEST_F(UnsavedGuard, DroppedOther) {
    const Scene before = state().scene().copy();
    const struct {
        const char* file;
        const char* message;
    } cases[] = {
        {"说明.txt", "不支持此类文件：说明.txt。可拖入图片、视频或 JSON 场景文件"},
        {"广告.png", "请把图片或视频拖到画布上：广告.png"},
    };
    for (const auto& c : cases) {
        const QString path = folder.filePath(QString::fromUtf8(c.file));
        app->setTab(0);
        EXPECT_FALSE(drop(app->drawingWorkspace(), path)) << c.file;
        app->setTab(1);
        EXPECT_TRUE(drop(app->titleBar(), path)) << c.file;
        EXPECT_EQ(state().notifier().notice().text, QString::fromUtf8(c.message));
        EXPECT_TRUE(state().notifier().notice().error);
    }
    EXPECT_EQ(state().scene(), before);
    EXPECT_TRUE(dialogs.unsavedQuestions.isEmpty());
}

}  // namespace
}  // namespace pavexa
