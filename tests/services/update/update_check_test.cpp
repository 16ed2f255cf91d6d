// The manifest check against a real HTTP server on 127.0.0.1.
#include <gtest/gtest.h>

#include <QHostAddress>
#include <QTcpServer>
#include <QTest>

#include "app/services/update/installer_launch.h"
#include "app/services/update/updater.h"
#include "testing/case_names.h"
#include "testing/test_support.h"
#include "testing/update_test_server.h"

namespace pavexa {
namespace {

using test::UpdateTestServer;
using test::waitUntil;

// Joins an Updater to a local server. Tests choose what the server answers, start a check, and
// compare the callback's value with the entries that the results signal adds to the vector of the
// same name.
class UpdateCheck : public ::testing::Test {
  protected:
    void SetUp() override {
        updater.setCurrentVersion(QStringLiteral("1.3.1"));
        QObject::connect(&updater, &Updater::results,
                         [this](const UpdateResult& r) { results.push_back(r); });
    }

    void serveManifest(const QByteArray& body) {
        server.serve(QStringLiteral("/latest.json"), {.body = body});
    }

    // Runs one check to its end and its one result. The result must arrive only after the check
    // returned, and the service must be idle by then.
    std::optional<UpdateInfo> runCheck() {
        const size_t before = results.size();
        bool returned = false;
        // Starts as true, so that a callback that never comes also fails the check below.
        bool busyOnReturn = true;
        size_t resultsOnReturn = 0;
        std::optional<UpdateInfo> answer;
        // The callback notes the state at the moment it is called: already idle, but with its
        // result not yet sent.
        updater.check([&](const std::optional<UpdateInfo>& info) {
            returned = true;
            answer = info;
            busyOnReturn = updater.busy();
            resultsOnReturn = results.size();
        });
        EXPECT_TRUE(updater.busy());
        // Waits until both the callback and the result have come. EXPECT is used because ASSERT
        // cannot stand in a function that returns a value.
        EXPECT_TRUE(waitUntil([&] { return returned && results.size() == before + 1; }));
        EXPECT_FALSE(busyOnReturn);
        EXPECT_EQ(resultsOnReturn, before) << "the result arrived before the check returned";
        return answer;
    }

    // Order matters: the updater's initialiser asks the server for its address, and members are
    // destroyed in reverse, so the updater goes before the vector its signal fills.
    UpdateTestServer server;
    std::vector<UpdateResult> results;
    Updater updater{{server.url(QStringLiteral("/latest.json")), QStringLiteral("pavexa")},
                    makePlatformInstallerLauncher()};
};

// Reads the manifest, asking for JSON.
TEST_F(UpdateCheck, ReadsManifest) {
    serveManifest(R"({"version":"1.3.2","notes":"修复导出问题","publishedAt":"2024-05-01",
        "windows":{"downloadUrl":"https://example.com/Pavexa-Setup-1.3.2.exe"},
        "macos":{"downloadUrl":"https://example.com/Pavexa-1.3.2.dmg"}})");
    const auto info = runCheck();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->version, QStringLiteral("1.3.2"));
    EXPECT_EQ(info->notes, QStringLiteral("修复导出问题"));
    // Both platform addresses are given in the manifest, and the Windows one is expected.
    EXPECT_EQ(info->downloadUrl, QStringLiteral("https://example.com/Pavexa-Setup-1.3.2.exe"));
    EXPECT_EQ(updater.latestInfo(), info);
    EXPECT_TRUE(updater.hasUpdate());
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].status, UpdateStatus::update);
    EXPECT_EQ(results[0].info, info);
    EXPECT_EQ(results[0].message, QString());
    EXPECT_EQ(server.lastHeaders(QStringLiteral("/latest.json")).value("accept"),
              QByteArray("application/json"));
}

struct VersionCase {
    const char* name;
    const char* current;
    const char* manifest;
    UpdateStatus status;
};

class CheckVersion : public UpdateCheck, public ::testing::WithParamInterface<VersionCase> {};

// Decides whether the manifest's version is newer than the running one.
TEST_P(CheckVersion, IsNewer) {
    updater.setCurrentVersion(QString::fromUtf8(GetParam().current));
    serveManifest(GetParam().manifest);
    const auto info = runCheck();
    // An info comes back even when there is nothing newer, or no version in the manifest; the
    // status tells the cases apart.
    ASSERT_TRUE(info);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(toString(results[0].status), toString(GetParam().status)) << GetParam().manifest;
    EXPECT_EQ(updater.hasUpdate(), GetParam().status == UpdateStatus::update);
}

