#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "app/memory/recent_files.h"

namespace pavexa {
namespace {

class RecentFilesTest : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(folder_.isValid()); }

    QString path(const QString& name) const { return folder_.filePath(name); }
    QString listPath() const { return path(QStringLiteral("memory/recent.json")); }

    // A file that exists, so the list does not take it for missing.
    QString touch(const QString& name) const {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return file.fileName();
    }

    static QStringList paths(const RecentFiles& list) {
        QStringList paths;
        for (const RecentFile& entry : list.entries())
            paths << entry.path;
        return paths;
    }

    void writeList(const QByteArray& bytes) const {
        QDir().mkpath(QFileInfo(listPath()).absolutePath());
        QFile file(listPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir folder_;
};

// Newest first, each path once however it is spelt, at most ten; the file keeps the list for the
// next run and a re-opened file moves to the top.
TEST_F(RecentFilesTest, OrderAndCap) {
    RecentFiles list(listPath());
    EXPECT_TRUE(list.entries().isEmpty());
    for (int i = 0; i < 12; ++i)
        list.add(path(QStringLiteral("p%1.json").arg(i)), i % 2 ? RecentKind::Scene : RecentKind::Project);
    ASSERT_EQ(list.entries().size(), RecentFiles::kMaxEntries);
    EXPECT_EQ(list.entries().first(), (RecentFile{path(QStringLiteral("p11.json")), RecentKind::Scene}));
    EXPECT_EQ(list.entries().last().path, path(QStringLiteral("p2.json")));

    list.add(folder_.path() + QStringLiteral("/sub/../p5.json"), RecentKind::Scene);
    const QStringList now = paths(list);
    EXPECT_EQ(now.size(), RecentFiles::kMaxEntries);
    EXPECT_EQ(now.first(), path(QStringLiteral("p5.json")));
    EXPECT_EQ(now.count(path(QStringLiteral("p5.json"))), 1);
    EXPECT_EQ(now.last(), path(QStringLiteral("p2.json")));

    const RecentFiles nextRun(listPath());
    EXPECT_EQ(nextRun.entries(), list.entries());
}

// Two windows open at once both add to the one list.
TEST_F(RecentFilesTest, TwoWindowsShareTheList) {
    RecentFiles first(listPath());
    RecentFiles second(listPath());
    first.add(path(QStringLiteral("a.json")), RecentKind::Project);
    second.add(path(QStringLiteral("b.json")), RecentKind::Scene);
    first.add(path(QStringLiteral("c.json")), RecentKind::Project);
    EXPECT_EQ(paths(first), (QStringList{path(QStringLiteral("c.json")), path(QStringLiteral("b.json")),
                                         path(QStringLiteral("a.json"))}));
}

// Files that are gone show as missing and can be taken off, one or all of them.
TEST_F(RecentFilesTest, Missing) {
    RecentFiles list(listPath());
    const QString kept = touch(QStringLiteral("kept.json"));
    list.add(path(QStringLiteral("gone1.json")), RecentKind::Project);
    list.add(kept, RecentKind::Scene);
    list.add(path(QStringLiteral("gone2.json")), RecentKind::Scene);
    QDir().mkpath(path(QStringLiteral("folder.json")));
    list.add(path(QStringLiteral("folder.json")), RecentKind::Scene);

    EXPECT_FALSE(RecentFiles::missing(list.entries()[2]));
    EXPECT_TRUE(RecentFiles::missing(list.entries()[1]));
    EXPECT_TRUE(RecentFiles::missing(list.entries()[0])) << "a folder is no file to open";

    list.remove(path(QStringLiteral("gone2.json")));
    EXPECT_EQ(list.entries().size(), 3);
    list.removeMissing();
    EXPECT_EQ(paths(list), QStringList{kept});
    EXPECT_EQ(paths(RecentFiles(listPath())), QStringList{kept});
}

// The file on disk is our JSON format, read back by Qt's own JSON reader.
TEST_F(RecentFilesTest, FileFormat) {
    RecentFiles list(listPath());
    list.add(path(QStringLiteral("展厅.json")), RecentKind::Scene);
    QFile file(listPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    EXPECT_EQ(root["format"].toString(), QStringLiteral("pavexa-recent"));
    EXPECT_EQ(root["version"].toInt(), 1);
    EXPECT_EQ(root["files"].toArray(),
              (QJsonArray{QJsonObject{{"path", path(QStringLiteral("展厅.json"))}, {"kind", "scene"}}}));
}

// A list that cannot be read counts as empty and is replaced by the next change; a path named
// twice by hand counts once.
TEST_F(RecentFilesTest, UnreadableLists) {
    const QByteArray broken[] = {
        "{\"format\": \"pavexa-rec",
        R"({"format": "pavexa-scene", "version": 1})",
        R"({"format": "pavexa-recent", "version": 2, "files": []})",
        R"({"format": "pavexa-recent", "version": 1, "files": [{"path": 3}]})",
        R"({"format": "pavexa-recent", "version": 1, "files": [{"path": "/a.json", "kind": "video"}]})",
        R"({"format": "pavexa-recent", "version": 1, "files": [{"path": ""}]})",
        R"({"format": "pavexa-recent", "version": 1, "files": {}})",
        R"({"format": "pavexa-recent", "version": 1, "file": []})",
    };
    for (const QByteArray& bytes : broken) {
        SCOPED_TRACE(bytes.toStdString());
        writeList(bytes);
        RecentFiles list(listPath());
        EXPECT_TRUE(list.entries().isEmpty());
        list.add(path(QStringLiteral("a.json")), RecentKind::Project);
        EXPECT_EQ(paths(RecentFiles(listPath())), QStringList{path(QStringLiteral("a.json"))});
    }

    writeList(R"({"format": "pavexa-recent", "version": 1, "files": [{"path": "/x/a.json", "kind": "scene"},
        {"path": "/x/b/../a.json"}, {"path": "/x/b.json"}]})");
    const RecentFiles list(listPath());
    EXPECT_EQ(list.entries(), (QList<RecentFile>{{QStringLiteral("/x/a.json"), RecentKind::Scene},
                                                 {QStringLiteral("/x/b.json"), RecentKind::Project}}));

    QFile::remove(listPath());
    QDir().mkpath(listPath());
    EXPECT_TRUE(RecentFiles(listPath()).entries().isEmpty()) << "a folder in the list's place";
}

}  // namespace
}  // namespace pavexa
