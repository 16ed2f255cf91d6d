#!/usr/bin/env bash
# Sets everything up on a fresh Debian 12 machine, builds pavexa with its tests and runs the
# whole suite headless, then each fuzz harness briefly.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh
ensure_packages
check_windows_sources
configure_build build Release
cmake --build build
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j "$(nproc)" --timeout 600
# Every reader's fuzz harness for a short, fixed number of runs (a build of its own with clang and
# the sanitizers): a crash or a sanitizer's report fails the suite. tools/fuzz.sh runs them longer.
tools/fuzz.sh --runs 2000
