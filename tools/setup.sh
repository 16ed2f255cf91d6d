# Sourced by run.sh and test.sh: installs the Debian packages the build, the program and the
# tests need, and configures the build. Quiet when everything is already there.

PAVEXA_PACKAGES=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-image-formats-plugins qt6-translations-l10n libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev libisal-dev libyuv-dev libxlsxwriter-dev libminizip-dev
  ffmpeg librsvg2-bin poppler-utils python3-openpyxl osslsigncode
  mingw-w64 xvfb xauth openbox xdotool x11-utils
)

# What the fuzzing harnesses (tools/fuzz.sh) need beyond that: clang with libFuzzer and the
# sanitizers' runtime.
PAVEXA_FUZZ_PACKAGES=(clang libclang-rt-14-dev)

# What the Windows build (tools/windows/build.sh) needs beyond that: the POSIX-threads MinGW
# compilers its SDK was made with, Wine to run its tests, NSIS for the installer.
PAVEXA_WINDOWS_PACKAGES=(
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix wine64 wine nsis imagemagick
)

# ensure_packages [extra packages...]
ensure_packages() {
  local missing=()
  for pkg in "${PAVEXA_PACKAGES[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq >/dev/null
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# configure_build DIR BUILD_TYPE [extra cmake args...]
configure_build() {
  local dir=$1 type=$2
  shift 2
  # A compiler cache, where the machine has one, makes a rebuild of a fresh clone quick.
  local launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "${launcher[@]}" "$@" >"$dir.configure.log" 2>&1 \
      || { cat "$dir.configure.log"; return 1; }
  fi
}

# The Windows-only sources are built only on Windows; compile them for syntax with the MinGW
# cross compiler so they cannot rot unseen.
check_windows_sources() {
  command -v x86_64-w64-mingw32-g++ >/dev/null || return 0
  local f
  for f in host/windows/*.cpp $(find app -name '*_windows.cpp' | sort); do
    [ -e "$f" ] || continue
    # The Qt side is built by the Windows build itself: skip a file that reaches Qt directly or
    # through one of our headers.
    grep -q "#include <Q" "$f" $(sed -n 's/^#include "\(.*\)"/\1/p' "$f") 2>/dev/null && continue
    x86_64-w64-mingw32-g++ -std=c++20 -fsyntax-only -Wall -Wextra -I. "$f" || return 1
  done
}
