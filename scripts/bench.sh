#!/usr/bin/env bash
# Builds the benchmarks (optimised, no sanitizers) and runs them all.
#   scripts/bench.sh [benchmark name filter]
#   scripts/bench.sh --build-only   only build (CI does this: the optimised build of the whole
#                                   tree meets warnings the test build does not)
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh --bench
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DZELOM_BENCH=ON -DZELOM_TESTS=OFF >/dev/null
cmake --build build-bench -j "$(nproc)"
[ "${1:-}" = "--build-only" ] && exit 0

shopt -s nullglob
for b in build-bench/bench/*/bench_*; do
  [ -x "$b" ] || continue
  if [ -n "${1:-}" ] && [[ "$(basename "$b")" != *"$1"* ]]; then continue; fi
  echo "== $(basename "$b")"
  "$b"
done
