/*
 * Judges failed writes by errno and syncs with fsync.
 */
#include <unistd.h>

#include <cerrno>

#include "app/core/disk_full.h"

namespace pavexa {

WriteError lastWriteError() {
    const int error = errno;
#ifdef EDQUOT
    if (error == EDQUOT) return {error, true};
#endif
    return {error, error == ENOSPC};
}

bool syncToDisk(int fd) {
    // On failure errno holds the reason, which replaceWithWritten reports.
    return fsync(fd) == 0;
}

}  // namespace pavexa
