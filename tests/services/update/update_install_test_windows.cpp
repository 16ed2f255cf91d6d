// The whole update on Windows: the manifest and a real signed installer served on 127.0.0.1, the
// download, the Authenticode check through WinVerifyTrust and the installer started detached,
// which installs the new version. The installers are made by tools/windows/build.sh from the
// build's own program and signed with its test certificate, whose name is the publisher here.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include "app/services/update/installer_launch.h"
#include "app/services/update/updater.h"
#include "testing/test_support.h"
#include "testing/update_test_server.h"

namespace pavexa {
namespace {

using test::UpdateTestServer;
using test::waitUntil;

const QString kPublisher = QStringLiteral("pavexa test publisher");
// The installer of version 1.3.2, silent even when started without arguments as the program does.
const QString kInstaller = QStringLiteral(PAVEXA_BINARY_DIR "/update-test/pavexa-setup-1.3.2.exe");
const QString kUninstallKey =
    QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\pavexa");

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The version the installation records, or nothing when none is installed.
QString installedVersion() {
    return QSettings(kUninstallKey, QSettings::NativeFormat)
        .value(QStringLiteral("DisplayVersion"))
        .toString();
}

class WindowsUpdate : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!QFileInfo::exists(kInstaller))
            GTEST_SKIP() << "no test installer: tools/windows/build.sh makes " << kInstaller.toStdString();
        updater.setCurrentVersion(QStringLiteral("1.3.1"));
        QObject::connect(&updater, &Updater::results,
                         [this](const UpdateResult& r) { results.push_back(r); });
    }

    // Offers version 1.3.2 with `installer` as its download, checks and downloads it.
    std::optional<QString> offerAndDownload(const QByteArray& installer) {
        server.serve(QStringLiteral("/setup.exe"), {.body = installer});
        server.serve(QStringLiteral("/latest.json"),
                     {.body = "{\"version\":\"1.3.2\",\"windows\":{\"downloadUrl\":\"" +
                              server.url(QStringLiteral("/setup.exe")).toEncoded() + "\"}}"});
        std::optional<UpdateInfo> offered;
        bool checked = false;
        updater.check([&](const std::optional<UpdateInfo>& info) {
            checked = true;
            offered = info;
        });
        EXPECT_TRUE(waitUntil([&] { return checked && !results.empty(); }));
        EXPECT_TRUE(offered && offered->version == QStringLiteral("1.3.2"));
        EXPECT_EQ(results.back().status, UpdateStatus::update);
        std::optional<QString> path;
        bool downloaded = false;
        updater.download([&](const std::optional<QString>& answer) {
            downloaded = true;
            path = answer;
        });
        // The download's result comes after its answer.
        EXPECT_TRUE(waitUntil([&] { return downloaded && results.size() == 2; }, std::chrono::seconds(60)));
        return path;
    }

    // Installs the downloaded file; whether the installer was started.
    bool install(const QString& path) {
        std::optional<bool> started;
        results.clear();
        updater.install(path, [&](bool answer) { started = answer; });
        EXPECT_TRUE(
            waitUntil([&] { return started.has_value() && !results.empty(); }, std::chrono::seconds(60)));
        return started.value_or(false);
    }

    UpdateTestServer server;
    std::vector<UpdateResult> results;
    Updater updater{{server.url(QStringLiteral("/latest.json")), kPublisher},
                    makePlatformInstallerLauncher()};
};

// The signed installer is checked, started and installs version 1.3.2 with its program.
TEST_F(WindowsUpdate, InstallsNewVersion) {
    // A previous run's installation would hide whether this one installed anything.
    QSettings(kUninstallKey, QSettings::NativeFormat).remove(QString());
    ASSERT_TRUE(installedVersion().isEmpty());
    const std::optional<QString> path = offerAndDownload(fileBytes(kInstaller));
    ASSERT_TRUE(path);
    ASSERT_TRUE(install(*path)) << results.back().message.toStdString();
    EXPECT_EQ(results.back().status, UpdateStatus::started);
    ASSERT_TRUE(
        waitUntil([] { return installedVersion() == QStringLiteral("1.3.2"); }, std::chrono::seconds(120)));
    const QString folder =
        QSettings(kUninstallKey, QSettings::NativeFormat).value(QStringLiteral("InstallLocation")).toString();
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/pavexa.exe"))) << folder.toStdString();
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/uninstall.exe"))) << folder.toStdString();
}

// One byte changed in the installer breaks its signature: it is refused and never started.
TEST_F(WindowsUpdate, RefusesTampered) {
    QByteArray tampered = fileBytes(kInstaller);
    ASSERT_FALSE(tampered.isEmpty());
    tampered[tampered.size() / 2] = char(tampered[tampered.size() / 2] ^ 0x01);
    const std::optional<QString> path = offerAndDownload(tampered);
    ASSERT_TRUE(path);
    EXPECT_FALSE(install(*path));
    ASSERT_FALSE(results.empty());
    EXPECT_EQ(results.back().status, UpdateStatus::error);
    EXPECT_TRUE(
        results.back().message.startsWith(QStringLiteral("启动安装程序失败：安装包没有有效的代码签名：")))
        << results.back().message.toStdString();
}

}  // namespace
}  // namespace pavexa
