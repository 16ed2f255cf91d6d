#!/usr/bin/env bash
# Sets everything up on a fresh Debian 12 machine, builds pavexa (Release) and starts it.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh
ensure_packages
configure_build build Release
cmake --build build --target pavexa
exec ./build/host/pavexa "$@"
