#include "app/effect/scene/frame_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "app/core/failure.h"

namespace pavexa {

namespace {

QString ownerPath(const QString& folder) {
    return QDir(folder).filePath(QLatin1String(kFrameFolderOwnerFile));
}

}  // namespace

std::shared_ptr<FrameFolder> FrameFolder::create(const QString& tempRoot) {
    QTemporaryDir folder(
        QDir(tempRoot).filePath(QLatin1String(kVideoFolderPrefix) + QStringLiteral("XXXXXX")));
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
    QDir(path_).removeRecursively();
}

int sweepLeftFrameFolders(const QString& tempRoot, qint64 unownedAgeSeconds) {
    int removed = 0;
    const QFileInfoList folders = QDir(tempRoot).entryInfoList(
        {QLatin1String(kVideoFolderPrefix) + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QFileInfo& folder : folders) {
        const QString owner = ownerPath(folder.absoluteFilePath());
        if (!QFileInfo::exists(owner)) {
            const bool old = folder.lastModified().secsTo(QDateTime::currentDateTime()) > unownedAgeSeconds;
            if (old && QDir(folder.absoluteFilePath()).removeRecursively()) ++removed;
            continue;
        }
        // Taken only when its owner has ended; held while the folder goes.
        QLockFile lock(owner);
        lock.setStaleLockTime(0);
        if (!lock.tryLock(0)) continue;
        lock.unlock();
        if (QDir(folder.absoluteFilePath()).removeRecursively()) ++removed;
    }
    return removed;
}

}  // namespace pavexa
