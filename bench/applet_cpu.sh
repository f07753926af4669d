#!/usr/bin/env bash
# Measures the running applet against a headless emulator, beside a bare Qt
# program with one 30 ms timer (qt_timer) running over the same seconds: on a
# still airfield (nothing moves) and on a scrolling one (texts scroll on both
# screens). Beside them the same timer program sending a colour band of 19
# rows (24,320 bytes, the scrolling airfield's larger band) to a sleeping peer
# every tick: what delivering a frame alone costs a program that does
# nothing else. Prints each program's share of one core, the applet's peak RSS and
# its wake-ups (context switches of all its threads) per second, and the
# emulator's share. Further build
# trees are measured in the same window, each applet with its own emulator,
# so that two builds compare on the same load.
# Usage: bench/applet_cpu.sh [BUILD_DIR] [SECONDS] [OTHER_BUILD_DIR...]
set -euo pipefail
builds=("${1:-build/release}")
seconds=${2:-60}
builds+=("${@:3}")
band_bytes=24320
here=$(cd "$(dirname "$0")" && pwd)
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

# Starts one build's emulator and applet; sets `applet` and `emulator`.
start_applet() {
  local kind=$1 bin=$2 dir=$3
  mkdir -m 700 "$dir"
  local socket="$dir/socket"
  LCD_EMULATOR_SOCKET="$socket" "$bin/lcd-emulator" --headless >/dev/null &
  emulator=$!
  pids+=("$emulator")
  for _ in $(seq 100); do
    LCD_EMULATOR_SOCKET="$socket" "$bin/lcd-emulator" ctl status >/dev/null 2>&1 && break
    sleep 0.1
  done
  LCD_EMULATOR_SOCKET="$socket" QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$dir" \
    "$bin/pistevo" --airfields "$here/airfields/$kind.xml" &
  applet=$!
  pids+=("$applet")
}

measure() {
  local kind=$1
  local applets=() emulators=()
  local i
  for i in "${!builds[@]}"; do
    start_applet "$kind" "${builds[$i]}/bin" "$work/$kind$i"
    applets+=("$applet")
    emulators+=("$emulator")
  done
  QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work" "${builds[0]}/bin/qt_timer" &
  local timer=$!
  pids+=("$timer")
  QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work" "${builds[0]}/bin/qt_timer" --send "$band_bytes" &
  local sender=$!
  pids+=("$sender")
  # Past start-up and the scrolling texts' start delay.
  sleep 3
  local a0=() w0=() e0=() a1=() w1=() e1=() t0 t1 s0 s1
  t0=$(cpu_ns "$timer")
  s0=$(cpu_ns "$sender")
  for i in "${!applets[@]}"; do
    a0[i]=$(cpu_ns "${applets[$i]}"); w0[i]=$(switches "${applets[$i]}"); e0[i]=$(cpu_ns "${emulators[$i]}")
  done
  sleep "$seconds"
  t1=$(cpu_ns "$timer")
  s1=$(cpu_ns "$sender")
  for i in "${!applets[@]}"; do
    a1[i]=$(cpu_ns "${applets[$i]}"); w1[i]=$(switches "${applets[$i]}"); e1[i]=$(cpu_ns "${emulators[$i]}")
  done
  local timer_share
  timer_share=$(share "$t0" "$t1" "$seconds")
  echo "$kind airfield, $seconds s: Qt timer sending $band_bytes bytes a tick $(share "$s0" "$s1" "$seconds")%," \
    "bare Qt timer $timer_share%"
  for i in "${!applets[@]}"; do
    local rss applet_share
    rss=$(awk '/^VmHWM/ {print $2 / 1024 " MB"}' /proc/"${applets[$i]}"/status)
    applet_share=$(share "${a0[i]}" "${a1[i]}" "$seconds")
    echo "$kind airfield, $seconds s, ${builds[$i]}: applet $applet_share% of one core, bare Qt timer $timer_share%," \
      "ratio $(awk -v a="$applet_share" -v t="$timer_share" 'BEGIN {printf "%.2f", a / t}');" \
      "applet peak RSS $rss; applet wake-ups" \
      "$(awk -v a="${w0[i]}" -v b="${w1[i]}" -v s="$seconds" 'BEGIN {printf "%.1f", (b - a) / s}')/s;" \
      "its emulator $(share "${e0[i]}" "${e1[i]}" "$seconds")%"
  done
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  pids=()
}

measure still
measure scrolling
