#include "app/core/own_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace pavexa {

// The temporary folder is the user's own on Windows; links and junctions are still never
// followed.
bool isOwnRealFolder(const QString& path) {
    const QFileInfo entry(path);
    return entry.isDir() && !entry.isSymLink() && !entry.isJunction();
}

bool removeFolderTree(const QString& path) {
    const QFileInfo entry(path);
    if (entry.isSymLink() || entry.isJunction()) return QFile::remove(path) || QDir().rmdir(path);
    // QDir::removeRecursively removes a link inside as a link, never what it points at.
    return QDir(path).removeRecursively();
}

}  // namespace pavexa
