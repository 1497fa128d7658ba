#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time.
#   scripts/fuzz.sh [seconds per target, default 60]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
# Undefined behaviour stops the run like a crash; by default UBSan only prints and goes on.
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

scripts/setup.sh --fuzz
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZELOM_FUZZ=ON -DZELOM_TESTS=OFF -DZELOM_GUI=OFF >/dev/null
# Only the fuzz targets and what they link: the programs and the simulator are not fuzzed.
targets=$(sed -n 's/^zelom_fuzz(\([a-z_0-9]*\).*/\1/p' fuzz/CMakeLists.txt)
cmake --build build-fuzz -j "$(nproc)" --target $targets

shopt -s nullglob
for target in build-fuzz/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  corpus="build-fuzz/corpus/$name"
  mkdir -p "$corpus"
  seeds=()
  [ -d "fuzz/seeds/$name" ] && seeds=("fuzz/seeds/$name")
  echo "== $name for ${seconds}s" >&2
  "$target" -max_total_time="$seconds" -print_final_stats=1 "$corpus" "${seeds[@]}" 2>"build-fuzz/$name.log" \
    || { tail -n 60 "build-fuzz/$name.log" >&2; exit 1; }
  grep -E 'stat::number_of_executed_units' "build-fuzz/$name.log" >&2 || true
done
