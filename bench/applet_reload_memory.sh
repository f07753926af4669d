#!/usr/bin/env bash
# The running applet's memory as it loads its airfields file again and again
# (SIGHUP), against a headless emulator: for each of the largest list within
# the loader's limits (8,818 airfields) and the file that costs the parse the
# most (500,000 nodes), the resident memory after the start and after 1, 20
# and 80 reloads, and the peak.
# Usage: bench/applet_reload_memory.sh [BUILD_DIR] [RELOADS]
set -euo pipefail
build=${1:-build/release}
reloads=${2:-80}
bin="$build/bin"
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

rss() { awk '/^VmRSS/ {printf "%.1f", $2 / 1024}' /proc/"$1"/status; }
peak() { awk '/^VmHWM/ {printf "%.1f", $2 / 1024}' /proc/"$1"/status; }
# Waits until the applet's log says N times that it has loaded its file.
loaded() {
  local log=$1 count=$2
  local seen
  for _ in $(seq 600); do
    seen=$(grep -c "airfields \(re\)\?loaded from" "$log" 2>/dev/null || true)
    ((${seen:-0} >= count)) && return 0
    sleep 0.1
  done
  echo "the applet did not load its file ($count)" >&2
  return 1
}

measure() {
  local name=$1
  local file="$work/$name.xml" socket="$work/$name.socket" log="$work/$name.log"
  "$bin/loader_bench" --write "$name" "$file"
  LCD_EMULATOR_SOCKET="$socket" "$bin/lcd-emulator" --headless 2>/dev/null &
  pids+=($!)
  LCD_EMULATOR_SOCKET="$socket" QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work" \
    "$bin/pistevo" --verbose --airfields "$file" 2>"$log" &
  local applet=$!
  pids+=("$applet")
  # The log line comes as the new list is taken, just before the memory of
  # the load is given back: the figures are read a moment later.
  loaded "$log" 1
  sleep 0.5
  local line="$name: start $(rss "$applet") MB"
  for i in $(seq "$reloads"); do
    kill -HUP "$applet"
    loaded "$log" $((i + 1))
    case $i in 1 | 20 | "$reloads") sleep 0.5 && line+=", after $i $(rss "$applet") MB" ;; esac
  done
  echo "$line, peak $(peak "$applet") MB"
  kill "$applet"
  wait "$applet" || true
}

measure LargestList
measure MostElements