// Parts are compared as numbers: 1.3.10 beats 1.3.9 although it sorts lower as text, and 1.4 beats
// 1.3.1 at its second part. A suffix, as in 1.3.1+7 or 1.3.1-hotfix, does not make a version
// newer. A leading v yields no update either, even for v1.4.0.
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckVersion,
    ::testing::Values(VersionCase{"Patch", "1.3.1", R"({"version":"1.3.2"})", UpdateStatus::update},
                      VersionCase{"Same", "1.3.1", R"({"version":"1.3.1"})", UpdateStatus::latest},
                      VersionCase{"Older", "1.3.1", R"({"version":"1.3.0"})", UpdateStatus::latest},
                      VersionCase{"NoVersion", "1.3.1", R"({"notes":"no version"})", UpdateStatus::latest},
                      VersionCase{"Build", "1.3.1", R"({"version":"1.3.1+7"})", UpdateStatus::latest},
                      VersionCase{"Hotfix", "1.3.1", R"({"version":"1.3.1-hotfix"})", UpdateStatus::latest},
                      VersionCase{"VPrefix", "1.3.1", R"({"version":"v1.4.0"})", UpdateStatus::latest},
                      VersionCase{"Patch10", "1.3.9", R"({"version":"1.3.10"})", UpdateStatus::update},
                      VersionCase{"TwoParts", "1.3.1", R"({"version":"1.4"})", UpdateStatus::update}),
    test::ByName());

struct FailureCase {
    const char* name;
    UpdateTestServer::Response response;
    const char* messagePart;
};

class CheckFailure : public UpdateCheck, public ::testing::WithParamInterface<FailureCase> {};

// Fails with an error result and keeps the last info.
TEST_P(CheckFailure, Fails) {
    // A good check comes first, so that there is an earlier info which the failure must not wipe
    // out.
    serveManifest(R"({"version":"1.3.0"})");
    const auto earlier = runCheck();
    ASSERT_TRUE(earlier);

    server.serve(QStringLiteral("/latest.json"), GetParam().response);
    // Capturing starts after the good check, so the log holds the failing one only.
    testing::internal::CaptureStderr();
    const auto answer = runCheck();
    const std::string log = testing::internal::GetCapturedStderr();

    EXPECT_FALSE(answer);
    EXPECT_EQ(updater.latestInfo(), earlier);
    ASSERT_EQ(results.size(), 2u);
    const UpdateResult& failure = results[1];
    EXPECT_EQ(failure.status, UpdateStatus::error);
    EXPECT_FALSE(failure.info);
    EXPECT_TRUE(failure.message.startsWith(QStringLiteral("检查更新失败：")))
        << failure.message.toStdString();
    EXPECT_TRUE(failure.message.contains(QString::fromUtf8(GetParam().messagePart)))
        << failure.message.toStdString();
    // Cuts off the prefix meant for the user; the log line must carry the same reason after its
    // own English prefix and end with a newline.
    const QString reason = failure.message.mid(QStringLiteral("检查更新失败：").size());
    EXPECT_NE(log.find("[updater] check failed: " + reason.toStdString() + "\n"), std::string::npos) << log;
}

// The filler alone has kManifestLimit bytes, so the JSON around it takes the body past the limit.
// The text is well-formed, which leaves its size as the only ground for refusal.
QByteArray oversizedManifest() {
    return "{\"version\":\"1.3.2\",\"notes\":\"" + QByteArray(Updater::kManifestLimit, 'x') + "\"}";
}

