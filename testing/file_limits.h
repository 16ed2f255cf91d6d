#pragma once

#include <QtGlobal>

namespace pavexa::test {

// What makes a write fail the way a full disk or a locked folder does, for this process alone.
// POSIX systems have both (the file size limit, the file-system user id); Windows has neither as a
// switch a process can turn on itself, so there the limits below never hold.
bool hasFileLimits();

// Starts a test that needs the limits below; on a system without them the test is skipped, with
// the reason in its output, and counted as skipped.
#define PAVEXA_SKIP_WITHOUT_FILE_LIMITS() \
    if (!::pavexa::test::hasFileLimits()) \
    GTEST_SKIP() << "Windows has no per-process file size limit and no file-system user id to drop"

// Caps the size of the files this process writes at `bytes` (a write past it fails, as on a full
// disk) and puts the old cap back when it goes.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(qint64 bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool holds() const { return holds_; }

  private:
    bool holds_ = false;
    unsigned long long saved_ = 0;
    void (*savedHandler_)(int) = nullptr;
};

// Runs the file access of this thread as an unprivileged user, so permissions apply even to
// root, and as itself again when it goes.
class UnprivilegedFileAccess {
  public:
    UnprivilegedFileAccess();
    ~UnprivilegedFileAccess();
    UnprivilegedFileAccess(const UnprivilegedFileAccess&) = delete;
    UnprivilegedFileAccess& operator=(const UnprivilegedFileAccess&) = delete;

  private:
    int saved_ = 0;
};

}  // namespace pavexa::test
