// Where updates come from and how a failed check reads: Chinese words for the common network
// failures, with Qt's own text after them in brackets, against real addresses on this machine.
#include <gtest/gtest.h>

#include <QHostAddress>
#include <QTcpServer>

#include <atomic>

#include "app/services/update/installer_launch.h"
#include "app/services/update/updater.h"
#include "app/services/update/updater_http.h"
#include "testing/test_support.h"
#include "testing/update_test_server.h"

namespace pavexa {
namespace {

using test::waitUntil;

// The message of the one result a check against `url` sends.
QString checkMessage(const QUrl& url) {
    Updater updater({url, QStringLiteral("pavexa")}, makePlatformInstallerLauncher());
    std::vector<UpdateResult> results;
    QObject::connect(&updater, &Updater::results, [&](const UpdateResult& r) { results.push_back(r); });
    bool returned = false;
    updater.check([&](const std::optional<UpdateInfo>&) { returned = true; });
    EXPECT_TRUE(waitUntil([&] { return returned && results.size() == 1; }, std::chrono::seconds(30)));
    if (results.empty()) return {};
    EXPECT_EQ(results[0].status, UpdateStatus::error);
    return results[0].message;
}

quint16 closedPort() {
    QTcpServer server;
    EXPECT_TRUE(server.listen(QHostAddress::LocalHost));
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

// A refused port, a name that does not resolve and a missing manifest each read in Chinese; the
// network failures keep the technical text in brackets for whoever has to look further.
TEST(NetworkFailure, ChecksSayWhatWentWrong) {
    test::UpdateTestServer server;
    server.serve(QStringLiteral("/latest.json"), {.status = 404, .body = "{}"});
    struct Case {
        const char* name;
        QUrl url;
        QString start;
        bool technical;
    };
    const Case cases[] = {
        {"refused", QUrl(QStringLiteral("http://127.0.0.1:%1/latest.json").arg(closedPort())),
         QStringLiteral("检查更新失败：服务器拒绝连接（"), true},
        {"unresolvable", QUrl(QStringLiteral("https://pavexa-no-such-host.invalid/latest.json")),
         QStringLiteral("检查更新失败：找不到服务器（"), true},
        {"missing", server.url(QStringLiteral("/latest.json")),
         QStringLiteral("检查更新失败：升级接口返回 404"), false},
    };
    for (const Case& c : cases) {
        const QString message = checkMessage(c.url);
        EXPECT_TRUE(message.startsWith(c.start)) << c.name << ": " << message.toStdString();
        EXPECT_EQ(message.endsWith(u'）'), c.technical) << c.name << ": " << message.toStdString();
    }
}

// Every failure gets Chinese words first; Qt's text follows only when there is one.
TEST(NetworkFailure, WordsForEachKind) {
    struct Case {
        QNetworkReply::NetworkError error;
        const char* words;
    };
    const Case cases[] = {
        {QNetworkReply::HostNotFoundError, "找不到服务器"},
        {QNetworkReply::ConnectionRefusedError, "服务器拒绝连接"},
        {QNetworkReply::TimeoutError, "连接超时"},
        {QNetworkReply::SslHandshakeFailedError, "安全连接失败"},
        {QNetworkReply::TooManyRedirectsError, "重定向失败"},
        {QNetworkReply::RemoteHostClosedError, "网络连接中断"},
        {QNetworkReply::UnknownNetworkError, "网络错误"},
    };
    for (const Case& c : cases) {
        const QString words = QString::fromUtf8(c.words);
        EXPECT_EQ(networkFailureText(c.error, QStringLiteral("detail")),
                  words + QStringLiteral("（detail）"));
        EXPECT_EQ(networkFailureText(c.error, {}), words);
    }
}

// Without a trusted signer no installer is started, whatever it carries.
TEST(UpdateSource, NoPublisherStartsNothing) {
    class CountingLauncher final : public InstallerLauncher {
      public:
        std::string verifyAndStart(const std::string&, const std::string&) override {
            ++calls;
            return {};
        }
        std::atomic<int> calls = 0;
    };
    auto launcher = std::make_shared<CountingLauncher>();
    Updater updater({QUrl(QStringLiteral("https://example.com/latest.json")), QString()}, launcher);
    std::vector<UpdateResult> results;
    QObject::connect(&updater, &Updater::results, [&](const UpdateResult& r) { results.push_back(r); });
    std::optional<bool> started;
    updater.install(QStringLiteral("/tmp/Pavexa-Setup-9.9.9.exe"), [&](bool ok) { started = ok; });
    ASSERT_TRUE(waitUntil([&] { return started.has_value() && results.size() == 1; }));
    EXPECT_FALSE(*started);
    EXPECT_EQ(launcher->calls, 0);
    EXPECT_EQ(results[0].message, QStringLiteral("启动安装程序失败：未配置可信的发布者"));
}

}  // namespace
}  // namespace pavexa
