#!/usr/bin/env bash
# Instructions per layout of one 21-pixel airfield name (Latin, Georgian,
# Chinese, Arabic) by the platform's text engine, and per ranking of the faces
# that fill in for Arial, under callgrind, counted inside the measured calls
# only.
# Usage: bench/text_layout_callgrind.sh [BUILD_DIR] [COUNT]
set -euo pipefail
build=${1:-build/release}
count=${2:-1000}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for kind in latin georgian chinese arabic fallbacks; do
  times=$count
  # A ranking costs some thousand layouts.
  [[ $kind == fallbacks ]] && times=$(( (count + 99) / 100 ))
  valgrind --tool=callgrind --callgrind-out-file="$out/$kind" --collect-atstart=no \
    --toggle-collect='*MeasuredLayouts*' "$build/bin/text_layout_count" "$kind" "$times" >/dev/null 2>&1
  total=$(grep -E '^summary:' "$out/$kind" | awk '{print $2}')
  echo "$kind: $((total / times)) instructions per call (callgrind, $times calls)"
done
