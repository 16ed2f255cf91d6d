#include <gtest/gtest.h>

namespace pavexa {
namespace {

// The hostile-input cases cap the program's address space (setrlimit), open named pipes and /dev
// devices, and interrupt it with POSIX signals. Windows has none of these; the cases keep their
// names here so that a Windows run counts them as skipped, with the reason, instead of losing them.
constexpr const char* kPosixOnly =
    "POSIX-only: an address-space cap, named pipes, /dev devices and signals (SIGINT, SIGTERM, SIGKILL)";

TEST(HostileInput, EndsWithMessage) {
    GTEST_SKIP() << kPosixOnly;
}

TEST(HostileInput, Interrupted) {
    GTEST_SKIP() << kPosixOnly;
}

}  // namespace
}  // namespace pavexa
