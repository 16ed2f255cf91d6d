#include "testing/full_disk.h"

#include <QDir>
#include <QFile>

#include <sys/mount.h>

#include <cerrno>
#include <cstring>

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
    if (mounted_) ::umount2(QFile::encodeName(root_).constData(), MNT_DETACH);
}

bool FullDisk::put(const QString& name, const QByteArray& bytes) const {
    QFile file(path(name));
    return file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && file.write(bytes) == bytes.size();
}

void FullDisk::fill() const {
    QFile filler(path(QStringLiteral("filler")));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return;
    const QByteArray block(4096, '\0');
    while (filler.write(block) == block.size()) {
    }
}

QMap<QString, QByteArray> FullDisk::contents() const {
    QMap<QString, QByteArray> files;
    const QStringList names =
        QDir(root_).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        QFile file(path(name));
        files.insert(name, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)"));
    }
    return files;
}

}  // namespace pavexa::test
