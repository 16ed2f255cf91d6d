// The frame's update flow driven as a user would: dialogs found by their window title, buttons
// pressed by their text, against a real HTTP server on 127.0.0.1. Only the installer's
// signature check and start are replaced, since a signed Windows installer cannot run here.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <mutex>

#include "app/frame/update_flow.h"
#include "testing/test_support.h"
#include "testing/update_test_server.h"

namespace pavexa {
namespace {

using test::UpdateTestServer;
using test::waitUntil;

// Runs checks, downloads and installs through an UpdateFlow joined to an Updater, and judges them
// by the dialogs on screen, the server's request counts and the recorded progress. A test first
// serves a manifest, whose version decides between an offer and "latest", then starts a check and
// walks the dialogs. The updater emits results, and the flow turns them into dialogs and
// busy/progress callbacks. Tests on the fixture must call subscribe() before a check, or use
// start(), for the flow to hear those results. An accepted installer ends in this launcher, which
// records the call and returns the scripted refusal.
class FakeLauncher final : public InstallerLauncher {
  public:
    std::string verifyAndStart(const std::string& path, const std::string& publisher) override {
        std::lock_guard lock(mutex_);
        // Recorded before the answer, so a refused installer counts as a call too.
        calls_.emplace_back(path, publisher);
        return refusal_;
    }
    void refuseWith(std::string reason) {
        std::lock_guard lock(mutex_);
        refusal_ = std::move(reason);
    }
    // Returns a copy made under the lock, so the caller can read it while further calls come in.
    std::vector<std::pair<std::string, std::string>> calls() {
        std::lock_guard lock(mutex_);
        return calls_;
    }

  private:
    // Guards both fields below, so verifyAndStart may run on another thread than the test's.
    std::mutex mutex_;
    // The reason handed back to the updater; left empty, the install goes ahead.
    std::string refusal_;
    std::vector<std::pair<std::string, std::string>> calls_;
};

QList<QDialog*> visibleDialogs() {
    QList<QDialog*> dialogs;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // Closed dialogs can stay among the top-level widgets until they are deleted, hence the
        // visibility check. A dialog with a parent is still a top-level window, so the frame's own
        // dialogs are found here.
        if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible()) dialogs << dialog;
    }
    return dialogs;
}

QDialog* findDialog(const QString& title) {
    for (QDialog* dialog : visibleDialogs()) {
        if (dialog->windowTitle() == title) return dialog;
    }
    return nullptr;
}

// Returns null when the dialog does not appear in time, so callers assert on the result before
// using it.
QDialog* waitForDialog(const QString& title) {
    QDialog* found = nullptr;
    waitUntil([&] { return (found = findDialog(title)) != nullptr; });
    return found;
}

// findChildren walks the whole widget tree below the dialog, so the tests look for a text with
// contains() instead of relying on its position.
QStringList texts(QDialog* dialog) {
    QStringList all;
    for (QLabel* label : dialog->findChildren<QLabel*>())
        all << label->text();
    return all;
}

// The order is that of the object tree, not of the screen. Tests that compare the whole list
// therefore also fix the order in which the buttons were added.
QStringList buttons(QDialog* dialog) {
    QStringList all;
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        all << button->text();
    return all;
}

// Sends a real mouse click, so the button's own handling runs. A missing button fails the test
// without ending it.
void press(QDialog* dialog, const QString& text) {
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (button->text() == text) {
            QTest::mouseClick(button, Qt::LeftButton);
            // Stops at the first match, as the click may close the dialog and take the remaining
            // buttons with it.
            return;
        }
    }
    ADD_FAILURE() << "no button " << text.toStdString();
}

// A pattern that repeats every 256 bytes and differs between neighbours: index 1 gives 13, index
// 20 gives 260, which is stored as 4. Shifted or swapped data then mostly shows up in a
// comparison, which a constant fill would hide.
QByteArray installerBytes(qsizetype size) {
    QByteArray bytes(size, '\0');
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(i * 13);
    return bytes;
}

