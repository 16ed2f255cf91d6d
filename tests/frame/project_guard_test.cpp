#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include "app/drawing/model/project_file.h"
#include "app/drawing/workspace/drawing_workspace.h"
#include "app/drawing/workspace/project_card.h"
#include "app/effect/editor/editor_state.h"
#include "app/effect/workspace/effect_workspace.h"
#include "app/frame/led_app.h"
#include "testing/form_entries.h"
#include "testing/printers.h"
#include "testing/scripted_file_dialogs.h"
#include "testing/test_support.h"
#include "testing/typing.h"

namespace pavexa {
namespace {

using test::waitUntil;

// The window with its frame, the file dialogs and the unsaved-work questions scripted.
class ProjectGuard : public testing::Test {
  protected:
    ProjectGuard() {
        app = std::make_unique<LedApp>();
        app->resize(1400, 900);
        app->show();
        // Keys reach shortcuts only in the active window.
        app->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(app.get()));
    }
    DrawingWorkspace& drawing() { return *app->drawingWorkspace(); }
    QLineEdit* field(const QString& key) { return drawing().findChild<QLineEdit*>(key); }
    void type(const QString& key, const QString& text) {
        QLineEdit* editor = field(key);
        ASSERT_NE(editor, nullptr) << key.toStdString();
        test::replaceText(editor, text);
    }
    void editScene() {
        app->effectWorkspace()->state().changeCurrent([](ScreenConfig& screen) { screen.x += 10; });
    }
    // Saves the project with Ctrl+S in a field of the drawing workspace, as `name` in the folder.
    void saveWithKeys(const QString& name) {
        dialogs.answer = folder.filePath(name);
        field(QStringLiteral("gap"))->setFocus();
        QTest::keyClick(field(QStringLiteral("gap")), Qt::Key_S, Qt::ControlModifier);
        ASSERT_TRUE(waitUntil([&] { return !drawing().modified(); }));
    }
    // Closes the window as the window manager does; whether it went within a moment.
    bool closed() {
        app->close();
        return waitUntil([&] { return !app->isVisible(); }, std::chrono::milliseconds(500));
    }
    QString title() const { return app->windowTitle(); }

    QTemporaryDir folder;
    test::ScriptedFileDialogs dialogs;
    std::unique_ptr<LedApp> app;
};

// The title is the project's name, marked exactly while the form differs from the last save or
// open; blank, the program's own title shows.
TEST_F(ProjectGuard, Title) {
    EXPECT_EQ(title(), QStringLiteral("pavexa"));
    type(QStringLiteral("project.name"), QStringLiteral("展厅主屏"));
    EXPECT_EQ(title(), QStringLiteral("● 展厅主屏"));
    saveWithKeys(QStringLiteral("展厅.json"));
    EXPECT_EQ(title(), QStringLiteral("展厅主屏"));
    type(QStringLiteral("cols"), QStringLiteral("30"));
    EXPECT_EQ(title(), QStringLiteral("● 展厅主屏"));
    type(QStringLiteral("cols"), QStringLiteral("22"));
    EXPECT_EQ(title(), QStringLiteral("展厅主屏"));
    type(QStringLiteral("project.name"), QStringLiteral("  "));
    EXPECT_EQ(title(), QStringLiteral("● pavexa"));

    const QString other = folder.filePath(QStringLiteral("other.json"));
    writeProjectFile(other, test::validChangedEntries());
    dialogs.answer = other;
    QTest::keyClick(field(QStringLiteral("gap")), Qt::Key_O, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return title() == QStringLiteral("展厅主屏"); }));
    EXPECT_EQ(drawing().state().project.name, QStringLiteral("展厅主屏"));
    EXPECT_EQ(drawing().state().texts.cols, QStringLiteral("30"));

    app->setTab(1);
    editScene();
    EXPECT_EQ(title(), QStringLiteral("展厅主屏")) << "the title speaks of the project only";
}

