#include <sys/fsuid.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include "testing/file_limits.h"

namespace pavexa::test {

bool hasFileLimits() {
    return true;
}

FileSizeLimit::FileSizeLimit(qint64 bytes) {
    rlimit limit{};
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0) return;
    saved_ = limit.rlim_cur;
    limit.rlim_cur = rlim_t(bytes);
    holds_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    // A write past the limit raises SIGXFSZ, which would end the test program: the write must
    // fail instead.
    if (holds_) savedHandler_ = std::signal(SIGXFSZ, SIG_IGN);
}

FileSizeLimit::~FileSizeLimit() {
    if (!holds_) return;
    rlimit limit{};
    if (getrlimit(RLIMIT_FSIZE, &limit) == 0) {
        limit.rlim_cur = rlim_t(saved_);
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    std::signal(SIGXFSZ, savedHandler_);
}

UnprivilegedFileAccess::UnprivilegedFileAccess() : saved_(setfsuid(geteuid() == 0 ? 65534 : geteuid())) {}

UnprivilegedFileAccess::~UnprivilegedFileAccess() {
    setfsuid(saved_);
}

}  // namespace pavexa::test