// Each test gets its own server, updater, frame and flow. The member order matters: the updater's
// settings need the server's URL, and the flow needs the updater, the frame and the state list its
// callback writes to. Destruction runs the other way round.
class UpdateFlowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(temp.isValid());
        savedTmp = qgetenv("TMPDIR");
        // Sends the updater's download folder into this test's directory, where InstallLater can
        // look for it.
        qputenv("TMPDIR", temp.path().toUtf8());
        // Fixed, so that a manifest with 1.3.1 means "latest" and one with 1.3.2 means "new",
        // whatever version the program has.
        updater.setCurrentVersion(QStringLiteral("1.3.1"));
        // Counts results independently of the flow. It has no context object, so it keeps counting
        // after the flow is destroyed, which FlowGone relies on.
        QObject::connect(&updater, &Updater::results, [this](const UpdateResult&) { ++resultCount; });
        frame.resize(900, 600);
        frame.show();
    }
    void TearDown() override {
        // The flow goes first, so it cannot react while its dialogs are being deleted.
        flow.reset();
        // Dialogs are looked up across the whole program, so one left open by a failed test would
        // be found by the next.
        for (QDialog* dialog : visibleDialogs())
            delete dialog;
        qputenv("TMPDIR", savedTmp);
    }

    // The frame's subscription, without the start-up check's timer.
    void subscribe() {
        // With the flow as context object, the connection ends when the flow is destroyed.
        QObject::connect(&updater, &Updater::results, flow.get(), &UpdateFlow::onUpdateResult);
    }

    // More than one piece stretches the answer, which keeps a check running while a test acts on
    // it.
    void serveManifest(const QByteArray& body, int pieces = 1) {
        server.serve(QStringLiteral("/latest.json"), {.body = body, .pieces = pieces});
    }
    void offerInstaller(UpdateTestServer::Response installer) {
        server.serve(QStringLiteral("/setup.exe"), std::move(installer));
        // The URL is only known at run time, so the JSON is joined by hand: the closing part ends
        // the URL string, the "windows" object and the manifest.
        serveManifest(R"({"version":"1.3.2","notes":"修复导出问题","windows":{"downloadUrl":")" +
                      server.url(QStringLiteral("/setup.exe")).toEncoded() + "\"}}");
    }
    // Settles the flow: idle and every result delivered.
    void settle(int results) {
        ASSERT_TRUE(waitUntil([&] { return !flow->busy() && resultCount >= results; }));
        // The counter was connected before the flow, so it can rise before the flow has handled
        // the same result. The short wait lets that finish.
        QTest::qWait(30);
    }

    // Offers the new version through a manual check and accepts the download.
    void downloadOffered() {
        flow->checkUpdate();
        QDialog* offer = waitForDialog(QStringLiteral("发现新版本 v1.3.2"));
        ASSERT_TRUE(offer);
        press(offer, QStringLiteral("下载并更新"));
    }

    QTemporaryDir temp;
    QByteArray savedTmp;
    UpdateTestServer server;
    // Shared with the updater, so a test can script the refusal and read the calls afterwards.
    std::shared_ptr<FakeLauncher> launcher = std::make_shared<FakeLauncher>();
    Updater updater{{server.url(QStringLiteral("/latest.json")), QStringLiteral("pavexa")}, launcher};
    int resultCount = 0;
    QWidget frame;
    // Every (busy, progress) pair the flow reported, in order.
    std::vector<std::pair<bool, double>> states;
    std::unique_ptr<UpdateFlow> flow = std::make_unique<UpdateFlow>(
        updater, &frame, [this](bool busy, double progress) { states.emplace_back(busy, progress); });
};

// A manual check of the running version says it is the latest.
TEST_F(UpdateFlowTest, ManualCheckLatest) {
    subscribe();
    // The part after "+" is build metadata and must not make the version count as newer than
    // 1.3.1.
    serveManifest(R"({"version":"1.3.1+7"})");
    flow->checkUpdate();
    EXPECT_TRUE(flow->busy());
    QDialog* dialog = waitForDialog(QStringLiteral("已是最新版本"));
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(texts(dialog).contains(QStringLiteral("当前 v1.3.1 已是最新，无需更新。")));
    EXPECT_EQ(buttons(dialog), QStringList{QStringLiteral("知道了")});
    EXPECT_TRUE(dialog->isModal());
    // Exactly two reports: busy at the start, idle at the end, with no progress for a mere check.
    EXPECT_EQ(states, (std::vector<std::pair<bool, double>>{{true, 0.0}, {false, 0.0}}));
    press(dialog, QStringLiteral("知道了"));
    EXPECT_TRUE(waitUntil([] { return visibleDialogs().isEmpty(); }));
}

