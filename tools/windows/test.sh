#!/usr/bin/env bash
# Builds the Windows side (tools/windows/build.sh) and runs its test programs under Wine through
# the CTest tree in build-windows, headless, so failures show case by case.
#   tools/windows/test.sh           every Windows test program
#   tools/windows/test.sh --quick   the subset ./test.sh runs: the layers with Windows code of their
#                                   own or at the system's edge (core, window controls, file dialogs,
#                                   the update with its installer, the commands)
# Cases that cannot hold on Windows or under Wine are skipped with their reason and counted by
# CTest as "Not Run".
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/windows/common.sh

QUICK_TESTS=(core_test services_window_test services_dialogs_test services_update_test cli_test)

if [ "${1:-}" = "--quick" ]; then
  tools/windows/build.sh "${QUICK_TESTS[@]}"
  selection=(-R "^($(IFS='|'; echo "${QUICK_TESTS[*]}"))\\.")
else
  tools/windows/build.sh
  selection=()
fi

export QT_QPA_PLATFORM=offscreen
# One Wine server for the whole run instead of one per test program.
wineserver -p 120
trap 'wineserver -k 2>/dev/null || true' EXIT
ctest --test-dir "$PAVEXA_WINDOWS_BUILD" --output-on-failure -j 2 --timeout 600 "${selection[@]}"
