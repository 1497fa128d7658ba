#!/usr/bin/env bash
# Renders the programmer's dialogs without a display, filled from an in-process zelom-sim,
# into docs/pictures/quillon-*.png.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target zelom-render-dialogs >/dev/null

mkdir -p docs/pictures
QT_QPA_PLATFORM=offscreen ZELOM_RENDER_DIR="$PWD/docs/pictures" \
  build/tests/ui/dialogs/zelom-render-dialogs --gtest_brief=1
ls docs/pictures/quillon-*.png
