/*
 * Gets a sparse file by extending an empty one without writing data.
 */
#include "testing/hostile_files.h"

#include <QFile>

namespace pavexa::test {

bool makeSparseFile(const QString& path, qint64 bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.resize(bytes);
}

}  // namespace pavexa::test
