/*
 * Keeps one recovery file per running program and finds those left by runs that have ended. The
 * constructor picks a file name and takes the matching lock; write and clear then work on that
 * file. findLeftWork tries the lock of every other candidate until one parses, and hands that file
 * over as a LeftWork together with its lock. Whether a lock can be taken is the only test of
 * whether the owner still runs.
 */
#include "app/recovery/recovery_store.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/core/display_text.h"
#include "app/core/failure.h"
#include "app/core/file_writing.h"
#include "app/core/user_data_folder.h"
#include "app/recovery/unsaved_work.h"

namespace pavexa {

namespace {

const QString kPrefix = QStringLiteral("unsaved-");
const QString kSuffix = QStringLiteral(".json");

// Needs a path that ends in kSuffix, which is cut by length: "unsaved-12-345.json" gives
// "unsaved-12-345.lock".
QString lockPathOf(const QString& filePath) {
    return filePath.chopped(kSuffix.size()) + QStringLiteral(".lock");
}

}  // namespace

QString defaultRecoveryFolder() {
    return userDataFolder() + QStringLiteral("/recovery");
}

LeftWork::LeftWork(QString path, QByteArray json, std::unique_ptr<QLockFile> lock)
    : path_(std::move(path)), json_(std::move(json)), lock_(std::move(lock)) {}

void LeftWork::remove() {
    QFile::remove(path_);
}

// path_ is built from folder_ and lock_ from path_, so the members must stay declared in that
// order.
RecoveryStore::RecoveryStore(QString folder)
    : folder_(std::move(folder)),
      path_(QDir(folder_).filePath(kPrefix +
                                   QStringLiteral("%1-%2")
                                       .arg(QCoreApplication::applicationPid())
                                       .arg(QDateTime::currentMSecsSinceEpoch()) +
                                   kSuffix)),
      lock_(lockPathOf(path_)) {
    QDir().mkpath(folder_);
    // Zero turns off expiry by age, so a program that runs for days does not lose its lock.
    lock_.setStaleLockTime(0);
    lock_.tryLock(0);
}

RecoveryStore::~RecoveryStore() = default;

void RecoveryStore::write(const QByteArray& json) {
    QDir().mkpath(folder_);
    const QString failure = writeFileAtomically(path_, json);
    if (!failure.isEmpty()) throw Failure(failure);
}

void RecoveryStore::clear() {
    QFile::remove(path_);
}

LeftWorkSearch RecoveryStore::findLeftWork() const {
    LeftWorkSearch found;
    // Every kind of entry, so that a link or a pipe of our name is named rather than passed over
    // in silence. Newest first by the entry's own time.
    const QFileInfoList entries = QDir(folder_).entryInfoList(
        {kPrefix + QLatin1Char('*') + kSuffix}, QDir::AllEntries | QDir::System | QDir::Hidden, QDir::Time);
    for (const QFileInfo& entry : entries) {
        if (entry.absoluteFilePath() == QFileInfo(path_).absoluteFilePath()) continue;
        // A lock whose owner has ended is stale and taken over; a live owner keeps its file.
        auto lock = std::make_unique<QLockFile>(lockPathOf(entry.absoluteFilePath()));
        lock->setStaleLockTime(0);
        if (!lock->tryLock(0)) continue;
        const auto skip = [&](const QString& why) {
            found.unreadable << QStringLiteral("%1（%2）").arg(displayText(entry.fileName()), why);
        };
        // Looked at, never followed: opening a pipe blocks until someone writes to it.
        if (entry.isSymLink() || !entry.isFile()) {
            skip(QStringLiteral("不是普通文件"));
            continue;
        }
        if (entry.size() > kMaxUnsavedWorkBytes) {
            skip(QStringLiteral("文件过大"));
            continue;
        }
        QFile reading(entry.absoluteFilePath());
        if (!reading.open(QIODevice::ReadOnly)) {
            skip(reading.errorString());
            continue;
        }
        const QByteArray json = reading.read(kMaxUnsavedWorkBytes + 1);
        // Asked before parsing, because parseUnsavedWork refuses a newer version and the file
        // would be listed as unreadable.
        if (isNewerUnsavedWork(json)) {
            ++found.newerVersion;
            continue;
        }
        try {
            // A trial run: the result is dropped, and only whether it throws counts.
            parseUnsavedWork(json, folder_, 1);
        } catch (const Failure& refused) {
            skip(refused.message());
            continue;
        }
        // Moving the lock keeps the file claimed for as long as the LeftWork lives. Locks of
        // skipped entries are released as their loop pass ends, and older files wait for a later
        // search.
        found.work.emplace(entry.absoluteFilePath(), json, std::move(lock));
        break;
    }
    return found;
}

}  // namespace pavexa
