#include "app/cli/interrupt.h"

#include <windows.h>

#include <atomic>

#include "app/effect/media/encoder.h"

namespace pavexa {

namespace {

std::atomic<bool> received{false};

// Windows calls this on a thread of its own, so it may do the work itself.
BOOL WINAPI onConsoleEvent(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
    // A second Ctrl+C goes to the default handler, which ends the process.
    if (received.exchange(true)) return FALSE;
    shutDownEncoding();
    return TRUE;
}

}  // namespace

struct InterruptGuard::Handler {};

InterruptGuard::InterruptGuard() {
    received = false;
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

InterruptGuard::~InterruptGuard() {
    SetConsoleCtrlHandler(onConsoleEvent, FALSE);
}

bool InterruptGuard::interrupted() const {
    return received;
}

int InterruptGuard::exitCode() const {
    // As for SIGINT elsewhere, so scripts written for both systems test one code.
    return 130;
}

}  // namespace pavexa
