// The installer download against a real HTTP server on 127.0.0.1, into a private temporary folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "app/services/update/installer_launch.h"
#include "app/services/update/updater.h"
#include "testing/test_support.h"
#include "testing/update_test_server.h"

namespace pavexa {
namespace {

using test::UpdateTestServer;
using test::waitUntil;

// Puts an Updater through a check and a download against a local test server, then examines the
// file on disk, the results signalled and the progress reported. A test publishes a manifest,
// usually with an installer, before it starts the download. The updater's callbacks append to
// vectors that the whole fixture shares, so the check's result has to be cleared before a download
// is judged. Installer contents are computed from the byte position, so a transfer that loses or
// reorders data compares unequal.
QByteArray installerBytes(qsizetype size) {
    QByteArray bytes(size, '\0');
    // Without the i / 251 term the pattern would repeat every 256 bytes. With it, byte 0 is 0 but
    // byte 256 is (1792 + 1) & 0xFF = 1.
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 251) & 0xFF);
    return bytes;
}

class UpdateDownload : public ::testing::Test {
  protected:
    void SetUp() override {
        // Downloads land in the system's temporary folder; point it at one of our own (TMPDIR on
        // POSIX systems, TMP and TEMP on Windows).
        ASSERT_TRUE(temp.isValid());
        // The binding is a reference, so the old value is stored in savedTmp itself, where
        // TearDown finds it. Saving must come before the overwrite.
        for (auto& [name, saved] : savedTmp) {
            saved = qgetenv(name);
            qputenv(name, QDir::toNativeSeparators(temp.path()).toUtf8());
        }
        // Lower than the 1.3.2 that the tests offer, so the offer counts as newer.
        updater.setCurrentVersion(QStringLiteral("1.3.1"));
        updater.setOnProgress([this](double fraction) { progress.push_back(fraction); });
        QObject::connect(&updater, &Updater::results,
                         [this](const UpdateResult& r) { results.push_back(r); });
    }
    void TearDown() override {
        for (const auto& [name, saved] : savedTmp)
            qputenv(name, saved);
    }

    // Publishes a manifest and runs one check to its end, which leaves the updater with the info a
    // download needs. A null downloadUrl leaves out the whole windows block. The version is pasted
    // into the JSON unescaped, so it must not hold quotes or backslashes.
    void offer(const QByteArray& version, const QByteArray& downloadUrl) {
        QByteArray manifest = "{\"version\":\"" + version + "\"";
        if (!downloadUrl.isNull()) manifest += ",\"windows\":{\"downloadUrl\":\"" + downloadUrl + "\"}";
        server.serve(QStringLiteral("/latest.json"), {.body = manifest + "}"});
        bool returned = false;
        updater.check([&](const std::optional<UpdateInfo>&) { returned = true; });
        // The callback and the signal are separate events, so both are awaited. The count must
        // reach exactly one, so results has to be empty on entry.
        ASSERT_TRUE(waitUntil([&] { return returned && results.size() == 1; }));
        // Drops the check's result, so that the next one to arrive belongs to the download.
        results.clear();
    }
    void offerServerInstaller(UpdateTestServer::Response response, const QByteArray& version = "1.3.2") {
        server.serve(QStringLiteral("/setup.exe"), std::move(response));
        offer(version, server.url(QStringLiteral("/setup.exe")).toEncoded());
    }

    // Runs one download to its end and its one result; the result comes after the return.
    std::optional<QString> runDownload() {
        bool returned = false;
        // Both values are taken inside the callback, to pin the order: the updater is already
        // idle, and the result has not been signalled yet. busyOnReturn starts as true, so a
        // callback that never runs fails the test too.
        size_t resultsOnReturn = 0;
        bool busyOnReturn = true;
        std::optional<QString> answer;
        updater.download([&](const std::optional<QString>& path) {
            returned = true;
            answer = path;
            resultsOnReturn = results.size();
            busyOnReturn = updater.busy();
        });
        // Call this with results empty. One left over would make resultsOnReturn 1 and fail the
        // order check below, which is why OwnFolder clears between its two downloads.
        EXPECT_TRUE(waitUntil([&] { return returned && results.size() == 1; }));
        EXPECT_EQ(resultsOnReturn, 0u) << "the result arrived before the download returned";
        EXPECT_FALSE(busyOnReturn);
        return answer;
    }

