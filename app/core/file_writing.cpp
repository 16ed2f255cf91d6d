#include "app/core/file_writing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "app/core/disk_full.h"

namespace pavexa {

namespace {

// In megabytes, or kilobytes where megabytes would read "0.0 MB".
QString megabytes(qint64 bytes) {
    if (bytes < 100 * 1024) return QString::number(double(bytes) / 1024, 'f', 1) + QStringLiteral(" KB");
    return QString::number(double(bytes) / (1024 * 1024), 'f', 1) + QStringLiteral(" MB");
}

}  // namespace

QString writeAll(QIODevice& device, const QByteArray& bytes, const QString& folder) {
    auto* file = qobject_cast<QFileDevice*>(&device);
    errno = 0;
    const qint64 written = device.write(bytes);
    // A buffered file takes small writes into memory and only meets the disk when flushed; a
    // flush that fails there is the write failing.
    const bool whole = written == bytes.size() && (!file || file->flush());
    // Taken at once: Qt leaves the error unset when a write stops short, which reads "Unknown
    // error", yet the system still holds the reason.
    const WriteError error = lastWriteError();
    if (whole) return {};
    if (error.diskFull) {
        const QString needed = QStringLiteral("磁盘空间不足：需要 %1").arg(megabytes(bytes.size()));
        // A pipe or standard output has no folder to measure.
        if (folder.isEmpty()) return needed;
        const QStorageInfo disk(folder);
        return needed +
               QStringLiteral("，剩余 %1").arg(megabytes(disk.isValid() ? disk.bytesAvailable() : 0));
    }
    if (file && file->error() != QFileDevice::NoError) return file->errorString();
    return error.code != 0 ? QString::fromLocal8Bit(std::strerror(error.code)) : QStringLiteral("写入中断");
}

QString writeFileAtomically(const QString& path, const QByteArray& bytes) {
    // No direct-write fallback: writing in place would leave a half-written file behind on failure.
    QSaveFile file(path);
    const auto failure = [&](const QString& why) {
        return QStringLiteral("无法写入 %1（%2）").arg(QDir::toNativeSeparators(path), why);
    };
    // Unbuffered: QSaveFile::commit() flushes its buffer while closing and does not look at the
    // result, so a disk that fills during that flush would still have the temporary file
    // renamed over the old one, empty or cut short.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return failure(file.errorString());
    const QString why = writeAll(file, bytes, QFileInfo(path).absolutePath());
    if (!why.isEmpty()) {
        file.cancelWriting();
        return failure(why);
    }
    // commit() syncs the temporary file to the disk before it replaces the old one.
    if (!file.commit()) return failure(file.errorString());
    return {};
}

QString replaceWithWritten(const QString& written, const QString& path) {
    const auto failure = [&](const QString& why) {
        return QStringLiteral("无法写入 %1（%2）").arg(QDir::toNativeSeparators(path), why);
    };
    {
        // Opened for writing (and left as it is): Windows flushes only a handle that may write.
        // Never created: an empty file must not take the old one's place.
        QFile file(written);
        if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly)) return failure(file.errorString());
        if (!syncToDisk(file.handle())) return failure(QString::fromLocal8Bit(std::strerror(errno)));
    }
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(written.toStdU16String()),
                            std::filesystem::path(path.toStdU16String()), error);
    if (error) return failure(QString::fromLocal8Bit(error.message()));
    return {};
}

}  // namespace pavexa
