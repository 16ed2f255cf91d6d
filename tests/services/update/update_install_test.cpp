// Starting the installer only after a real signature check with Debian's osslsigncode.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "app/services/update/installer_launch_qt.h"
#include "app/services/update/updater.h"
#include "testing/test_support.h"
#include "tests/services/update/update_signing.h"

namespace pavexa {
namespace {

using test::waitUntil;

class UpdateInstall : public ::testing::Test {
  protected:
    // One set of files for the whole suite: making keys takes a moment.
    static void SetUpTestSuite() {
        folder = new QTemporaryDir;
        const QDir dir(folder->path());
        unsigned_ = dir.filePath(QStringLiteral("Pavexa-Setup-1.3.2.exe"));
        test::writeMinimalExecutable(unsigned_);
        pavexa_ = test::makeSigningIdentity(dir.path(), QStringLiteral("pavexa"));
        other_ = test::makeSigningIdentity(dir.path(), QStringLiteral("other"));
        // A subject with no common name whose organisation reads like one when "/" is taken
        // for a separator.
        spoof_ = test::makeSigningIdentity(dir.path(), QStringLiteral("spoof"),
                                           QStringLiteral("/O=Evil\\/CN=pavexa"));
        signedByPavexa_ = dir.filePath(QStringLiteral("signed-pavexa.exe"));
        signedByOther_ = dir.filePath(QStringLiteral("signed-other.exe"));
        ASSERT_TRUE(test::signExecutable(unsigned_, signedByPavexa_, pavexa_));
        ASSERT_TRUE(test::signExecutable(unsigned_, signedByOther_, other_));
        signedBySpoof_ = dir.filePath(QStringLiteral("signed-spoof.exe"));
        ASSERT_TRUE(test::signExecutable(unsigned_, signedBySpoof_, spoof_));
    }
    static void TearDownTestSuite() { delete folder; }

    struct Outcome {
        bool started = false;
        UpdateResult result;
        std::string log;
    };

    // Installs `path` with a launcher that trusts the system's certificates plus `trustedCa`.
    static Outcome install(const QString& path, const QString& trustedCa = {}) {
        Updater updater(
            {QUrl(QStringLiteral("https://updates.example.com/latest.json")), QStringLiteral("pavexa")},
            makeOsslsigncodeLauncher(trustedCa));
        Outcome outcome;
        std::vector<UpdateResult> results;
        QObject::connect(&updater, &Updater::results, [&](const UpdateResult& r) { results.push_back(r); });
        bool returned = false;
        testing::internal::CaptureStderr();
        updater.install(path, [&](bool started) {
            returned = true;
            outcome.started = started;
        });
        EXPECT_TRUE(waitUntil([&] { return returned && results.size() == 1; }, std::chrono::seconds(60)));
        outcome.log = testing::internal::GetCapturedStderr();
        if (!results.empty()) outcome.result = results[0];
        return outcome;
    }

    static void expectRefused(const Outcome& outcome, const QString& reason) {
        EXPECT_FALSE(outcome.started);
        EXPECT_EQ(outcome.result.status, UpdateStatus::error);
        EXPECT_FALSE(outcome.result.info);
        EXPECT_EQ(outcome.result.message, QStringLiteral("启动安装程序失败：") + reason);
        EXPECT_NE(outcome.log.find("[updater] launch installer failed: " + reason.toStdString() + "\n"),
                  std::string::npos)
            << outcome.log;
    }

    static inline QTemporaryDir* folder = nullptr;
    static inline QString unsigned_, signedByPavexa_, signedByOther_, signedBySpoof_;
    static inline test::SigningIdentity pavexa_, other_, spoof_;
};

// Refuses an unsigned installer.
TEST_F(UpdateInstall, Unsigned) {
    expectRefused(install(unsigned_), QStringLiteral("安装包没有有效的代码签名"));
}

// Refuses a signature that no trusted authority vouches for.
TEST_F(UpdateInstall, Untrusted) {
    // The name is right, but anyone can make a certificate that says so.
    expectRefused(install(signedByPavexa_), QStringLiteral("安装包没有有效的代码签名"));
}

// Refuses a valid signature of another publisher.
TEST_F(UpdateInstall, OtherPublisher) {
    expectRefused(install(signedByOther_, other_.certificate),
                  QStringLiteral("安装包的签名者“other”不是“pavexa”"));
}

// Refuses a certificate without a common name whose organisation holds an escaped "/CN=pavexa".
TEST_F(UpdateInstall, SpoofedSubject) {
    expectRefused(install(signedBySpoof_, spoof_.certificate), QStringLiteral("无法确定安装包的签名者"));
}

// Refuses a missing file.
TEST_F(UpdateInstall, MissingFile) {
    expectRefused(install(QDir(folder->path()).filePath(QStringLiteral("missing.exe")), pavexa_.certificate),
                  QStringLiteral("安装包没有有效的代码签名"));
}

// Starts only what passed the check.
TEST_F(UpdateInstall, StartsChecked) {
    // The publisher's own trusted signature passes; this system then cannot run a Windows
    // program, which is reported as a failed start rather than a signature problem.
    const Outcome outcome = install(signedByPavexa_, pavexa_.certificate);
    EXPECT_FALSE(outcome.started);
    EXPECT_TRUE(outcome.result.message.startsWith(QStringLiteral("启动安装程序失败：无法启动安装程序：")))
        << outcome.result.message.toStdString();
}

// Fails closed without the verifier.
TEST_F(UpdateInstall, NoVerifier) {
    const QByteArray savedPath = qgetenv("PATH");
    QTemporaryDir emptyFolder;
    qputenv("PATH", emptyFolder.path().toUtf8());
    const Outcome outcome = install(signedByPavexa_, pavexa_.certificate);
    qputenv("PATH", savedPath);
    expectRefused(outcome, QStringLiteral("找不到签名校验程序 osslsigncode，无法确认安装包的来源"));
}

// Names the primary signer, only when that is unambiguous.
TEST(OsslsigncodeReport, PrimarySigner) {
    const QString report = QStringLiteral(
        "Signature Index: 0  (Primary Signature)\n"
        "Signer's certificate:\n\t------------------\n\tSigner #0:\n\t\tSubject: %1\n\t\tIssuer : /CN=Root\n"
        "Signature verification: ok\n");
    struct Case {
        const char* subject;
        const char* name;
    };
    const Case cases[] = {
        {"/C=CN/O=Pavexa Ltd/CN=pavexa", "pavexa"},
        {"/CN=Pavexa Software Ltd", "Pavexa Software Ltd"},
        {"/CN=\\xE6\\x99\\xBA\\xE6\\x85\\xA7", "智慧"},
        {"/CN=evil/CN=pavexa", ""},
        {"/O=pavexa", ""},
        {"/O=Evil\\/CN=pavexa", ""},
        {"/O=A\\=B/CN=pa\\/vexa", "pa/vexa"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(signerCommonName(report.arg(QString::fromUtf8(c.subject))), QString::fromUtf8(c.name))
            << c.subject;
    EXPECT_EQ(signerCommonName(QStringLiteral("No signature found\n")), QString());
}

}  // namespace
}  // namespace pavexa