// A silent check of the running version shows nothing.
TEST_F(UpdateFlowTest, SilentCheckLatest) {
    subscribe();
    serveManifest(R"({"version":"1.3.1"})");
    flow->checkUpdate(true);
    // Nothing will appear, so the test waits for the result itself; otherwise an unfinished check
    // would pass as a silent one.
    settle(1);
    EXPECT_TRUE(visibleDialogs().isEmpty());
}

// Failed checks show "update failed", silent or not.
TEST_F(UpdateFlowTest, FailedChecks) {
    subscribe();
    server.serve(QStringLiteral("/latest.json"), {.status = 404, .body = "{}"});
    for (bool silent : {true, false}) {
        flow->checkUpdate(silent);
        QDialog* dialog = waitForDialog(QStringLiteral("更新失败"));
        ASSERT_TRUE(dialog) << "silent " << silent;
        EXPECT_TRUE(texts(dialog).contains(QStringLiteral("检查更新失败：升级接口返回 404")));
        press(dialog, QStringLiteral("知道了"));
        // The first dialog must be gone, or the second round would find it again.
        ASSERT_TRUE(waitUntil([] { return visibleDialogs().isEmpty(); }));
    }
}

// Declining the new version downloads nothing.
TEST_F(UpdateFlowTest, Declined) {
    subscribe();
    offerInstaller({.body = installerBytes(1024)});
    flow->checkUpdate(true);
    QDialog* offer = waitForDialog(QStringLiteral("发现新版本 v1.3.2"));
    ASSERT_TRUE(offer);
    EXPECT_TRUE(texts(offer).contains(QStringLiteral("修复导出问题")));
    EXPECT_TRUE(texts(offer).contains(QStringLiteral("当前版本：v1.3.1")));
    EXPECT_EQ(buttons(offer), (QStringList{QStringLiteral("暂不更新"), QStringLiteral("下载并更新")}));
    press(offer, QStringLiteral("暂不更新"));
    // Gives an unwanted download time to reach the server before the count is read.
    QTest::qWait(100);
    EXPECT_TRUE(visibleDialogs().isEmpty());
    EXPECT_EQ(server.requestCount(QStringLiteral("/setup.exe")), 0);
    EXPECT_FALSE(flow->busy());
}

