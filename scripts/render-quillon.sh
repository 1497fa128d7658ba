#!/usr/bin/env bash
# Renders the programmer's main panel (connected to the demo's simulated
# device) and its progress display without a display, into
# docs/pictures/quillon.png and docs/pictures/quillon-progress.png.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
if [ ! -f build/build.ninja ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build build -j "$(nproc)" --target quillon-render >/dev/null

mkdir -p docs/pictures
QT_QPA_PLATFORM=offscreen build/apps/quillon-render/quillon-render docs/pictures samples/demo/device.sim
