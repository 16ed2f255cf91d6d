/*
 * Ends the process with TerminateProcess, which flushes no C streams, so they are flushed first.
 */
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "testing/test_exit.h"

namespace pavexa::test {

void endTestProgram(int code) {
    std::fflush(nullptr);
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(code));
    std::abort();  // not reached
}

}  // namespace pavexa::test
