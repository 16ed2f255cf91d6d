#pragma once

namespace pavexa {

// What the system said of the write that just failed, taken at once: the platform keeps only the
// last error, and the next call may overwrite it.
struct WriteError {
    int code = 0;           // errno, to word any other failure
    bool diskFull = false;  // the disk or the user's quota is full
};
WriteError lastWriteError();

// Makes the open file `fd` reach the disk (not only the system's cache), so that a rename that
// puts it in place of an older file cannot leave an empty file after a power cut. False if the
// system refused.
bool syncToDisk(int fd);

}  // namespace pavexa
