/*
 * Guards that change nothing: holds() stays false, and hasFileLimits() lets tests skip beforehand.
 */
#include "testing/file_limits.h"

namespace pavexa::test {

bool hasFileLimits() {
    return false;
}

FileSizeLimit::FileSizeLimit(qint64) {}

FileSizeLimit::~FileSizeLimit() = default;

UnprivilegedFileAccess::UnprivilegedFileAccess() = default;

UnprivilegedFileAccess::~UnprivilegedFileAccess() = default;

}  // namespace pavexa::test
