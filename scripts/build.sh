#!/usr/bin/env bash
# Configures and builds one build tree: scripts/build.sh DIR [cmake options...]
# A new tree is RelWithDebInfo unless a -DCMAKE_BUILD_TYPE option says
# otherwise; an existing tree keeps the build type and options it was made with,
# and the options given now are added to them.
# The build options PISTEVO_WERROR, PISTEVO_SANITIZE, PISTEVO_FUZZ,
# PISTEVO_BENCH, PISTEVO_ASSERTS and PISTEVO_TESTS are taken from the
# environment as well as from -D options (a -D option wins); PISTEVO_JOBS caps
# the parallel jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
if (($# == 0)); then
  echo "usage: scripts/build.sh DIR [cmake options...]" >&2
  echo "  configures (the first time: RelWithDebInfo) and builds the tree DIR, e.g. scripts/build.sh build/release" >&2
  exit 2
fi
dir=$1; shift
options=()
for option in PISTEVO_WERROR PISTEVO_SANITIZE PISTEVO_FUZZ PISTEVO_BENCH PISTEVO_ASSERTS PISTEVO_TESTS; do
  if [[ -v $option ]]; then
    options+=("-D$option=${!option}")
  fi
done
if [[ ! -f "$dir/CMakeCache.txt" ]]; then
  options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}")
fi
options+=("$@")
# cmake's progress is noise; its errors and warnings are not.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! cmake -S . -B "$dir" "${options[@]}" >"$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi
grep -iE -A8 '^CMake (Warning|Error)' "$log" >&2 || true
cmake --build "$dir" -j"${PISTEVO_JOBS:-$(nproc)}"