// Well-formed JSON is not enough: fields must have the right type, and null notes are refused
// although leaving notes out is accepted. The 500 answer carries a valid newer version, to show
// that the status decides and not the body. \xE4\xBF is a three-byte character without its last
// byte, and \xED\xA0\x80 encodes a surrogate, which UTF-8 forbids. The macos address is checked
// too, not just the windows one.
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckFailure,
    ::testing::Values(
        FailureCase{"NotFound", {.status = 404, .body = "{}"}, "升级接口返回 404"},
        FailureCase{"ServerError", {.status = 500, .body = R"({"version":"9.9.9"})"}, "升级接口返回 500"},
        FailureCase{"BadUtf8", {.body = "{\"version\":\"1.3.2\",\"notes\":\"\xE4\xBF\"}"}, "UTF-8"},
        FailureCase{"LoneSurrogate", {.body = "{\"notes\":\"\xED\xA0\x80\"}"}, "UTF-8"},
        FailureCase{"NotJson", {.body = "<html>maintenance</html>"}, "JSON"},
        FailureCase{"Array", {.body = R"([{"version":"1.3.2"}])"}, "JSON 对象"},
        FailureCase{"DateNumber", {.body = R"({"version":"1.3.2","publishedAt":20240501})"}, "publishedAt"},
        FailureCase{"VersionNumber", {.body = R"({"version":1.4})"}, "version"},
        FailureCase{"NotesNull", {.body = R"({"version":"1.3.2","notes":null})"}, "notes"},
        FailureCase{"WindowsString", {.body = R"({"windows":"https://example.com/a.exe"})"}, "windows"},
        FailureCase{"UrlNumber", {.body = R"({"windows":{"downloadUrl":7}})"}, "windows.downloadUrl"},
        FailureCase{"MacosUrlArray", {.body = R"({"macos":{"downloadUrl":[]}})"}, "macos.downloadUrl"},
        FailureCase{"Oversized", {.body = oversizedManifest(), .pieces = 4}, "1 MiB"}),
    test::ByName());

// A check while busy returns the last info at once.
TEST_F(UpdateCheck, WhileBusy) {
    serveManifest(R"({"version":"1.3.2"})");
    const auto first = runCheck();
    server.serve(QStringLiteral("/latest.json"), {.body = R"({"version":"1.3.5"})", .pieces = 4});

    bool firstReturned = false;
    updater.check([&](const std::optional<UpdateInfo>&) { firstReturned = true; });
    bool secondReturned = false;
    std::optional<UpdateInfo> secondAnswer;
    // No event loop runs between the two calls, so the first check cannot have ended yet, and this
    // callback has to be called from inside check itself.
    updater.check([&](const std::optional<UpdateInfo>& info) {
        secondReturned = true;
        secondAnswer = info;
    });
    EXPECT_TRUE(secondReturned) << "a check while busy must return at once";
    // The answer is the stored 1.3.2, not the 1.3.5 now being fetched.
    EXPECT_EQ(secondAnswer, first);

    ASSERT_TRUE(waitUntil([&] { return firstReturned && results.size() == 2; }));
    // The wait above stops at two results; this pause gives a wrongly sent third one time to
    // arrive.
    QTest::qWait(50);
    EXPECT_EQ(results.size(), 2u) << "the refused check must not send a result";
    // One request from runCheck and one from the first call here; the refused check sent none.
    EXPECT_EQ(server.requestCount(QStringLiteral("/latest.json")), 2);
    EXPECT_EQ(updater.latestInfo()->version, QStringLiteral("1.3.5"));
}

// Refuses addresses that are not safe.
TEST_F(UpdateCheck, UnsafeAddresses) {
    // A plain-HTTP manifest outside the loopback host is refused before any connection.
    Updater remote({QUrl(QStringLiteral("http://updates.example.com/latest.json")), QStringLiteral("pavexa")},
                   makePlatformInstallerLauncher());
    std::vector<UpdateResult> remoteResults;
    QObject::connect(&remote, &Updater::results, [&](const UpdateResult& r) { remoteResults.push_back(r); });
    // No callback is given here, so the signal alone reports the end.
    remote.check();
    ASSERT_TRUE(waitUntil([&] { return remoteResults.size() == 1; }));
    EXPECT_TRUE(remoteResults[0].message.startsWith(QStringLiteral("检查更新失败：拒绝不安全的地址")));

    // A redirect may not leave HTTPS or the loopback host either, but may move within it.
    server.serve(QStringLiteral("/latest.json"),
                 {.status = 302, .headers = {{"Location", "http://updates.example.com/latest.json"}}});
    // The first address is local and allowed, so this refusal comes from the redirect's target.
    EXPECT_FALSE(runCheck());
    EXPECT_TRUE(results.back().message.startsWith(QStringLiteral("检查更新失败：拒绝重定向到不安全的地址")))
        << results.back().message.toStdString();

    server.serve(QStringLiteral("/latest.json"),
                 {.status = 302,
                  .headers = {{"Location", server.url(QStringLiteral("/v2/latest.json")).toEncoded()}}});
    // Version 1.3.3 is served only at the second path, so getting it proves that the redirect was
    // followed.
    server.serve(QStringLiteral("/v2/latest.json"), {.body = R"({"version":"1.3.3"})"});
    const auto moved = runCheck();
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->version, QStringLiteral("1.3.3"));
}

// A refused connection becomes an error result.
TEST_F(UpdateCheck, ConnectionRefused) {
    // Listening makes the system hand out a free port; once closed, nothing listens there and a
    // connection is refused.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    Updater nowhere(
        {QUrl(QStringLiteral("http://127.0.0.1:%1/latest.json").arg(port)), QStringLiteral("pavexa")},
        makePlatformInstallerLauncher());
    std::vector<UpdateResult> nowhereResults;
    QObject::connect(&nowhere, &Updater::results,
                     [&](const UpdateResult& r) { nowhereResults.push_back(r); });
    bool returned = false;
    nowhere.check([&](const std::optional<UpdateInfo>& info) {
        returned = true;
        EXPECT_FALSE(info);
    });
    ASSERT_TRUE(waitUntil([&] { return returned && nowhereResults.size() == 1; }));
    EXPECT_EQ(nowhereResults[0].status, UpdateStatus::error);
    EXPECT_TRUE(nowhereResults[0].message.startsWith(QStringLiteral("检查更新失败：")));
    // An error must also end the busy state, or later checks would be turned away at once.
    EXPECT_FALSE(nowhere.busy());
}

// Dispose closes the result stream.
TEST_F(UpdateCheck, Dispose) {
    serveManifest(R"({"version":"1.3.2"})");
    bool returned = false;
    updater.check([&](const std::optional<UpdateInfo>&) { returned = true; });
    // Called before the event loop could deliver the reply, so the check is still under way. It
    // finishes all the same: the callback comes and latestInfo is updated, and only the signal
    // stays silent.
    updater.dispose();
    ASSERT_TRUE(waitUntil([&] { return returned; }));
    // Results are sent after the callback, so an empty vector means something only after a pause.
    QTest::qWait(50);
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(updater.latestInfo()->version, QStringLiteral("1.3.2"));
}

}  // namespace
}  // namespace pavexa
