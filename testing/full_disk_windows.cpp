#include "testing/full_disk.h"

namespace pavexa::test {

// A disk of its own to fill would be a virtual disk attached by an administrator; a test program
// cannot make one, and Wine has none: the cases that fill a disk are skipped.
FullDisk::FullDisk(const QByteArray&) : root_(folder_.path()) {
    skipReason_ = QStringLiteral("no small disk of its own to fill on Windows");
}

FullDisk::~FullDisk() = default;

}  // namespace pavexa::test
