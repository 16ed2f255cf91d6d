#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include "app/recovery/recovery_store.h"

namespace pavexa {
namespace {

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
    leave(QStringLiteral("unsaved-1-1"), "older");
    QThread::msleep(20);
    leave(QStringLiteral("unsaved-2-2"), "newer", true);

    RecoveryStore store(folder.path());
    store.write("mine");
    std::optional<LeftWork> first = store.takeLeftWork();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->json(), "newer");
    RecoveryStore another(folder.path());
    std::optional<LeftWork> second = another.takeLeftWork();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->json(), "older");
    EXPECT_FALSE(RecoveryStore(folder.path()).takeLeftWork());
}

// remove() deletes the file; dropping it unanswered leaves it for the next start.
TEST_F(RecoveryFolder, RemoveOrLeave) {
    const QString path = leave(QStringLiteral("unsaved-3-3"), "work");
    RecoveryStore store(folder.path());
    store.takeLeftWork();
    EXPECT_TRUE(QFile::exists(path));
    std::optional<LeftWork> again = store.takeLeftWork();
    ASSERT_TRUE(again);
    again->remove();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(store.takeLeftWork());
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

}  // namespace
}  // namespace pavexa
