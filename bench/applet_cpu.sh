#!/usr/bin/env bash
# Measures the running applet against a headless emulator, beside a bare Qt
# program with one 30 ms timer (qt_timer) running over the same seconds: on a
# still airfield (nothing moves) and on a scrolling one (texts scroll on both
# screens). Prints each program's share of one core, the applet's peak RSS and
# its wake-ups (context switches of all its threads) per second.
# Usage: bench/applet_cpu.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
build=${1:-build/release}
seconds=${2:-60}
here=$(cd "$(dirname "$0")" && pwd)
bin="$build/bin"
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# CPU time of every thread of a process, in nanoseconds.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {print s + 0}'; }
# Context switches of every thread of a process.
switches() {
  cat /proc/"$1"/task/*/status 2>/dev/null |
    awk '/^(voluntary|nonvoluntary)_ctxt_switches/ {s += $2} END {print s + 0}'
}
share() { awk -v a="$1" -v b="$2" -v s="$3" 'BEGIN {printf "%.3f", 100 * (b - a) / (s * 1e9)}'; }

measure() {
  local kind=$1
  local socket="$work/$kind.socket"
  LCD_EMULATOR_SOCKET="$socket" "$bin/lcd-emulator" --headless >/dev/null &
  local emulator=$!
  pids+=("$emulator")
  for _ in $(seq 100); do
    LCD_EMULATOR_SOCKET="$socket" "$bin/lcd-emulator" ctl status >/dev/null 2>&1 && break
    sleep 0.1
  done
  LCD_EMULATOR_SOCKET="$socket" QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work" \
    "$bin/pistevo" --airfields "$here/airfields/$kind.xml" &
  local applet=$!
  pids+=("$applet")
  QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work" "$bin/qt_timer" &
  local timer=$!
  pids+=("$timer")
  # Past start-up and the scrolling texts' start delay.
  sleep 3
  local a0 t0 w0 a1 t1 w1
  a0=$(cpu_ns "$applet"); t0=$(cpu_ns "$timer"); w0=$(switches "$applet")
  sleep "$seconds"
  a1=$(cpu_ns "$applet"); t1=$(cpu_ns "$timer"); w1=$(switches "$applet")
  local rss
  rss=$(awk '/^VmHWM/ {print $2 / 1024 " MB"}' /proc/"$applet"/status)
  local applet_share timer_share
  applet_share=$(share "$a0" "$a1" "$seconds")
  timer_share=$(share "$t0" "$t1" "$seconds")
  echo "$kind airfield, $seconds s: applet $applet_share% of one core, bare Qt timer $timer_share%," \
    "ratio $(awk -v a="$applet_share" -v t="$timer_share" 'BEGIN {printf "%.2f", a / t}');" \
    "applet peak RSS $rss; applet wake-ups $(awk -v a="$w0" -v b="$w1" -v s="$seconds" 'BEGIN {printf "%.1f", (b - a) / s}')/s"
  kill "$applet" "$timer" "$emulator" 2>/dev/null || true
  wait "$applet" "$timer" "$emulator" 2>/dev/null || true
  pids=()
}

measure still
measure scrolling
