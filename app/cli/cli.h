#pragma once

#include "app/core/app_export.h"

namespace pavexa {

// True when the arguments name a subcommand ("draw", "render", …) that runs without a window.
PAVEXA_APP_EXPORT bool isCommandLineRun(int argc, char** argv);

// Runs the subcommand headless (offscreen platform unless one is chosen) and returns its exit code.
PAVEXA_APP_EXPORT int runCommandLine(int argc, char** argv);

}  // namespace pavexa
