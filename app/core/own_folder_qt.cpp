#include "app/core/own_folder.h"

#include <QFile>
#include <QFileInfo>

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace pavexa {

namespace {

int removeEntry(const char* path, const struct stat*, int type, struct FTW*) {
    // Depth first: a folder comes after what was in it. A folder that keeps something (an
    // entry of another filesystem, which the walk does not visit) stays, and the walk goes on.
    if (type == FTW_DP)
        ::rmdir(path);
    else
        ::unlink(path);
    return 0;
}

}  // namespace

bool isOwnRealFolder(const QString& path) {
    struct stat entry {};
    struct stat parent {};
    const QByteArray native = QFile::encodeName(path);
    const QByteArray parentNative = QFile::encodeName(QFileInfo(path).absolutePath());
    if (::lstat(native.constData(), &entry) != 0 || ::lstat(parentNative.constData(), &parent) != 0)
        return false;
    return S_ISDIR(entry.st_mode) && entry.st_uid == ::geteuid() && entry.st_dev == parent.st_dev;
}

bool removeFolderTree(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    // FTW_PHYS: links are reported as links and removed, never followed; FTW_MOUNT: the walk
    // stays on the folder's own filesystem.
    ::nftw(native.constData(), removeEntry, 16, FTW_DEPTH | FTW_PHYS | FTW_MOUNT);
    struct stat left {};
    return ::lstat(native.constData(), &left) != 0 && errno == ENOENT;
}

}  // namespace pavexa
