#!/usr/bin/env bash
# Instructions per message of the emulator's receiving path (its server in
# the benchmark's process): a scrolling band of the colour screen, and a
# whole new colour page, inline and through shared frame memory, under
# callgrind, counted inside the measured messages only (the writing of each
# message into the socket included; the library's writing of shared rows
# into the memory left out, as callgrind sees none of the kernel's copies of
# an inline message).
# Usage: bench/emulator_receive_callgrind.sh [BUILD_DIR] [MESSAGES]
set -euo pipefail
build=${1:-build/release}
messages=${2:-300}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for kind in band page shared-band shared-page; do
  valgrind --tool=callgrind --callgrind-out-file="$out/$kind" --collect-atstart=no \
    --toggle-collect='*MeasuredReceive*' "$build/bin/emulator_receive_count" "$kind" "$messages" >/dev/null 2>&1
  total=$(grep -E '^summary:' "$out/$kind" | awk '{print $2}')
  echo "$kind: $((total / messages)) instructions per message (callgrind, $messages messages)"
done
