// The update service's pure pieces: version arithmetic, the allowed addresses and the
// installer's file name.
#include <gtest/gtest.h>

#include <QUrl>

#include "app/services/update/updater_settings.h"
#include "app/services/update/updater_version.h"

namespace pavexa {
namespace {

// Feeds tables of input and expected output to functions that need no network or files: they parse
// and compare versions, judge addresses and build a file name. One test instead sets process
// environment variables and reads the settings back. Each table loop prints the failing input, so
// a new case needs only a new row.
struct VersionCase {
    const char* text;
    std::array<std::int64_t, 3> numbers;
};

// Parses dotted numbers leniently.
TEST(UpdateVersion, Parses) {
    // A part that is not a plain number counts as 0 and keeps its place: "1.x.3" gives 1, 0, 3.
    // The same goes for a number too large for 64 bits. Missing parts are 0 and a fourth is
    // ignored. Text from a "+" or "-" onwards does not count, so "1.-3.3" gives 1, 0, 0 and not 1,
    // 0, 3.
    const VersionCase cases[] = {
        {"1.3.1", {1, 3, 1}},
        {"1.3.1+7", {1, 3, 1}},
        {"1.3.1-hotfix", {1, 3, 1}},
        {"1.3.2-beta+5", {1, 3, 2}},
        {"1.4", {1, 4, 0}},
        {"v1.4.0", {0, 4, 0}},
        {"1.2.3.4", {1, 2, 3}},
        {" 2 . 5 . 9 ", {2, 5, 9}},
        {"1.x.3", {1, 0, 3}},
        {"1.-3.3", {1, 0, 0}},
        {"", {0, 0, 0}},
        {"1.99999999999999999999.2", {1, 0, 2}},
        {"0x10.1.1", {0, 1, 1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseVersion(QString::fromUtf8(c.text)), c.numbers) << c.text;
}

// Compares number by number.
TEST(UpdateVersion, Compares) {
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    // Comparing as text would put "1.3.10" below "1.3.9". "v1.4.0" ranks below "1.3.1" because its
    // first part parses as 0.
    const Case cases[] = {
        {"1.3.2", "1.3.1", 1},   {"1.3.1", "1.3.1", 0},        {"1.3.0", "1.3.1", -1},
        {"1.3.1+7", "1.3.1", 0}, {"1.3.1-hotfix", "1.3.1", 0}, {"1.3.10", "1.3.9", 1},
        {"v1.4.0", "1.3.1", -1}, {"1.4", "1.3.9", 1},          {"2", "1.99.99", 1},
        {"", "0.0.0", 0},
    };
    for (const auto& c : cases) {
        const auto result = compareVersion(QString::fromUtf8(c.a), QString::fromUtf8(c.b));
        // Reduces a difference of any size to -1, 0 or 1: a result of 3 gives 1 - 0 = 1.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a << " vs " << c.b;
    }
    // Pins the value itself and not just its sign: 10 - 7 = 3.
    EXPECT_EQ(compareVersion(QStringLiteral("1.3.10"), QStringLiteral("1.3.7")), 3);
}

// Accepts HTTPS, and plain HTTP only on the loopback host.
TEST(UpdateSettings, SafeUrls) {
    struct Case {
        const char* url;
        bool allowed;
    };
    // The whole host has to be loopback: "127.0.0.1.example.com" only begins like one. A loopback
    // host does not excuse another scheme, so the ftp address is refused as well.
    const Case cases[] = {
        {"https://updates.example.com/latest.json", true},
        {"http://127.0.0.1:8080/latest.json", true},
        {"http://127.1.2.3/latest.json", true},
        {"http://[::1]:9000/latest.json", true},
        {"http://localhost/latest.json", true},
        {"http://example.com/latest.json", false},
        {"http://127.0.0.1.example.com/latest.json", false},
        {"ftp://127.0.0.1/latest.json", false},
        {"file:///tmp/latest.json", false},
        {"", false},
        {"latest.json", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isAllowedUpdateUrl(QUrl(QString::fromUtf8(c.url))), c.allowed) << c.url;
}

// The environment overrides the defaults.
TEST(UpdateSettings, Environment) {
    // Variables inherited from the shell running the tests would otherwise hide the built-in
    // values.
    qunsetenv("PAVEXA_UPDATE_URL");
    qunsetenv("PAVEXA_UPDATE_PUBLISHER");
    UpdateSettings settings = UpdateSettings::fromEnvironment();
    // Without the environment the build's own settings hold; a build that names no address has
    // no manifest at all rather than a placeholder.
    EXPECT_EQ(settings.manifestUrl, QUrl(builtInManifestUrl()));
    EXPECT_EQ(settings.hasManifest(), !builtInManifestUrl().isEmpty());
    EXPECT_EQ(settings.publisher, builtInPublisher());

    qputenv("PAVEXA_UPDATE_URL", "http://127.0.0.1:5000/beta/latest.json");
    qputenv("PAVEXA_UPDATE_PUBLISHER", "Pavexa Software Ltd");
    // The settings are a copy made at the time of the call, so they must be read again after the
    // variables change.
    settings = UpdateSettings::fromEnvironment();
    EXPECT_EQ(settings.manifestUrl, QUrl(QStringLiteral("http://127.0.0.1:5000/beta/latest.json")));
    EXPECT_EQ(settings.publisher, QStringLiteral("Pavexa Software Ltd"));
    // The environment belongs to the whole process, so values left behind would reach later tests.
    qunsetenv("PAVEXA_UPDATE_URL");
    qunsetenv("PAVEXA_UPDATE_PUBLISHER");
}

// The installer file name keeps only safe characters.
TEST(UpdateSettings, InstallerName) {
    struct Case {
        const char* version;
        const char* name;
    };
    // Each replaced character becomes exactly one underscore, so the two in "版本2" give "__2".
    // Dots, "+" and "-" are kept, while both kinds of slash and the colon are not.
    const Case cases[] = {
        {"1.3.2", "Pavexa-Setup-1.3.2.exe"},
        {"1.3.2-beta+7", "Pavexa-Setup-1.3.2-beta+7.exe"},
        {"1.3.2/../../evil", "Pavexa-Setup-1.3.2_.._.._evil.exe"},
        {"..\\..\\x y", "Pavexa-Setup-.._.._x_y.exe"},
        {"C:1", "Pavexa-Setup-C_1.exe"},
        {"版本2", "Pavexa-Setup-__2.exe"},
        {"", "Pavexa-Setup-.exe"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(installerFileName(QString::fromUtf8(c.version)), QString::fromUtf8(c.name)) << c.version;
}

}  // namespace
}  // namespace pavexa
