/*
 * Runs the whole application window against a temporary data folder and checks what it carries
 * from one run to the next: the recent files menu and the export choices. A case calls start() for
 * a run, and app.reset() followed by start() for the next one, which finds the same data folder
 * and so what the run before left there. File dialogs and the question about unsaved work are
 * answered by a script, set before the step that needs it. Opening and saving may finish later
 * than the call, so the cases wait for a visible result before they go on.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidgetAction>

#include "app/drawing/model/project_file.h"
#include "app/drawing/workspace/drawing_workspace.h"
#include "app/drawing/workspace/preview_card.h"
#include "app/drawing/workspace/project_file_flow.h"
#include "app/effect/editor/editor_state.h"
#include "app/effect/media/scene_file.h"
#include "app/effect/panels/scene_file_flow.h"
#include "app/effect/workspace/effect_workspace.h"
#include "app/frame/led_app.h"
#include "app/frame/recent_menu.h"
#include "app/frame/title_bar.h"
#include "app/memory/remembered_exports.h"
#include "app/widgets/controls.h"
#include "testing/form_entries.h"
#include "testing/scripted_file_dialogs.h"
#include "testing/test_support.h"
#include "testing/typing.h"

namespace pavexa {
namespace {

using test::waitUntil;

// A per-user data folder of each case's own, so the list and the choices start empty; the window
// is made by the case, as often as a case needs a new run.
class EverydayMemory : public testing::Test {
  protected:
    // The variable has to point at the temporary folder before a window exists, since the window
    // looks for its data there. home_ is ready here although the list does not name it: members
    // are initialised before the body runs.
    EverydayMemory() : previousHome_(qgetenv("XDG_DATA_HOME")) {
        qputenv("XDG_DATA_HOME", home_.path().toUtf8());
    }
    // The window goes first, while its data folder still exists and the variable still names it.
    // Left to the members' own order, home_ would be deleted before `app`, as it is declared after
    // it.
    ~EverydayMemory() override {
        app.reset();
        qputenv("XDG_DATA_HOME", previousHome_);
    }

    // For a second run, call app.reset() first: make_unique builds the new window before the
    // assignment destroys the old one, so two would exist side by side. A failed ASSERT leaves
    // this function but not the case that called it.
    void start() {
        app = std::make_unique<LedApp>();
        app->resize(1400, 900);
        app->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app.get()));
    }
    QString file(const QString& name) const { return folder.filePath(name); }
    DrawingWorkspace& drawing() { return *app->drawingWorkspace(); }
    // Belongs to the current window, so a reference kept from here dies with app.reset().
    EditorState& effect() { return app->effectWorkspace()->state(); }

    // The menu's entries as the user reads them: action texts, a greyed row by its label.
    QStringList menuTexts() {
        QStringList texts;
        for (QAction* action : app->recentMenu()->actions()) {
            if (action->isSeparator()) continue;
            // A file that is gone has a widget for its row, with a label and a button, so its text
            // comes from the label and not from the action.
            if (auto* row = qobject_cast<QWidgetAction*>(action))
                texts << QStringLiteral("[greyed] ") + row->defaultWidget()->findChild<QLabel*>()->text();
            else
                texts << action->text() + (action->isEnabled() ? QString() : QStringLiteral(" [off]"));
        }
        return texts;
    }
    // The entries as the menu shows them when opened now.
    QStringList listed() {
        app->recentMenu()->rebuild();
        return menuTexts();
    }
    // Compares the whole text as the action holds it, kind suffix and doubled "&" included; null
    // when no entry matches.
    QAction* menuAction(const QString& text) {
        for (QAction* action : app->recentMenu()->actions())
            if (action->text() == text) return action;
        return nullptr;
    }
    // Opens the menu with the title bar's button and clicks the entry of `text` in it.
    void chooseFromMenu(const QString& text) {
        bool clicked = false;
        // Queued before the click, so that it still runs if the click stays in the menu's own
        // event loop until the menu closes. A failed ASSERT in here leaves just the lambda;
        // `clicked` then stays false and the wait below fails the case.
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_EQ(menu, app->recentMenu());
            QAction* action = menuAction(text);
            ASSERT_NE(action, nullptr) << text.toStdString();
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            clicked = true;
        });
        QTest::mouseClick(app->titleBar()->recentButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return clicked && !app->recentMenu()->isVisible(); }));
    }
    // Picks an entry as a user would. setCurrentIndex alone does not emit activated, which
    // QComboBox keeps for the user's own choice, so it is emitted by hand, after the index is in
    // place for whoever reads it.
    static void choose(SelectField* select, const QString& text) {
        ASSERT_NE(select, nullptr);
        const int index = select->combo()->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        select->combo()->setCurrentIndex(index);
        emit select->combo()->activated(index);
    }
    // Null when no select has that object name; choose() checks for it.
    SelectField* effectSelect(const char* name) {
        return app->effectWorkspace()->findChild<SelectField*>(QLatin1String(name));
    }

    // Holds the documents a case opens and saves, apart from the application's own data in home_.
    QTemporaryDir folder;
    test::ScriptedFileDialogs dialogs;
    // Null until start().
    std::unique_ptr<LedApp> app;

  private:
    // Lives as long as the case and not just one run, which is what lets a second start() find the
    // data of the first.
    QTemporaryDir home_;
    QByteArray previousHome_;
};

// Files saved and opened in either workspace go on the list, newest first and each once, and the
// next run shows the same list; an empty list says so.
TEST_F(EverydayMemory, ListFollowsOpensAndSaves) {
    start();
    EXPECT_EQ(listed(), QStringList{QStringLiteral("暂无最近打开的文件 [off]")});

    writeProjectFile(file(QStringLiteral("展厅.json")), test::validChangedEntries());
    writeSceneFile(file(QStringLiteral("场景 A&B.json")), Scene(), {});
    dialogs.answer = file(QStringLiteral("展厅.json"));
    drawing().projectFiles()->openProject();
    ASSERT_TRUE(waitUntil([&] { return !drawing().projectFiles()->path().isEmpty(); }));
    dialogs.answer = file(QStringLiteral("场景 A&B.json"));
    app->effectWorkspace()->sceneFiles().openScene();
    // QMenu takes a single "&" as the mark of a shortcut letter, so the file "场景 A&B.json" has to
    // appear with "&&". Each try rebuilds the menu through listed().
    ASSERT_TRUE(waitUntil([&] { return listed().first() == QStringLiteral("场景 A&&B.json（场景）"); }));
    // The project is already on the list, in second place. Opening it again has to move it to the
    // front and not add a second entry: `expected` below names it once.
    dialogs.answer = file(QStringLiteral("展厅.json"));
    drawing().projectFiles()->openProject();
    ASSERT_TRUE(waitUntil([&] { return listed().first() == QStringLiteral("展厅.json（项目）"); }));
    dialogs.answer = file(QStringLiteral("另存.json"));
    QFuture<bool> saved = app->effectWorkspace()->sceneFiles().saveScene();
    ASSERT_TRUE(waitUntil([&] { return saved.isFinished(); }));

    // Newest first: the scene just saved, the project opened twice, then the scene opened before
    // that. The last entry is off because all three files exist.
    const QStringList expected{QStringLiteral("另存.json（场景）"), QStringLiteral("展厅.json（项目）"),
                               QStringLiteral("场景 A&&B.json（场景）"),
                               QStringLiteral("移除找不到的文件 [off]")};
    EXPECT_EQ(listed(), expected);
    // The entry shows the bare file name, so the tooltip is what tells the full path.
    EXPECT_EQ(menuAction(expected[1])->toolTip(), file(QStringLiteral("展厅.json")));

    app.reset();
    start();
    EXPECT_EQ(listed(), expected) << "the list outlives the run";
}

// Choosing a file opens it in its workspace through the flow of Ctrl+O: over unsaved work it asks
// first, and "取消" keeps the work.
TEST_F(EverydayMemory, ChoosingOpens) {
    writeProjectFile(file(QStringLiteral("展厅.json")), test::validChangedEntries());
    Scene scene;
    // The waits below recognise the opened scene by this width.
    scene.canvasW = 2560;
    writeSceneFile(file(QStringLiteral("大厅.json")), scene, {});
    start();
    // Opening both files once puts them on the list, where chooseFromMenu() looks for them later.
    drawing().projectFiles()->openProjectFile(file(QStringLiteral("展厅.json")));
    ASSERT_TRUE(waitUntil([&] { return drawing().state().texts.cols == QStringLiteral("30"); }));
    app->effectWorkspace()->sceneFiles().openSceneFile(file(QStringLiteral("大厅.json")));
    ASSERT_TRUE(waitUntil([&] { return effect().scene().canvasW == 2560; }));

    // A fresh scene and an edited form: the scene opens at once, the project asks first.
    effect().document().replace(QStringLiteral("test"), Scene());
    // Makes the replaced scene count as saved; otherwise choosing the file could raise the
    // question about unsaved work.
    effect().markSaved(effect().scene());
    // Tab 0 is the drawing workspace and tab 1 the effect workspace. Starting from the other one
    // shows that choosing a scene switches.
    app->setTab(0);
    chooseFromMenu(QStringLiteral("大厅.json（场景）"));
    EXPECT_EQ(app->tab(), 1);
    ASSERT_TRUE(waitUntil([&] { return effect().scene().canvasW == 2560; }));

    FormEntries edited = test::validChangedEntries();
    // The file holds 12 rows, so 7 means the edit survived and 12 means the file was read again.
    edited.texts.rows = QStringLiteral("7");
    drawing().putEntries(edited);
    ASSERT_TRUE(drawing().modified());
    dialogs.unsavedAnswer = UnsavedAnswer::Cancel;
    chooseFromMenu(QStringLiteral("展厅.json（项目）"));
    // The project's workspace comes to the front even though the answer is to cancel.
    EXPECT_EQ(app->tab(), 0);
    ASSERT_TRUE(waitUntil([&] { return dialogs.unsavedQuestions.size() == 1; }));
    EXPECT_EQ(dialogs.unsavedQuestions, QStringList{QStringLiteral("项目尚未保存")});
    EXPECT_EQ(drawing().state().texts.rows, QStringLiteral("7"));

    dialogs.unsavedAnswer = UnsavedAnswer::Discard;
    chooseFromMenu(QStringLiteral("展厅.json（项目）"));
    ASSERT_TRUE(waitUntil([&] { return drawing().state().texts.rows == QStringLiteral("12"); }));
    EXPECT_FALSE(drawing().modified());
}

// A file that is gone shows greyed, cannot be chosen and has its own "移除"; "移除找不到的文件"
// takes all of them off.
TEST_F(EverydayMemory, MissingFiles) {
    for (const char* name : {"a.json", "b.json", "c.json"})
        writeProjectFile(file(QString::fromLatin1(name)), test::validChangedEntries());
    start();
    for (const char* name : {"a.json", "b.json", "c.json"}) {
        // One at a time, each waited for, so the order on the list is certain: c, b, a.
        drawing().projectFiles()->openProjectFile(file(QString::fromLatin1(name)));
        ASSERT_TRUE(
            waitUntil([&] { return drawing().projectFiles()->path().endsWith(QLatin1String(name)); }));
    }
    QFile::remove(file(QStringLiteral("a.json")));
    QFile::remove(file(QStringLiteral("b.json")));
    EXPECT_EQ(listed(),
              (QStringList{QStringLiteral("c.json（项目）"), QStringLiteral("[greyed] b.json（项目）"),
                           QStringLiteral("[greyed] a.json（项目）"), QStringLiteral("移除找不到的文件")}));

    RecentMenu* menu = app->recentMenu();
    menu->popup(app->mapToGlobal(QPoint(200, 80)));
    ASSERT_TRUE(waitUntil([&] { return menu->isVisible(); }));
    QList<QPushButton*> removes;
    for (QAction* action : menu->actions())
        if (auto* row = qobject_cast<QWidgetAction*>(action))
            removes << row->defaultWidget()->findChild<QPushButton*>();
    // The rows are in menu order, so the first button belongs to b.json.
    ASSERT_EQ(removes.size(), 2);
    EXPECT_EQ(removes[0]->text(), QStringLiteral("移除"));
    QTest::mouseClick(removes[0], Qt::LeftButton);
    // Reads the open menu with menuTexts() and not listed(), which would rebuild it and hide
    // whether the click itself took the row away.
    ASSERT_TRUE(waitUntil([&] { return menuTexts().size() == 3; }));
    EXPECT_EQ(menuTexts(),
              (QStringList{QStringLiteral("c.json（项目）"), QStringLiteral("[greyed] a.json（项目）"),
                           QStringLiteral("移除找不到的文件")}));
    menu->close();

    menuAction(QStringLiteral("移除找不到的文件"))->trigger();
    EXPECT_EQ(listed(),
              (QStringList{QStringLiteral("c.json（项目）"), QStringLiteral("移除找不到的文件 [off]")}));
}

// The export choices of both workspaces come back in the next run; a remembered value the select
// no longer offers is passed over and that select keeps its default.
TEST_F(EverydayMemory, ExportChoices) {
    start();
    choose(effectSelect("exportResolution"), QStringLiteral("长边 2560 px"));
    choose(effectSelect("exportDuration"), QStringLiteral("30 秒"));
    choose(effectSelect("exportFormat"), QStringLiteral("WebM（VP8）"));
    choose(drawing().previewCard()->pngSizeSelect(), QStringLiteral("8000 px"));

    app.reset();
    start();
    // The state holds the bare value and the select its label, "2560" against "长边 2560 px"; both
    // have to come back.
    EXPECT_EQ(effect().exportResolution, QStringLiteral("2560"));
    EXPECT_EQ(effect().exportDuration, QStringLiteral("30"));
    EXPECT_EQ(effect().exportFormat, QStringLiteral("webm"));
    EXPECT_EQ(drawing().state().pngSize, QStringLiteral("8000"));
    EXPECT_EQ(effectSelect("exportResolution")->combo()->currentText(), QStringLiteral("长边 2560 px"));
    EXPECT_EQ(effectSelect("exportFormat")->combo()->currentText(), QStringLiteral("WebM（VP8）"));
    EXPECT_EQ(drawing().previewCard()->pngSizeSelect()->combo()->currentText(), QStringLiteral("8000 px"));

    // The window is closed before the stored choices are changed, so none is open that could write
    // its own over them.
    app.reset();
    RememberedExports stale = readRememberedExports();
    // Just the resolution and the format get values the selects do not offer. The duration stays
    // at 30, which shows below that one bad value does not discard the others.
    stale.resolution = QStringLiteral("4000");
    stale.format = QStringLiteral("avi");
    ASSERT_EQ(writeRememberedExports(stale), QString());
    start();
    EXPECT_EQ(effect().exportResolution, QStringLiteral("1920"));
    EXPECT_EQ(effect().exportFormat, QStringLiteral("mp4"));
    EXPECT_EQ(effect().exportDuration, QStringLiteral("30"));
    EXPECT_EQ(effectSelect("exportResolution")->combo()->currentText(), QStringLiteral("长边 1920 px"));
}

}  // namespace
}  // namespace pavexa
