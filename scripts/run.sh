#!/usr/bin/env bash
# Installs what is missing, builds, and runs the LCD emulator with the applet
# on the sample airfields. With a desktop (DISPLAY or WAYLAND_DISPLAY set) the
# emulator shows its window and the applet its tray icon; without one the
# emulator runs headless and keeps build/snapshots/mono.png and color.png up
# to date, and the applet runs without a tray icon. Either way the emulator
# serves its web view on localhost (port 8160, or RUN_WEB=[ADDRESS:]PORT), and
# the script prints its URL. The run ends with the applet ("Exit" in its tray
# menu, Ctrl-C, or closing the terminal), and takes the emulator with it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh build/release
bin=build/release/bin

if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  emulator_args=()
else
  mkdir -p build/snapshots
  emulator_args=(--headless --snapshot-dir build/snapshots)
  echo "run: no desktop; the screens are in build/snapshots/mono.png and color.png" >&2
fi

web_log=$(mktemp)
"$bin/lcd-emulator" "${emulator_args[@]}" --web "${RUN_WEB:-127.0.0.1:8160}" 2> >(tee "$web_log" >&2) &
emulator=$!
trap 'kill "$emulator" 2>/dev/null || true; wait "$emulator" 2>/dev/null || true; rm -f "$web_log"' EXIT

# The applet would find the emulator on a later tick anyway; waiting for it
# only spares the first frames.
for _ in $(seq 50); do
  "$bin/lcd-emulator" ctl status >/dev/null 2>&1 && break
  kill -0 "$emulator" 2>/dev/null || break
  sleep 0.1
done
if url=$(grep -m1 -o 'web view at .*' "$web_log"); then
  echo "run: the screens in a browser: ${url#web view at }" >&2
fi

# The applet runs as a child that the script waits for, so that a hangup (a
# closed terminal) or Ctrl-C ends it here as well: the applet itself takes
# SIGHUP as "read the airfields file again", and a script's background child
# does not see Ctrl-C's SIGINT.
"$bin/pistevo" --airfields examples/Airfields.xml &
applet=$!
trap 'kill -TERM "$applet" 2>/dev/null || true' INT TERM HUP
# A signal's trap ends the first wait early; the loop then waits for the
# applet's own end and its status.
wait "$applet" && status=0 || status=$?
while kill -0 "$applet" 2>/dev/null; do
  wait "$applet" && status=0 || status=$?
done
exit "$status"
