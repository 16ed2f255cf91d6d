#include "app/effect/scene/frame_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "app/core/failure.h"
#include "app/core/own_folder.h"

namespace pavexa {

namespace {

QString ownerPath(const QString& folder) {
    return QDir(folder).filePath(QLatin1String(kFrameFolderOwnerFile));
}

}  // namespace

std::shared_ptr<FrameFolder> FrameFolder::create(const QString& tempRoot, const char* prefix) {
    QTemporaryDir folder(QDir(tempRoot).filePath(QLatin1String(prefix) + QStringLiteral("XXXXXX")));
    if (!folder.isValid()) throw Failure(QStringLiteral("无法创建临时文件夹：%1").arg(folder.errorString()));
    folder.setAutoRemove(false);
    auto owned = std::shared_ptr<FrameFolder>(new FrameFolder(folder.path()));
    if (!owned->owner_.tryLock(0))
        throw Failure(QStringLiteral("无法标记临时文件夹：%1").arg(QDir::toNativeSeparators(folder.path())));
    return owned;
}

FrameFolder::FrameFolder(QString path) : path_(std::move(path)), owner_(ownerPath(path_)) {
    // Never stale by age: a long session keeps its folders for hours.
    owner_.setStaleLockTime(0);
}

FrameFolder::~FrameFolder() {
    owner_.unlock();
    removeFolderTree(path_);
}

int sweepLeftFrameFolders(const QString& tempRoot, qint64 unownedAgeSeconds) {
    int removed = 0;
    // Every kind of entry: a link or a file of our name is looked at, and left, by name alone.
    const QStringList names =
        QDir(tempRoot).entryList({QLatin1String(kVideoFolderPrefix) + QLatin1Char('*'),
                                  QLatin1String(kExportFolderPrefix) + QLatin1Char('*')},
                                 QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        const QString folder = QDir(tempRoot).filePath(name);
        if (!isOwnRealFolder(folder)) continue;
        const QString owner = ownerPath(folder);
        const QFileInfo ownerEntry(owner);
        if (ownerEntry.isSymLink()) continue;
        if (!ownerEntry.exists()) {
            const bool old =
                QFileInfo(folder).lastModified().secsTo(QDateTime::currentDateTime()) > unownedAgeSeconds;
            if (old && removeFolderTree(folder)) ++removed;
            continue;
        }
        // Taken only when its owner has ended; held while the folder goes.
        QLockFile lock(owner);
        lock.setStaleLockTime(0);
        if (!lock.tryLock(0)) continue;
        lock.unlock();
        if (removeFolderTree(folder)) ++removed;
    }
    return removed;
}

}  // namespace pavexa
