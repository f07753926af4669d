#!/usr/bin/env bash
# Measures the emulator under two applets' worth of frames (33 a second on
# each device): headless, then with its window on an Xvfb display.
# Usage: bench/emulator_cpu.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
build=${1:-build/release}
seconds=${2:-10}
"$build/bin/emulator_cpu" "$seconds" --headless

display_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; rm -f "$display_file"' EXIT
for _ in $(seq 100); do [[ -s "$display_file" ]] && break; sleep 0.1; done
DISPLAY=":$(head -n1 "$display_file")" QT_QPA_PLATFORM=xcb "$build/bin/emulator_cpu" "$seconds" --devices mono,color
