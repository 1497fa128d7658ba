#!/usr/bin/env bash
# Builds the benchmarks (optimised, no sanitizers) and runs them all.
#   scripts/bench.sh [benchmark name filter]
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh --bench
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DZELOM_BENCH=ON -DZELOM_TESTS=OFF >/dev/null
cmake --build build-bench -j "$(nproc)"

shopt -s nullglob
for b in build-bench/bench/*/bench_*; do
  [ -x "$b" ] || continue
  if [ -n "${1:-}" ] && [[ "$(basename "$b")" != *"$1"* ]]; then continue; fi
  echo "== $(basename "$b")"
  "$b"
done
