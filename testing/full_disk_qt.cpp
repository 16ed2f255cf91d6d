/*
 * Mounts a tmpfs of the asked size over a temporary folder, so that a test can run out of space
 * there. When that fails, skipReason_ tells why and the destructor unmounts nothing.
 */
#include <QFile>

#include <sys/mount.h>

#include <cerrno>
#include <cstring>

#include "testing/full_disk.h"

namespace pavexa::test {

FullDisk::FullDisk(const QByteArray& size) : root_(folder_.path()) {
    if (!folder_.isValid()) {
        skipReason_ = QStringLiteral("no temporary folder");
        return;
    }
    if (::mount("tmpfs", QFile::encodeName(root_).constData(), "tmpfs", 0, ("size=" + size).constData()) !=
        0) {
        skipReason_ = QStringLiteral("mounting a tmpfs is not permitted here (%1)")
                          .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    mounted_ = true;
}

FullDisk::~FullDisk() {
    // MNT_DETACH takes the mount out of the tree at once, even while a file on it is still open.
    if (mounted_) ::umount2(QFile::encodeName(root_).constData(), MNT_DETACH);
}

}  // namespace pavexa::test
