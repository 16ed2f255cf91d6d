#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "app/core/file_writing.h"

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
    EXPECT_TRUE(writeFileAtomically(missing, "x").startsWith(QStringLiteral("无法写入 ") + missing + u'（'));
}

}  // namespace
}  // namespace pavexa
