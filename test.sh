#!/usr/bin/env bash
# Sets everything up on a fresh Debian 12 machine, builds pavexa with its tests and runs the
# whole suite headless. Ends with CTest's summary.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh
ensure_packages
check_windows_sources
configure_build build Release
cmake --build build
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j "$(nproc)" --timeout 600
