#!/usr/bin/env bash
# Renders the Qt windows without a display into docs/pictures/<name>.png.
#   scripts/render-ui.sh            every window the renderer knows
#   scripts/render-ui.sh NAME...    only those; scripts/render-ui.sh --list names them
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target zelom-render-ui >/dev/null

export QT_QPA_PLATFORM=offscreen
if [ "${1:-}" = "--list" ]; then
  exec build/apps/render-ui/zelom-render-ui --list
fi
mkdir -p docs/pictures
build/apps/render-ui/zelom-render-ui docs/pictures "$@"
# The programmer's panel and its dialogs need a simulated device behind them: their own renderers.
if [ $# -eq 0 ]; then
  scripts/render-quillon.sh
  scripts/render-dialogs.sh
fi
