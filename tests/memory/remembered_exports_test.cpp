/*
 * Checks that export choices survive being written to disk and read back, and that a damaged or
 * foreign file reads as a default RememberedExports. Each test has its own temporary folder, so no
 * state passes between them.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "app/memory/remembered_exports.h"

namespace pavexa {
namespace {

// The choices made come back; those never made stay none, and no file remembers nothing.
TEST(RememberedExports, RoundTrip) {
    QTemporaryDir folder;
    // The memory subfolder does not exist yet, so the first write succeeds only if it gets created
    // on the way.
    const QString path = folder.filePath(QStringLiteral("memory/export-choices.json"));
    EXPECT_EQ(readRememberedExports(path), RememberedExports());

    RememberedExports choices;
    choices.resolution = QStringLiteral("scene");
    choices.format = QStringLiteral("webm");
    // An empty string means the write succeeded; a failed one returns text.
    ASSERT_EQ(writeRememberedExports(choices, path), QString());
    EXPECT_EQ(readRememberedExports(path), choices);

    choices.duration = QStringLiteral("30");
    choices.pngSize = QStringLiteral("8000");
    ASSERT_EQ(writeRememberedExports(choices, path), QString());
    EXPECT_EQ(readRememberedExports(path), choices);

    // Parsing with Qt directly catches a mistake that the writer and reader share, which a round
    // trip would hide.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    EXPECT_EQ(root["format"].toString(), QStringLiteral("pavexa-export-choices"));
    EXPECT_EQ(root["pngSize"].toString(), QStringLiteral("8000"));
}

// A file that does not read remembers nothing rather than half of it.
TEST(RememberedExports, Unreadable) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("export-choices.json"));
    // In turn: cut-off JSON, another format's name, a duration as number instead of string, and an
    // unknown key. The last two hold a valid resolution, which must be dropped too.
    for (const QByteArray& bytes :
         {QByteArray("{\"format\": "), QByteArray(R"({"format": "pavexa-recent", "version": 1})"),
          QByteArray(R"({"format": "pavexa-export-choices", "version": 1,
                                                  "resolution": "1280", "duration": 15})"),
          QByteArray(R"({"format": "pavexa-export-choices", "version": 1,
                                                  "resolution": "1280", "fps": "60"})")}) {
        SCOPED_TRACE(bytes.toStdString());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        // Closing flushes the buffered bytes before the reader opens the same path.
        file.close();
        EXPECT_EQ(readRememberedExports(path), RememberedExports());
    }
    EXPECT_FALSE(writeRememberedExports({}, folder.path()).isEmpty()) << "a folder in the file's place";
}

}  // namespace
}  // namespace pavexa
