#include <io.h>
#include <windows.h>

#include <cerrno>

#include "app/core/disk_full.h"

namespace pavexa {

// Qt writes files through WriteFile, which leaves errno alone and says why in GetLastError;
// writes through the C library (standard output) set errno instead.
WriteError lastWriteError() {
    const DWORD system = GetLastError();
    const int error = errno;
    return {error, system == ERROR_DISK_FULL || system == ERROR_HANDLE_DISK_FULL || error == ENOSPC};
}

bool syncToDisk(int fd) {
    return FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(fd))) != 0;
}

}  // namespace pavexa