    void expectFailure(const char* messagePart) {
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].status, UpdateStatus::error);
        EXPECT_FALSE(results[0].info);
        EXPECT_TRUE(results[0].message.startsWith(QStringLiteral("下载安装包失败：")))
            << results[0].message.toStdString();
        EXPECT_TRUE(results[0].message.contains(QString::fromUtf8(messagePart)))
            << results[0].message.toStdString();
    }

    // Deletes itself and its contents when destroyed. As the first member it goes last, after the
    // updater that writes into it.
    QTemporaryDir temp;
    std::pair<const char*, QByteArray> savedTmp[3] = {{"TMPDIR", {}}, {"TMP", {}}, {"TEMP", {}}};
    UpdateTestServer server;
    std::vector<UpdateResult> results;
    std::vector<double> progress;
    // Members are initialized in declaration order, so server must come first to supply the
    // address. The updater is also destroyed before the vectors its callbacks append to.
    Updater updater{{server.url(QStringLiteral("/latest.json")), QStringLiteral("pavexa")},
                    makePlatformInstallerLauncher()};
};

// Streams the installer, with progress when the length is declared.
TEST_F(UpdateDownload, Streams) {
    const QByteArray installer = installerBytes(256 * 1024);
    offerServerInstaller({.body = installer, .pieces = 8});

    const auto path = runDownload();
    ASSERT_TRUE(path);
    const QFileInfo file(*path);
    EXPECT_EQ(file.fileName(), QStringLiteral("Pavexa-Setup-1.3.2.exe"));
    EXPECT_TRUE(file.dir().dirName().startsWith(QStringLiteral("led-update-")));
    EXPECT_EQ(QFileInfo(file.dir().absolutePath()).dir().absolutePath(), QDir(temp.path()).absolutePath());
    EXPECT_EQ(*path, QDir::toNativeSeparators(file.absoluteFilePath()));
    QFile written(*path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), installer);

    ASSERT_EQ(results[0].status, UpdateStatus::downloaded);
    EXPECT_EQ(results[0].message, *path);
    EXPECT_EQ(results[0].info, updater.latestInfo());

    // An assertion rather than an expectation, because front() and back() on an empty vector are
    // undefined. Two entries are the minimum for one fraction strictly between 0 and 1 and a
    // closing 1.0.
    ASSERT_GE(progress.size(), 2u);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_GT(progress.front(), 0.0);
    EXPECT_LT(progress.front(), 1.0);
    EXPECT_DOUBLE_EQ(progress.back(), 1.0);
}

// Without a declared length, reports no progress.
TEST_F(UpdateDownload, NoLengthNoProgress) {
    const QByteArray installer = installerBytes(96 * 1024);
    offerServerInstaller({.body = installer, .declareLength = false, .pieces = 4});

    const auto path = runDownload();
    ASSERT_TRUE(path);
    QFile written(*path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), installer);
    EXPECT_TRUE(progress.empty());
}

// A download broken off midway fails and leaves the partial file.
TEST_F(UpdateDownload, BrokenOff) {
    offerServerInstaller({.body = installerBytes(128 * 1024), .breakAfter = 40 * 1024, .pieces = 4});
    testing::internal::CaptureStderr();
    EXPECT_FALSE(runDownload());
    const std::string log = testing::internal::GetCapturedStderr();
    expectFailure("");
    EXPECT_NE(log.find("[updater] download failed: "), std::string::npos) << log;

    // A failed download hands back no path, so the partial file is found through the only folder
    // matching the pattern.
    const QStringList folders = QDir(temp.path()).entryList({QStringLiteral("led-update-*")}, QDir::Dirs);
    ASSERT_EQ(folders.size(), 1);
    const QFileInfo partial(
        QDir(temp.path()).filePath(folders[0] + QStringLiteral("/Pavexa-Setup-1.3.2.exe")));
    EXPECT_TRUE(partial.exists());
    // Only an upper bound: whatever number of bytes reached the disk passes, as long as it is
    // below the full 131072.
    EXPECT_LT(partial.size(), 128 * 1024);
}

