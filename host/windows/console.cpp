// Console and COM preparation for the Windows host, free of Qt so it compiles on its own.
#include <objbase.h>
#include <windows.h>

#include <fcntl.h>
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

// A windowed program starts without standard streams unless they were redirected to a file or
// a pipe; then they are left where they go.
bool hasStream(DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

}  // namespace

void prepareConsole() {
    const bool hasOutput = hasStream(STD_OUTPUT_HANDLE);
    const bool hasErrors = hasStream(STD_ERROR_HANDLE);
    // A parent console (started from a terminal) takes what is not redirected, so `pavexa draw`
    // typed in a console prints there; a new console only for a debugger.
    if (AttachConsole(ATTACH_PARENT_PROCESS) || (IsDebuggerPresent() && AllocConsole())) {
        if (!hasOutput) redirectStream(stdout, 1);
        if (!hasErrors) redirectStream(stderr, 2);
        std::ios::sync_with_stdio(true);
    }
    // The commands write their output byte for byte, as on every other system (SVG or CSV to
    // standard output, the statistics' lines): no carriage return put before each line feed.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

bool initializeCom() {
    return SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
}

void uninitializeCom() {
    CoUninitialize();
}

}  // namespace pavexa::host::windows
