#!/usr/bin/env bash
# Builds pavexa for 64-bit Windows on this Debian machine, cross-compiled with the Windows SDK
# (../shared/windows-sdk, or the unpacked SDK named by PAVEXA_WINDOWS_SDK):
#   build-windows/            the build, with a CTest tree that runs the test programs under Wine
#   build-windows/dist/       pavexa.exe with everything it needs to run, laid out as windeployqt would
#   build-windows/pavexa-setup-<version>.exe   the installer, signed with the build's test certificate
#
#   tools/windows/build.sh                 everything
#   tools/windows/build.sh TARGET...       pavexa and only those test programs (e.g. core_test)
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/setup.sh
source tools/windows/common.sh
source tools/windows/dist.sh
source tools/windows/installer.sh

ensure_packages "${PAVEXA_WINDOWS_PACKAGES[@]}"
prepare_sdk

if [ ! -f "$PAVEXA_WINDOWS_BUILD/build.ninja" ]; then
  launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  cmake -S . -B "$PAVEXA_WINDOWS_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$PAVEXA_WINDOWS_SDK_LINK/mingw.cmake" \
    "-DCMAKE_CROSSCOMPILING_EMULATOR=$PWD/tools/windows/wine-test.sh;$PAVEXA_WINDOWS_BUILD" \
    -DPAVEXA_BUILD_BENCH=OFF "${launcher[@]}" >"$PAVEXA_WINDOWS_BUILD.configure.log" 2>&1 \
    || { cat "$PAVEXA_WINDOWS_BUILD.configure.log"; exit 1; }
fi

# Two jobs at most, and below the Linux build's priority: the machine is shared.
jobs=$(($(nproc) < 2 ? $(nproc) : 2))
if [ $# -gt 0 ]; then
  nice -n 10 cmake --build "$PAVEXA_WINDOWS_BUILD" -j "$jobs" --target pavexa "$@"
else
  nice -n 10 cmake --build "$PAVEXA_WINDOWS_BUILD" -j "$jobs"
fi

collect_dist
make_installer
prepare_wine
trust_test_root
