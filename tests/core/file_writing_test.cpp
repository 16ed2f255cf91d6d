#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/core/file_writing.h"
#include "testing/full_disk.h"

namespace pavexa {
namespace {

// A full disk says so, with what was needed, instead of the system's "Unknown error".
TEST(FileWriting, DiskFull) {
    QFile full(QStringLiteral("/dev/full"));
    if (!full.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) GTEST_SKIP() << "no /dev/full";
    const QString why = writeAll(full, QByteArray(512 * 1024, 'x'), QStringLiteral("/dev"));
    EXPECT_TRUE(why.startsWith(QStringLiteral("磁盘空间不足：需要 0.5 MB，剩余 "))) << why.toStdString();
}

// A whole write answers nothing; a failed one names the file and keeps its old content.
TEST(FileWriting, Atomically) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("图纸.svg"));
    EXPECT_EQ(writeFileAtomically(path, "<svg/>"), QString());
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), "<svg/>");

    const QString missing = folder.filePath(QStringLiteral("no/such/a.svg"));
    // The path as the user's system writes it (backslashes on Windows).
    EXPECT_TRUE(writeFileAtomically(missing, "x")
                    .startsWith(QStringLiteral("无法写入 ") + QDir::toNativeSeparators(missing) + u'（'));
}

// A file another writer made (the video encoder's) takes the old file's place whole; where it
// cannot, the old file and the written one both stay for the caller.
TEST(FileWriting, ReplaceWithWritten) {
    QTemporaryDir folder;
    const auto put = [&](const QString& name, const QByteArray& bytes) {
        QFile file(folder.filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    const auto read = [&](const QString& name) {
        QFile file(folder.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    };
    ASSERT_TRUE(put(QStringLiteral("效果.mp4"), "old") && put(QStringLiteral("part"), "new video"));
    EXPECT_EQ(replaceWithWritten(folder.filePath(QStringLiteral("part")),
                                 folder.filePath(QStringLiteral("效果.mp4"))),
              QString());
    EXPECT_EQ(read(QStringLiteral("效果.mp4")), "new video");
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("效果.mp4")});

    ASSERT_TRUE(put(QStringLiteral("part"), "again"));
    const QString missing = folder.filePath(QStringLiteral("no/such/效果.mp4"));
    EXPECT_TRUE(replaceWithWritten(folder.filePath(QStringLiteral("part")), missing)
                    .startsWith(QStringLiteral("无法写入 ") + QDir::toNativeSeparators(missing) + u'（'));
    EXPECT_EQ(read(QStringLiteral("part")), "again");
    EXPECT_EQ(read(QStringLiteral("效果.mp4")), "new video");

    EXPECT_FALSE(replaceWithWritten(folder.filePath(QStringLiteral("gone")),
                                    folder.filePath(QStringLiteral("效果.mp4")))
                     .isEmpty());
    EXPECT_EQ(read(QStringLiteral("效果.mp4")), "new video");
}

// On a full disk the old file stays byte for byte and nothing else is left beside it, whether
// the new content is small enough for a write buffer (where QSaveFile used to lose the error
// and rename an empty file over the old one) or larger.
TEST(FileWriting, FullDiskKeepsOldFile) {
    const test::FullDisk disk;
    if (!disk.isMounted()) GTEST_SKIP() << disk.skipReason().toStdString();
    ASSERT_TRUE(disk.put(QStringLiteral("old.csv"), QByteArray(1836, 'o')));
    disk.fill();
    const auto before = disk.contents();
    for (const qsizetype size : {qsizetype(100), qsizetype(7797), qsizetype(200 * 1024)}) {
        const QString why = writeFileAtomically(disk.path(QStringLiteral("old.csv")), QByteArray(size, 'n'));
        EXPECT_TRUE(why.contains(QStringLiteral("磁盘空间不足"))) << size << ": " << why.toStdString();
        EXPECT_EQ(disk.contents(), before) << size;
    }
}

}  // namespace
}  // namespace pavexa