// Closing over an unsaved project asks; "取消" keeps the window and the project, "不保存" closes.
TEST_F(ProjectGuard, CloseCancelThenDiscard) {
    type(QStringLiteral("rows"), QStringLiteral("10"));
    app->setTab(1);
    dialogs.unsavedAnswer = UnsavedAnswer::Cancel;
    EXPECT_FALSE(closed());
    EXPECT_EQ(dialogs.unsavedQuestions, QStringList{QStringLiteral("项目尚未保存")});
    EXPECT_EQ(app->tab(), 0) << "the project is shown while it is asked about";
    EXPECT_EQ(drawing().state().texts.rows, QStringLiteral("10"));

    dialogs.unsavedAnswer = UnsavedAnswer::Discard;
    EXPECT_TRUE(closed());
}

// "保存" saves first: a cancelled save keeps the window, a written one closes it.
TEST_F(ProjectGuard, CloseSaveFirst) {
    type(QStringLiteral("rows"), QStringLiteral("10"));
    dialogs.unsavedAnswer = UnsavedAnswer::Save;
    dialogs.answer = std::nullopt;
    EXPECT_FALSE(closed());
    EXPECT_EQ(dialogs.saveQuestions, 1);
    EXPECT_TRUE(drawing().modified());

    const QString path = folder.filePath(QStringLiteral("项目.json"));
    dialogs.answer = path;
    ASSERT_TRUE(closed());
    EXPECT_EQ(readProjectFile(path).texts.rows, QStringLiteral("10"));
}

// With both workspaces unsaved, each asks in turn, and "取消" at either keeps the window; with
// every change undone or typed back nothing is asked.
TEST_F(ProjectGuard, BothWorkspaces) {
    type(QStringLiteral("project.designer"), QStringLiteral("王工"));
    editScene();
    dialogs.unsavedAnswer = UnsavedAnswer::Cancel;
    EXPECT_FALSE(closed());
    EXPECT_EQ(dialogs.unsavedQuestions, QStringList{QStringLiteral("项目尚未保存")});

    // "不保存" for the project, then "取消" for the scene.
    dialogs.unsavedQuestions.clear();
    dialogs.onUnsaved = [](const QString& title) {
        return title == QStringLiteral("项目尚未保存") ? UnsavedAnswer::Discard : UnsavedAnswer::Cancel;
    };
    EXPECT_FALSE(closed());
    EXPECT_EQ(dialogs.unsavedQuestions,
              (QStringList{QStringLiteral("项目尚未保存"), QStringLiteral("场景尚未保存")}));
    EXPECT_EQ(app->tab(), 1) << "the scene is shown while it is asked about";
    EXPECT_TRUE(drawing().modified()) << "nothing is thrown away while the window stays";

    type(QStringLiteral("project.designer"), QString());
    app->effectWorkspace()->state().undo();
    dialogs.unsavedQuestions.clear();
    EXPECT_TRUE(closed());
    EXPECT_TRUE(dialogs.unsavedQuestions.isEmpty());
}

// Ctrl+S and Ctrl+O belong to the workspace shown: projects in the drawing workspace, scenes in
// the effect workspace.
TEST_F(ProjectGuard, KeysPerWorkspace) {
    dialogs.answer = std::nullopt;
    field(QStringLiteral("cols"))->setFocus();
    QTest::keyClick(field(QStringLiteral("cols")), Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return dialogs.lastSave.has_value(); }));
    EXPECT_EQ(dialogs.lastSave->kind, FileKind::Project);
    QTest::keyClick(field(QStringLiteral("cols")), Qt::Key_O, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return dialogs.lastOpen.has_value(); }));
    EXPECT_EQ(dialogs.lastOpen->kind, FileKind::Project);

    app->setTab(1);
    dialogs.lastSave.reset();
    dialogs.lastOpen.reset();
    QTest::keyClick(app->effectWorkspace(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return dialogs.lastSave.has_value(); }));
    EXPECT_EQ(dialogs.lastSave->kind, FileKind::Scene);
    QTest::keyClick(app->effectWorkspace(), Qt::Key_O, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return dialogs.lastOpen.has_value(); }));
    EXPECT_EQ(dialogs.lastOpen->kind, FileKind::Scene);
}

}  // namespace
}  // namespace pavexa
