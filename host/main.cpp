#include "app/cli/cli.h"
#include "app/core/heap_tuning.h"
#include "host/host_window.h"
#include "host/platform_host.h"

int main(int argc, char** argv) {
    pavexa::keepFreedMemoryForReuse();
    if (pavexa::isCommandLineRun(argc, argv)) {
        // On Windows the program is a windowed one: the commands first take the console they
        // were typed in, as the window does.
        pavexa::host::prepareProcess();
        const int code = pavexa::runCommandLine(argc, argv);
        pavexa::host::finishProcess();
        return code;
    }
    return pavexa::host::runWindowed(argc, argv);
}
