#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QtConcurrent>

#include <chrono>

#include "app/recovery/recovery_store.h"
#include "app/recovery/unsaved_work.h"
#include "testing/full_disk.h"
#include "testing/hostile_files.h"
#include "testing/test_support.h"

namespace pavexa {
namespace {

// A recovery file this version reads, told apart from others by `tag`.
QByteArray recoveryJson(const char* tag, int version = 1) {
    return QStringLiteral(R"({"format":"pavexa-recovery","version":%1,"savedAt":"%2"})")
        .arg(version)
        .arg(QLatin1String(tag))
        .toUtf8();
}

// A folder with a file left by a run that ended: its lock is gone or names no living process.
class RecoveryFolder : public testing::Test {
  protected:
    QString leave(const QString& name, const QByteArray& json, bool staleLock = false) {
        const QString path = folder.filePath(name + QStringLiteral(".json"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(json);
        if (staleLock) {
            // What QLockFile writes, for a process id no process has.
            QFile lock(folder.filePath(name + QStringLiteral(".lock")));
            EXPECT_TRUE(lock.open(QIODevice::WriteOnly));
            lock.write("2147483000\npavexa\n" + QSysInfo::machineHostName().toUtf8() + "\n");
        }
        return path;
    }
    QStringList files() const { return QDir(folder.path()).entryList(QDir::Files, QDir::Name); }

    QTemporaryDir folder;
};

// This run's file is written atomically, replaced by each write and removed by clear.
TEST_F(RecoveryFolder, WriteAndClear) {
    RecoveryStore store(folder.path());
    store.write("{\"a\":1}");
    store.write("{\"a\":2}");
    QFile file(store.path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "{\"a\":2}");
    store.clear();
    EXPECT_FALSE(QFile::exists(store.path()));
}

// Files of ended runs are offered, newest first; a running program's file and this run's own are
// not; a file that is taken is not offered to a second start at the same time.
TEST_F(RecoveryFolder, LeftWorkOfEndedRunsOnly) {
    RecoveryStore running(folder.path());
    running.write("running");
    leave(QStringLiteral("unsaved-1-1"), recoveryJson("older"));
    QThread::msleep(20);
    leave(QStringLiteral("unsaved-2-2"), recoveryJson("newer"), true);

    RecoveryStore store(folder.path());
    store.write("mine");
    std::optional<LeftWork> first = store.findLeftWork().work;
    ASSERT_TRUE(first);
    EXPECT_EQ(first->json(), recoveryJson("newer"));
    RecoveryStore another(folder.path());
    std::optional<LeftWork> second = another.findLeftWork().work;
    ASSERT_TRUE(second);
    EXPECT_EQ(second->json(), recoveryJson("older"));
    EXPECT_FALSE(RecoveryStore(folder.path()).findLeftWork().work);
}

// remove() deletes the file; dropping it unanswered leaves it for the next start.
TEST_F(RecoveryFolder, RemoveOrLeave) {
    const QString path = leave(QStringLiteral("unsaved-3-3"), recoveryJson("work"));
    RecoveryStore store(folder.path());
    store.findLeftWork();
    EXPECT_TRUE(QFile::exists(path));
    std::optional<LeftWork> again = store.findLeftWork().work;
    ASSERT_TRUE(again);
    again->remove();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(store.findLeftWork().work);
}

// The store makes its folder; a folder that cannot be made fails the write with a message.
TEST_F(RecoveryFolder, Folder) {
    RecoveryStore nested(folder.filePath(QStringLiteral("a/b")));
    nested.write("x");
    EXPECT_TRUE(QFile::exists(nested.path()));

    leave(QStringLiteral("plain"), "not a folder");
    RecoveryStore blocked(folder.filePath(QStringLiteral("plain.json/sub")));
    EXPECT_THROW(blocked.write("x"), std::exception);
}

// A file of a newer version is left where it is and counted, never deleted or offered; older
// work beside it is still offered.
TEST_F(RecoveryFolder, NewerVersionKept) {
    const QString older = leave(QStringLiteral("unsaved-4-4"), recoveryJson("older"));
    QThread::msleep(20);
    const QString newer = leave(QStringLiteral("unsaved-5-5"), recoveryJson("newer", 2));
    RecoveryStore store(folder.path());
    const LeftWorkSearch found = store.findLeftWork();
    EXPECT_EQ(found.newerVersion, 1);
    EXPECT_TRUE(found.unreadable.isEmpty()) << found.unreadable.join(' ').toStdString();
    ASSERT_TRUE(found.work);
    EXPECT_EQ(found.work->path(), older);
    EXPECT_TRUE(QFile::exists(newer));
}

// Entries that are not plain recovery files are named once and left alone, and never stop the
// search: a link to a pipe (opening it would block the start for good), a link to a good file,
// a pipe, a folder, a file over the cap and a broken file. The good file behind them is offered.
TEST_F(RecoveryFolder, BadEntriesSkipped) {
    const QString good = leave(QStringLiteral("unsaved-1-1"), recoveryJson("good"));
    // The oldest entry, so every bad one comes before it.
    QFile goodFile(good);
    ASSERT_TRUE(goodFile.open(QIODevice::ReadWrite));
    ASSERT_TRUE(
        goodFile.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    goodFile.close();
    QTemporaryDir elsewhere;
    const test::Fifo fifo(elsewhere.filePath(QStringLiteral("pipe")));
    ASSERT_TRUE(fifo.isValid());
    ASSERT_TRUE(QFile::link(fifo.path(), folder.filePath(QStringLiteral("unsaved-2-2.json"))));
    // A link to a readable recovery file elsewhere, newer than the good one here.
    const QString outside = elsewhere.filePath(QStringLiteral("outside.json"));
    ASSERT_TRUE(QFile::copy(good, outside));
    ASSERT_TRUE(QFile::link(outside, folder.filePath(QStringLiteral("unsaved-3-3.json"))));
    const test::Fifo ownFifo(folder.filePath(QStringLiteral("unsaved-4-4.json")));
    ASSERT_TRUE(ownFifo.isValid());
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("unsaved-5-5.json")));
    QByteArray huge = recoveryJson("huge");
    huge.insert(1, QByteArray(kMaxUnsavedWorkBytes, ' '));
    leave(QStringLiteral("unsaved-6-6"), huge);
    leave(QStringLiteral("unsaved-7-7"), "{\"format\":\"pavexa-recovery\"");
    const auto before = QDir(folder.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);

    RecoveryStore store(folder.path());
    LeftWorkSearch found;
    QFuture<void> search = QtConcurrent::run([&store, &found] { found = store.findLeftWork(); });
    const bool finished = test::waitUntil([&] { return search.isFinished(); }, std::chrono::seconds(10));
    ASSERT_TRUE(finished) << "the search blocked on a pipe";
    ASSERT_TRUE(found.work);
    EXPECT_EQ(found.work->path(), good);
    const QString named = found.unreadable.join(u'\n');
    EXPECT_EQ(found.unreadable.size(), 6) << named.toStdString();
    for (const char* name : {"unsaved-2-2.json（不是普通文件）", "unsaved-3-3.json（不是普通文件）",
                             "unsaved-4-4.json（不是普通文件）", "unsaved-5-5.json（不是普通文件）",
                             "unsaved-6-6.json（文件过大）", "unsaved-7-7.json（恢复文件无法读取"})
        EXPECT_TRUE(named.contains(QString::fromUtf8(name))) << name << "\n" << named.toStdString();
    // Only this store's own lock is new.
    auto after = QDir(folder.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    after.removeAll(QFileInfo(store.path()).completeBaseName() + QStringLiteral(".lock"));
    after.removeAll(QStringLiteral("unsaved-1-1.lock"));
    EXPECT_EQ(after, before);
}

// A file name with control characters is named escaped.
TEST_F(RecoveryFolder, NameEscaped) {
    leave(QStringLiteral("unsaved-\x1b]0;PWNED\x07"), "broken");
    RecoveryStore store(folder.path());
    const LeftWorkSearch found = store.findLeftWork();
    ASSERT_EQ(found.unreadable.size(), 1);
    EXPECT_TRUE(found.unreadable[0].startsWith(QStringLiteral("unsaved-\\u001b]0;PWNED\\u0007.json")))
        << found.unreadable[0].toStdString();
}

// On a full disk the last recovery file stays as it was and the write says why.
TEST(RecoveryStoreDisk, FullDiskKeepsLastFile) {
    const test::FullDisk disk;
    if (!disk.isMounted()) GTEST_SKIP() << disk.skipReason().toStdString();
    RecoveryStore store(disk.root());
    store.write(recoveryJson("kept"));
    disk.fill();
    const auto before = disk.contents();
    try {
        store.write(QByteArray(8000, ' ') + recoveryJson("lost"));
        ADD_FAILURE() << "written";
    } catch (const std::exception& failure) {
        EXPECT_TRUE(QString::fromUtf8(failure.what()).contains(QStringLiteral("磁盘空间不足")))
            << failure.what();
    }
    EXPECT_EQ(disk.contents(), before);
}

}  // namespace
}  // namespace pavexa
