#!/usr/bin/env bash
# The demo: starts zelom-sim with the sample device of samples/demo/, shows
# what it holds with `quillon-cli info`, writes the sample main program and
# programmer with the batch command line (progress on the terminal, then the
# resulting file table); with a display it then opens the quillon window on
# the same simulator, and stops the simulator when the window closes.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
if [ ! -f build/build.ninja ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build build -j "$(nproc)" --target quillon-cli zelom-sim >/dev/null

cli=build/apps/quillon-cli/quillon-cli
work=$(mktemp -d)
sim_pid=""
cleanup() {
  if [ -n "$sim_pid" ]; then kill "$sim_pid" 2>/dev/null || true; wait "$sim_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# The simulator prints "tcp 127.0.0.1:PORT" once it listens.
build/apps/zelom-sim/zelom-sim --device samples/demo/device.sim --no-pty --record "$work/record.txt" \
  >"$work/sim.out" &
sim_pid=$!
address=""
for _ in $(seq 100); do
  address=$(sed -n 's/^tcp //p' "$work/sim.out")
  [ -n "$address" ] && break
  kill -0 "$sim_pid" 2>/dev/null || { echo "zelom-sim did not start" >&2; exit 1; }
  sleep 0.1
done
[ -n "$address" ] || { echo "zelom-sim did not report its port" >&2; exit 1; }

echo "### zelom-sim serves a ZELOM334i at $address"
echo
echo "### quillon-cli info $address"
"$cli" info "$address"
echo
echo "### quillon-cli -a$address -wmsamples/demo/main.ldr -wfsamples/demo/writer.ldr -defrag"
"$cli" "-a$address" -wmsamples/demo/main.ldr -wfsamples/demo/writer.ldr -defrag
echo
echo "### what the simulated device received"
grep -E '^upload ' "$work/record.txt" || true

# With a display, the window too: its settings file points it at the simulator
# and at the sample firmware; "Подключиться" connects. Headless runs stop here.
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  if cmake --build build -j "$(nproc)" --target quillon >/dev/null 2>&1; then
    cat >"$work/Ravelin.xml" <<XML
<?xml version="1.0" encoding="utf-8"?>
<Settings>
  <DefaultAddr>$address</DefaultAddr>
  <Config>
    <Main>$PWD/samples/demo/main.ldr</Main>
    <Writer>$PWD/samples/demo/writer.ldr</Writer>
  </Config>
</Settings>
XML
    echo
    echo "### quillon $work/Ravelin.xml (close the window to end the demo)"
    build/apps/quillon/quillon "$work/Ravelin.xml"
  else
    echo "### quillon was not built (Qt 6 Widgets missing?); the window is left out"
  fi
fi
echo
echo "### stopping zelom-sim"
