#include "app/core/file_writing.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>

#include <cerrno>
#include <cstring>

namespace pavexa {

namespace {

QString megabytes(qint64 bytes) {
    return QString::number(double(bytes) / (1024 * 1024), 'f', 1) + QStringLiteral(" MB");
}

bool diskFull(int error) {
#ifdef EDQUOT
    if (error == EDQUOT) return true;
#endif
    return error == ENOSPC;
}

}  // namespace

QString writeAll(QFileDevice& file, const QByteArray& bytes, const QString& folder) {
    errno = 0;
    const qint64 written = file.write(bytes);
    // Taken at once: Qt leaves the error unset when a write stops short, which reads "Unknown
    // error", yet the reason is still in errno.
    const int error = errno;
    if (written == bytes.size()) return {};
    if (diskFull(error)) {
        const QStorageInfo disk(folder);
        return QStringLiteral("磁盘空间不足：需要 %1，剩余 %2")
            .arg(megabytes(bytes.size()), megabytes(disk.isValid() ? disk.bytesAvailable() : 0));
    }
    if (file.error() != QFileDevice::NoError) return file.errorString();
    return error != 0 ? QString::fromLocal8Bit(std::strerror(error)) : QStringLiteral("写入中断");
}

QString writeFileAtomically(const QString& path, const QByteArray& bytes) {
    // No direct-write fallback: writing in place would leave a half-written file behind on failure.
    QSaveFile file(path);
    const auto failure = [&](const QString& why) {
        return QStringLiteral("无法写入 %1（%2）").arg(QDir::toNativeSeparators(path), why);
    };
    if (!file.open(QIODevice::WriteOnly)) return failure(file.errorString());
    const QString why = writeAll(file, bytes, QFileInfo(path).absolutePath());
    if (!why.isEmpty()) {
        file.cancelWriting();
        return failure(why);
    }
    // commit() syncs the temporary file to the disk before it replaces the old one.
    if (!file.commit()) return failure(file.errorString());
    return {};
}

}  // namespace pavexa
