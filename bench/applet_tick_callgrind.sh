#!/usr/bin/env bash
# Instructions per tick of the applet's pages (still, scrolling, navigation)
# under callgrind, counted inside the measured ticks only.
# Usage: bench/applet_tick_callgrind.sh [BUILD_DIR] [TICKS]
set -euo pipefail
build=${1:-build/release}
ticks=${2:-300}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for kind in still scrolling navigation; do
  valgrind --tool=callgrind --callgrind-out-file="$out/$kind" --collect-atstart=no \
    --toggle-collect='*MeasuredTicks*' "$build/bin/applet_tick_count" "$kind" "$ticks" >/dev/null 2>&1
  total=$(grep -E '^summary:' "$out/$kind" | awk '{print $2}')
  echo "$kind tick: $((total / ticks)) instructions per tick (callgrind, $ticks ticks)"
done
