#!/usr/bin/env bash
# Configures and builds into build/ (or build-asan/ with --sanitize).
# Extra arguments after the options are passed to CMake.
set -euo pipefail
cd "$(dirname "$0")/.."

dir=build
opts=()
while [ $# -gt 0 ]; do
  case "$1" in
    --sanitize) dir=build-asan; opts+=(-DZELOM_SANITIZE=ON) ;;
    *) opts+=("$1") ;;
  esac
  shift
done

cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${opts[@]}" >/dev/null
cmake --build "$dir" -j "$(nproc)"
