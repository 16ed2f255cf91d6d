#include "app/cli/cli.h"
#include "app/core/heap_tuning.h"
#include "host/host_window.h"

int main(int argc, char** argv) {
    pavexa::keepFreedMemoryForReuse();
    if (pavexa::isCommandLineRun(argc, argv)) return pavexa::runCommandLine(argc, argv);
    return pavexa::host::runWindowed(argc, argv);
}
