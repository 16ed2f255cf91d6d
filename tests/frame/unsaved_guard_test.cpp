#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "app/effect/editor/editor_state.h"
#include "app/effect/workspace/effect_workspace.h"
#include "app/frame/led_app.h"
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

}  // namespace
}  // namespace pavexa
