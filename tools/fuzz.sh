#!/usr/bin/env bash
# Builds the libFuzzer harnesses of fuzz/ with clang (AddressSanitizer and UBSan) in build-fuzz/
# and runs each over its seed corpus and what earlier runs found.
#
#   tools/fuzz.sh [--runs N | --seconds S] [harness...]
#
# --runs N runs each harness N times (test.sh: a short fixed number); --seconds S runs each for
# S seconds (default 60). Without names every harness of fuzz/CMakeLists.txt runs. New inputs go
# to build-fuzz/corpus/<harness>/, never into the repository; a crash leaves its input in
# build-fuzz/findings/ and fails the script. A finding, once mended, becomes a seed in
# fuzz/corpus/<harness>/ so that every later run tries it again.
set -euo pipefail
cd "$(dirname "$0")/.."

limit=(-max_total_time=60)
case "${1:-}" in
  --runs) limit=(-runs="$2"); shift 2 ;;
  --seconds) limit=(-max_total_time="$2"); shift 2 ;;
esac
harnesses=("$@")
if [ ${#harnesses[@]} -eq 0 ]; then
  mapfile -t harnesses < <(sed -n 's/^pavexa_add_fuzzer(\([a-z_]*\) .*/\1/p' fuzz/CMakeLists.txt)
fi

source tools/setup.sh
ensure_packages "${PAVEXA_FUZZ_PACKAGES[@]}"

if [ ! -f build-fuzz/build.ninja ]; then
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPAVEXA_FUZZ=ON \
    -DPAVEXA_BUILD_TESTS=OFF -DPAVEXA_BUILD_BENCH=OFF \
    $(command -v ccache >/dev/null && echo -DCMAKE_CXX_COMPILER_LAUNCHER=ccache) >build-fuzz.configure.log 2>&1 \
    || { cat build-fuzz.configure.log; exit 1; }
fi
cmake --build build-fuzz --target "${harnesses[@]/#/fuzz_}" >build-fuzz.build.log 2>&1 \
  || { tail -50 build-fuzz.build.log; exit 1; }

export QT_QPA_PLATFORM=offscreen
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/fuzz/lsan.supp:print_suppressions=0
mkdir -p build-fuzz/findings
failed=0
for name in "${harnesses[@]}"; do
  mkdir -p "build-fuzz/corpus/$name"
  log="build-fuzz/findings/$name.log"
  if build-fuzz/fuzz/fuzz_"$name" "${limit[@]}" -max_len=65536 -timeout=60 -rss_limit_mb=2048 \
      -artifact_prefix="build-fuzz/findings/$name-" "build-fuzz/corpus/$name" "fuzz/corpus/$name" >"$log" 2>&1; then
    runs=$(grep -o 'Done [0-9]* runs' "$log" | tail -1 || true)
    echo "fuzz $name: ${runs:-done}, no findings"
  else
    echo "fuzz $name: FOUND A FAULT (input in build-fuzz/findings/, log $log)"
    grep -m5 -E 'ERROR|runtime error|SUMMARY' "$log" || tail -20 "$log"
    failed=1
  fi
done
exit $failed
