#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

#include "app/drawing/workspace/drawing_workspace.h"
#include "app/effect/editor/editor_state.h"
#include "app/effect/workspace/effect_workspace.h"
#include "app/frame/led_app.h"
#include "app/frame/recovery_flow.h"
#include "testing/scripted_file_dialogs.h"
#include "testing/test_support.h"

namespace pavexa {
namespace {

using test::waitUntil;

const QString kScreenName = QStringLiteral("恢复测试屏");
const QString kCols = QStringLiteral("30");
constexpr char kChildMode[] = "PAVEXA_RECOVERY_CHILD";

// The body of the child instance the cases below start: a window with an edited scene and form,
// kept aside by a workspace switch; then it waits to be killed ("crash") or closes normally
// ("exit"). Disabled so that it runs only when a parent starts it.
TEST(RecoveryChild, DISABLED_EditThenEnd) {
    const QByteArray mode = qgetenv(kChildMode);
    ASSERT_FALSE(mode.isEmpty());
    auto app = std::make_unique<LedApp>();
    app->show();
    app->effectWorkspace()->state().changeCurrent([](ScreenConfig& screen) { screen.name = kScreenName; });
    FormEntries entries = formEntries(app->drawingWorkspace()->state());
    entries.texts.cols = kCols;
    app->drawingWorkspace()->restoreEntries(entries);
    app->setTab(1);
    std::printf("READY\n");
    std::fflush(stdout);
    if (mode == "crash") QTest::qWait(120'000);
    app.reset();
}

// A folder for the recovery files of one case, shared with the child through the environment.
class Recovery : public testing::Test {
  protected:
    Recovery() : previousHome_(qgetenv("XDG_DATA_HOME")) { qputenv("XDG_DATA_HOME", home.path().toUtf8()); }
    ~Recovery() override { qputenv("XDG_DATA_HOME", previousHome_); }

    // Runs the child until it has kept its work, then kills it or lets it end.
    void runChild(const char* mode) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kChildMode), QString::fromLatin1(mode));
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=RecoveryChild.*"),
                     QStringLiteral("--gtest_also_run_disabled_tests")});
        ASSERT_TRUE(child.waitForStarted());
        QByteArray output;
        while (!output.contains("READY") && child.waitForReadyRead(30'000))
            output += child.readAllStandardOutput();
        ASSERT_TRUE(output.contains("READY")) << output.constData();
        if (QByteArrayView(mode) == "crash") child.kill();
        ASSERT_TRUE(child.waitForFinished(30'000));
        if (QByteArrayView(mode) == "exit") {
            EXPECT_EQ(child.exitCode(), 0) << child.readAll().constData();
        }
    }
    QStringList keptFiles() const {
        return QDir(defaultRecoveryFolder()).entryList({QStringLiteral("unsaved-*.json")}, QDir::Files);
    }
    // Starts the program as the user would, after the child.
    void start() {
        app = std::make_unique<LedApp>();
        app->show();
        // The offer comes once the window is up.
        QTest::qWait(50);
    }
    EditorState& scene() { return app->effectWorkspace()->state(); }

    QTemporaryDir home;
    test::ScriptedFileDialogs dialogs;
    std::unique_ptr<LedApp> app;

  private:
    QByteArray previousHome_;
};

// After a killed run, "恢复上次未保存的工作" brings back the scene as one undo step, still unsaved,
// and the form; the left file goes and this run keeps the restored work as its own.
TEST_F(Recovery, RestoreAfterKill) {
    runChild("crash");
    ASSERT_EQ(keptFiles().size(), 1);
    dialogs.choiceAnswer = true;
    start();
    ASSERT_EQ(dialogs.choiceQuestions.size(), 1);
    EXPECT_TRUE(dialogs.choiceQuestions[0].contains(QStringLiteral("效果图场景、结构图参数")));
    ASSERT_TRUE(waitUntil([&] { return scene().scene().screens.value(0).name == kScreenName; }));
    EXPECT_EQ(app->drawingWorkspace()->state().texts.cols, kCols);
    EXPECT_EQ(app->tab(), 1);
    EXPECT_TRUE(scene().modified());
    const QStringList kept = keptFiles();
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(QDir(defaultRecoveryFolder()).filePath(kept[0]), app->recoveryFlow()->store().path());

    scene().undo();
    EXPECT_EQ(scene().scene(), Scene());
    EXPECT_FALSE(scene().modified());
}

// "放弃" deletes the left work and changes nothing; a question closed unanswered keeps it for
// the next start.
TEST_F(Recovery, DiscardOrPostpone) {
    runChild("crash");
    dialogs.choiceAnswer = std::nullopt;
    start();
    EXPECT_EQ(dialogs.choiceQuestions.size(), 1);
    EXPECT_EQ(keptFiles().size(), 1);
    app.reset();

    dialogs.choiceAnswer = false;
    start();
    EXPECT_EQ(dialogs.choiceQuestions.size(), 2);
    EXPECT_TRUE(keptFiles().isEmpty());
    EXPECT_EQ(scene().scene(), Scene());
    EXPECT_EQ(formEntries(app->drawingWorkspace()->state()), defaultFormEntries());
}

// Work left by a newer version is kept for it: the offer of this run's own left work says it
// exists and cannot be opened here, and neither answer deletes it.
TEST_F(Recovery, NewerVersionKept) {
    runChild("crash");
    const QString newer = QDir(defaultRecoveryFolder()).filePath(QStringLiteral("unsaved-1-1.json"));
    QFile file(newer);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"format":"pavexa-recovery","version":2,"scene":{}})");
    file.close();
    dialogs.choiceAnswer = false;
    start();
    ASSERT_EQ(dialogs.choiceQuestions.size(), 1);
    EXPECT_TRUE(dialogs.choiceQuestions[0].contains(QStringLiteral("更新版本")))
        << dialogs.choiceQuestions[0].toStdString();
    EXPECT_EQ(keptFiles(), QStringList{QStringLiteral("unsaved-1-1.json")});
    app.reset();
    start();
    EXPECT_EQ(dialogs.choiceQuestions.size(), 1);
    EXPECT_TRUE(QFile::exists(newer));
}

// A normal exit leaves nothing to offer.
TEST_F(Recovery, NothingAfterNormalExit) {
    runChild("exit");
    EXPECT_TRUE(keptFiles().isEmpty());
    start();
    EXPECT_TRUE(dialogs.choiceQuestions.isEmpty());
}

// Only unsaved work is kept: edits are written on a switch, and undoing them removes the file.
TEST_F(Recovery, KeepsOnlyUnsaved) {
    start();
    app->setTab(1);
    EXPECT_TRUE(keptFiles().isEmpty());
    scene().changeCurrent([](ScreenConfig& screen) { screen.x += 5; });
    app->setTab(0);
    EXPECT_EQ(keptFiles().size(), 1);
    scene().undo();
    app->recoveryFlow()->keepNow();
    EXPECT_TRUE(keptFiles().isEmpty());
}

}  // namespace
}  // namespace pavexa
