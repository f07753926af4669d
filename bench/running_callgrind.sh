#!/usr/bin/env bash
# Instructions the running programs spend in one window, under callgrind: the
# bare Qt program with one 30 ms timer (qt_timer), and for each build tree
# given, the applet on the scrolling (or still) airfield with a headless
# emulator of the same tree. All start together, each pinned to a core of its
# own; after the warm-up every counter is zeroed at once, and dumped at once
# SECONDS later. Instruction counts, not times: the machine is shared.
# Usage: bench/running_callgrind.sh [-k still|scrolling] [-s SECONDS] [-w WARMUP] BUILD_DIR...
set -euo pipefail
kind=scrolling
seconds=30
warmup=20
while getopts "k:s:w:" option; do
  case $option in
    k) kind=$OPTARG ;;
    s) seconds=$OPTARG ;;
    w) warmup=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[[ $# -ge 1 ]] || { echo "usage: $0 [-k still|scrolling] [-s SECONDS] [-w WARMUP] BUILD_DIR..." >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

cpu=1
names=()
under_callgrind() {
  local name=$1; shift
  taskset -c "$cpu" valgrind --tool=callgrind --callgrind-out-file="$work/$name.out" "$@" >/dev/null 2>&1 &
  pids+=("$!")
  names+=("$name")
  cpu=$((cpu + 1))
}

QT_QPA_PLATFORM=offscreen under_callgrind qt_timer "$(realpath "$1")/bin/qt_timer"
n=0
for build in "$@"; do
  bin=$(realpath "$build")/bin
  n=$((n + 1))
  mkdir -m 700 "$work/run$n"
  LCD_EMULATOR_SOCKET="$work/run$n/socket" under_callgrind "emulator$n" "$bin/lcd-emulator" --headless
  for _ in $(seq 300); do
    LCD_EMULATOR_SOCKET="$work/run$n/socket" "$bin/lcd-emulator" ctl status >/dev/null 2>&1 && break
    sleep 0.1
  done
  LCD_EMULATOR_SOCKET="$work/run$n/socket" QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work/run$n" \
    under_callgrind "applet$n" "$bin/pistevo" --airfields "$here/airfields/$kind.xml"
done

sleep "$warmup"
for pid in "${pids[@]}"; do callgrind_control -z "$pid" >/dev/null; done
sleep "$seconds"
for pid in "${pids[@]}"; do callgrind_control -d "$pid" >/dev/null; done

declare -A total
for name in "${names[@]}"; do
  total[$name]=$(grep -E '^summary:' "$work/$name.out.1" | awk '{print $2}')
done
ticks=$(awk -v s="$seconds" 'BEGIN {print s * 1000 / 30}')
per() { awk -v t="$1" -v d="$2" 'BEGIN {printf "%.1fk", t / d / 1000}'; }
echo "$kind airfield, $seconds s in one window (callgrind instructions; $ticks ticks of 30 ms):"
echo "  qt_timer: ${total[qt_timer]} ($(per "${total[qt_timer]}" "$ticks") a tick)"
n=0
for build in "$@"; do
  n=$((n + 1))
  a=${total[applet$n]}
  e=${total[emulator$n]}
  echo "  $build: applet $a ($(per "$a" "$ticks") a tick," \
    "$(awk -v a="$a" -v t="${total[qt_timer]}" 'BEGIN {printf "%.2f", a / t}')x qt_timer);" \
    "emulator $e ($(per "$e" "$ticks") a tick)"
done
