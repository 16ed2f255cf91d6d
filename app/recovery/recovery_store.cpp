#include "app/recovery/recovery_store.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "app/core/failure.h"
#include "app/core/file_writing.h"

namespace pavexa {

namespace {

const QString kPrefix = QStringLiteral("unsaved-");
const QString kSuffix = QStringLiteral(".json");
constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;

QString lockPathOf(const QString& filePath) {
    return filePath.chopped(kSuffix.size()) + QStringLiteral(".lock");
}

}  // namespace

QString defaultRecoveryFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/pavexa/recovery");
}

LeftWork::LeftWork(QString path, QByteArray json, std::unique_ptr<QLockFile> lock)
    : path_(std::move(path)), json_(std::move(json)), lock_(std::move(lock)) {}

void LeftWork::remove() {
    QFile::remove(path_);
}

RecoveryStore::RecoveryStore(QString folder)
    : folder_(std::move(folder)),
      path_(QDir(folder_).filePath(kPrefix +
                                   QStringLiteral("%1-%2")
                                       .arg(QCoreApplication::applicationPid())
                                       .arg(QDateTime::currentMSecsSinceEpoch()) +
                                   kSuffix)),
      lock_(lockPathOf(path_)) {
    QDir().mkpath(folder_);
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

std::optional<LeftWork> RecoveryStore::takeLeftWork() const {
    const QFileInfoList files =
        QDir(folder_).entryInfoList({kPrefix + QLatin1Char('*') + kSuffix}, QDir::Files, QDir::Time);
    for (const QFileInfo& file : files) {
        if (file.absoluteFilePath() == QFileInfo(path_).absoluteFilePath()) continue;
        // A lock whose owner has ended is stale and taken over; a live owner keeps its file.
        auto lock = std::make_unique<QLockFile>(lockPathOf(file.absoluteFilePath()));
        lock->setStaleLockTime(0);
        if (!lock->tryLock(0)) continue;
        QFile reading(file.absoluteFilePath());
        if (!reading.open(QIODevice::ReadOnly)) continue;
        return LeftWork(file.absoluteFilePath(), reading.read(kMaxFileBytes), std::move(lock));
    }
    return std::nullopt;
}

}  // namespace pavexa