// Fails on an HTTP error.
TEST_F(UpdateDownload, HttpError) {
    offerServerInstaller({.status = 404, .body = "gone"});
    EXPECT_FALSE(runDownload());
    expectFailure("下载失败：HTTP 404");
    EXPECT_EQ(results[0].message, QStringLiteral("下载安装包失败：下载失败：HTTP 404"));
}

// Fails without a Windows release.
TEST_F(UpdateDownload, NoWindowsRelease) {
    offer("1.3.2", QByteArray());
    // The check still stores info for a release without a windows block, with an empty address. It
    // is the download that then fails.
    EXPECT_EQ(updater.latestInfo()->downloadUrl, QString());
    EXPECT_FALSE(runDownload());
    expectFailure("地址为空");
}

// Refuses an installer over plain HTTP from another host.
TEST_F(UpdateDownload, PlainHttpElsewhere) {
    // The manifest naming this address is accepted. The refusal comes from the download, as its
    // message prefix in expectFailure shows.
    offer("1.3.2", "http://downloads.example.com/Pavexa-Setup-1.3.2.exe");
    EXPECT_FALSE(runDownload());
    expectFailure("拒绝不安全的地址");
}

// An unsafe version text stays inside the folder.
TEST_F(UpdateDownload, UnsafeVersionText) {
    offerServerInstaller({.body = "MZ"}, "1.3.2/../../evil name");
    const auto path = runDownload();
    ASSERT_TRUE(path);
    const QFileInfo file(*path);
    // Each slash and the space became an underscore while the dots stayed. The text is now one
    // path component, so its ".." cannot climb out of the folder.
    EXPECT_EQ(file.fileName(), QStringLiteral("Pavexa-Setup-1.3.2_.._.._evil_name.exe"));
    EXPECT_TRUE(file.dir().dirName().startsWith(QStringLiteral("led-update-")));
    EXPECT_TRUE(file.exists());
}

// Each download gets its own folder.
TEST_F(UpdateDownload, OwnFolder) {
    offerServerInstaller({.body = "first"});
    const auto first = runDownload();
    results.clear();
    const auto second = runDownload();
    ASSERT_TRUE(first && second);
    EXPECT_NE(QFileInfo(*first).dir(), QFileInfo(*second).dir());
    EXPECT_TRUE(QFileInfo::exists(*first));
}

// Returns at once without info, or while busy.
TEST_F(UpdateDownload, ReturnsAtOnce) {
    bool returned = false;
    // Starts with a value, so that an empty answer can be told from a callback that never ran.
    std::optional<QString> answer = QStringLiteral("unset");
    updater.download([&](const std::optional<QString>& path) {
        returned = true;
        answer = path;
    });
    // No events are processed since the call, so this holds only if the callback ran inside
    // download() itself.
    EXPECT_TRUE(returned);
    EXPECT_FALSE(answer);

    offerServerInstaller({.body = installerBytes(64 * 1024), .pieces = 4});
    bool firstReturned = false;
    // Left running on purpose: the following download and check must both meet a busy updater.
    updater.download([&](const std::optional<QString>&) { firstReturned = true; });
    returned = false;
    answer = QStringLiteral("unset");
    updater.download([&](const std::optional<QString>& path) {
        returned = true;
        answer = path;
    });
    EXPECT_TRUE(returned);
    EXPECT_FALSE(answer);
    bool checkReturned = false;
    updater.check([&](const std::optional<UpdateInfo>& info) {
        checkReturned = true;
        // A check made while busy answers with the info already stored instead of fetching the
        // manifest again.
        EXPECT_EQ(info, updater.latestInfo());
    });
    EXPECT_TRUE(checkReturned);

    ASSERT_TRUE(waitUntil([&] { return firstReturned && !results.empty(); }));
    // Leaves time for a stray second result from the refused calls, which the count below would
    // otherwise miss.
    QTest::qWait(50);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].status, UpdateStatus::downloaded);
    // One request each, from the first download and from offer(), proves that the refused calls
    // never reached the server.
    EXPECT_EQ(server.requestCount(QStringLiteral("/setup.exe")), 1);
    EXPECT_EQ(server.requestCount(QStringLiteral("/latest.json")), 1);
}

}  // namespace
}  // namespace pavexa
