/*
 * Puts files on the small disk, uses up its space and reads everything back. Writes are
 * unbuffered, so a full disk shows in the result of write() itself and not at a later flush.
 */
#include "testing/full_disk.h"

#include <QDir>
#include <QFile>

namespace pavexa::test {

bool FullDisk::put(const QString& name, const QByteArray& bytes) const {
    QFile file(path(name));
    return file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && file.write(bytes) == bytes.size();
}

void FullDisk::fill() const {
    QFile filler(path(QStringLiteral("filler")));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return;
    const QByteArray block(4096, '\0');
    // A short count ends the loop just as an error does.
    while (filler.write(block) == block.size()) {
    }
}

QMap<QString, QByteArray> FullDisk::contents() const {
    QMap<QString, QByteArray> files;
    const QStringList names =
        QDir(root_).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        QFile file(path(name));
        // An entry that cannot be opened, such as a folder, still appears under its name.
        files.insert(name, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)"));
    }
    return files;
}

}  // namespace pavexa::test