// The manifest's notes are another party's text: shown as written, never as markup or links.
TEST_F(UpdateFlowTest, NotesArePlainText) {
    subscribe();
    const QString notes = QStringLiteral("<a href=\"https://evil.example\">点此</a><img src=\"x\">");
    serveManifest(QJsonDocument(QJsonObject{{"version", "1.3.2"}, {"notes", notes}}).toJson());
    flow->checkUpdate(true);
    QDialog* offer = waitForDialog(QStringLiteral("发现新版本 v1.3.2"));
    ASSERT_TRUE(offer);
    // text() returns the markup unchanged in either format, so only the label's format proves that
    // it is not rendered.
    for (QLabel* label : offer->findChildren<QLabel*>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
    EXPECT_TRUE(texts(offer).contains(notes));
}

// Downloads with progress, then installs when asked.
TEST_F(UpdateFlowTest, DownloadAndInstall) {
    subscribe();
    const QByteArray installer = installerBytes(256 * 1024);
    // Eight pieces of a 256 KiB body give the progress values between 0 and 1 that are checked
    // below.
    offerInstaller({.body = installer, .pieces = 8});
    downloadOffered();

    QDialog* ready = waitForDialog(QStringLiteral("安装包已就绪"));
    ASSERT_TRUE(ready);
    EXPECT_TRUE(
        texts(ready).contains(QStringLiteral("安装包已下载完成，是否立即启动安装程序？\n\n安装过程中请勿关闭"
                                             "本程序，安装完成后将覆盖升级到新版本。")));
    EXPECT_EQ(buttons(ready), (QStringList{QStringLiteral("稍后再说"), QStringLiteral("立即安装")}));
    EXPECT_FALSE(flow->busy());
    EXPECT_TRUE(std::any_of(states.begin(), states.end(), [](const auto& s) {
        return s.first && s.second > 0.0 && s.second < 1.0;
    })) << "the progress never moved while downloading";
    // The progress stays at 1.0 after the flow has gone idle.
    EXPECT_DOUBLE_EQ(flow->progress(), 1.0);

    press(ready, QStringLiteral("立即安装"));
    QDialog* installing = waitForDialog(QStringLiteral("正在安装"));
    ASSERT_TRUE(installing);
    EXPECT_TRUE(texts(installing).contains(QStringLiteral("安装程序已启动，请按向导完成升级。")));
    const auto calls = launcher->calls();
    ASSERT_EQ(calls.size(), 1u);
    // The publisher comes from the updater's settings, not from the manifest.
    EXPECT_EQ(calls[0].second, "pavexa");
    QFile started(QString::fromStdString(calls[0].first));
    ASSERT_TRUE(started.open(QIODevice::ReadOnly));
    EXPECT_EQ(started.readAll(), installer);
    // The name is built from the offered version; the URL's own name is setup.exe.
    EXPECT_EQ(QFileInfo(started).fileName(), QStringLiteral("Pavexa-Setup-1.3.2.exe"));
}

// Without a declared length the progress stays at zero.
TEST_F(UpdateFlowTest, NoLengthNoProgress) {
    subscribe();
    offerInstaller({.body = installerBytes(128 * 1024), .declareLength = false, .pieces = 6});
    downloadOffered();
    ASSERT_TRUE(waitForDialog(QStringLiteral("安装包已就绪")));
    ASSERT_FALSE(states.empty());
    for (const auto& [busy, progress] : states)
        EXPECT_EQ(progress, 0.0);
    EXPECT_FALSE(states.back().first);
}

// Installing later keeps the downloaded file.
TEST_F(UpdateFlowTest, InstallLater) {
    subscribe();
    offerInstaller({.body = installerBytes(4096)});
    downloadOffered();
    QDialog* ready = waitForDialog(QStringLiteral("安装包已就绪"));
    ASSERT_TRUE(ready);
    press(ready, QStringLiteral("稍后再说"));
    QTest::qWait(100);
    EXPECT_TRUE(visibleDialogs().isEmpty());
    EXPECT_TRUE(launcher->calls().empty());
    const QStringList folders = QDir(temp.path()).entryList({QStringLiteral("led-update-*")}, QDir::Dirs);
    ASSERT_EQ(folders.size(), 1);
    EXPECT_TRUE(QFileInfo::exists(
        QDir(temp.path()).filePath(folders[0] + QStringLiteral("/Pavexa-Setup-1.3.2.exe"))));
}

// An installer that fails the check is reported, not started.
TEST_F(UpdateFlowTest, FailedCheckNotStarted) {
    subscribe();
    launcher->refuseWith("安装包没有有效的代码签名");
    offerInstaller({.body = installerBytes(4096)});
    downloadOffered();
    QDialog* ready = waitForDialog(QStringLiteral("安装包已就绪"));
    ASSERT_TRUE(ready);
    press(ready, QStringLiteral("立即安装"));
    QDialog* failed = waitForDialog(QStringLiteral("更新失败"));
    ASSERT_TRUE(failed);
    EXPECT_TRUE(texts(failed).contains(QStringLiteral("启动安装程序失败：安装包没有有效的代码签名")));
    // Leaves time for a wrongly opened "installing" dialog to show.
    QTest::qWait(50);
    EXPECT_FALSE(findDialog(QStringLiteral("正在安装")));
}

// A new version without a Windows release fails with both dialogs.
TEST_F(UpdateFlowTest, NoWindowsRelease) {
    subscribe();
    // The version alone triggers the offer; the missing address only matters once the download is
    // accepted.
    serveManifest(R"({"version":"1.3.2","macos":{"downloadUrl":"https://example.com/a.dmg"}})");
    downloadOffered();
    QDialog* failed = waitForDialog(QStringLiteral("更新失败"));
    ASSERT_TRUE(failed);
    // Looked up without waiting, so this dialog must already be open when the failure appears.
    QDialog* downloadFailed = findDialog(QStringLiteral("下载失败"));
    ASSERT_TRUE(downloadFailed);
    EXPECT_TRUE(
        texts(downloadFailed).contains(QStringLiteral("安装包下载失败，请稍后重试或前往官网手动下载。")));
    EXPECT_TRUE(texts(failed).contains(QStringLiteral("下载安装包失败：地址为空")));
    EXPECT_EQ(QApplication::activeModalWidget(), failed)
        << "the failure must be on top of the download dialog";
    EXPECT_FALSE(flow->busy());
}

// Presses while busy do nothing.
TEST_F(UpdateFlowTest, WhileBusy) {
    subscribe();
    offerInstaller({.body = installerBytes(256 * 1024), .pieces = 8});
    serveManifest(R"({"version":"1.3.2","windows":{"downloadUrl":")" +
                      server.url(QStringLiteral("/setup.exe")).toEncoded() + "\"}}",
                  4);
    flow->checkUpdate();
    // Neither a second manual check nor a silent one may start a request while the first is
    // running.
    flow->checkUpdate();
    flow->checkUpdate(true);
    QDialog* offer = waitForDialog(QStringLiteral("发现新版本 v1.3.2"));
    ASSERT_TRUE(offer);
    EXPECT_EQ(server.requestCount(QStringLiteral("/latest.json")), 1);

    press(offer, QStringLiteral("下载并更新"));
    ASSERT_TRUE(waitUntil([&] { return flow->busy(); }));
    flow->checkUpdate();
    ASSERT_TRUE(waitForDialog(QStringLiteral("安装包已就绪")));
    EXPECT_EQ(server.requestCount(QStringLiteral("/latest.json")), 1);
    EXPECT_EQ(server.requestCount(QStringLiteral("/setup.exe")), 1);
}

// Start checks silently two seconds later.
TEST_F(UpdateFlowTest, StartChecksLater) {
    // No subscribe() here: start() alone has to bring the result to the flow.
    serveManifest(R"({"version":"1.3.2"})");
    flow->start();
    // Half a second short of the delay, so a check that starts too early is caught.
    QTest::qWait(1500);
    EXPECT_EQ(server.requestCount(QStringLiteral("/latest.json")), 0);
    EXPECT_TRUE(waitForDialog(QStringLiteral("发现新版本 v1.3.2")));
    EXPECT_EQ(server.requestCount(QStringLiteral("/latest.json")), 1);
}

// A flow that is gone shows nothing and closes the stream.
TEST_F(UpdateFlowTest, FlowGone) {
    subscribe();
    serveManifest(R"({"version":"1.3.2"})", 4);
    flow->checkUpdate();
    const size_t statesBefore = states.size();
    // Destroyed while the manifest is still arriving in pieces.
    flow.reset();
    QTest::qWait(300);
    EXPECT_FALSE(updater.busy());
    EXPECT_EQ(server.requestCount(QStringLiteral("/latest.json")), 1);
    EXPECT_TRUE(visibleDialogs().isEmpty());
    EXPECT_EQ(states.size(), statesBefore);
    EXPECT_EQ(resultCount, 0) << "the stream must be closed once the frame is gone";
}

// A build that names no update address never checks on its own, and the title bar's button says
// why in the ordinary message dialog instead of reporting a failure.
TEST(UpdateSource, WithoutAnAddressNothingIsChecked) {
    Updater updater{UpdateSettings{}, std::make_shared<FakeLauncher>()};
    QWidget frame;
    frame.show();
    UpdateFlow flow(updater, &frame, {});
    flow.start();
    // Waits past the start-up delay, so a check that was scheduled anyway would show.
    QTest::qWait(UpdateFlow::kStartupCheckDelayMs + 500);
    EXPECT_TRUE(visibleDialogs().isEmpty());
    EXPECT_FALSE(updater.busy());

    flow.checkUpdate(false);
    QDialog* dialog = waitForDialog(QStringLiteral("检查更新"));
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(texts(dialog).contains(QStringLiteral("未配置更新地址")));
    EXPECT_EQ(findDialog(QStringLiteral("更新失败")), nullptr);
    press(dialog, QStringLiteral("知道了"));
    EXPECT_TRUE(waitUntil([] { return visibleDialogs().isEmpty(); }));
}

}  // namespace
}  // namespace pavexa
