// Console and COM preparation for the Windows host, free of Qt so it compiles on its own.
#include <objbase.h>
#include <windows.h>

#include <io.h>
#include <cstdio>
#include <iostream>

#include "host/windows/host_windows.h"

namespace pavexa::host::windows {

namespace {

void redirectStream(FILE* stream, int descriptor) {
    FILE* reopened = nullptr;
    if (freopen_s(&reopened, "CONOUT$", "w", stream) != 0 || reopened == nullptr) {
        // Fall back to the standard output's descriptor, as a console program would have it.
        _dup2(_fileno(stdout), descriptor);
    }
}

}  // namespace

void prepareConsole() {
    // A parent console (started from a terminal) is used as it is; a new one only for a debugger.
    if (AttachConsole(ATTACH_PARENT_PROCESS)) return;
    if (!IsDebuggerPresent()) return;
    if (!AllocConsole()) return;
    redirectStream(stdout, 1);
    redirectStream(stderr, 2);
    std::ios::sync_with_stdio(true);
}

bool initializeCom() {
    return SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
}

void uninitializeCom() {
    CoUninitialize();
}

}  // namespace pavexa::host::windows
