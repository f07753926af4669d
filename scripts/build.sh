#!/usr/bin/env bash
# Configures and builds one build tree: scripts/build.sh DIR [cmake options...]
# The build options PISTEVO_WERROR, PISTEVO_SANITIZE, PISTEVO_FUZZ and
# PISTEVO_BENCH are taken from the environment as well as from -D options
# (a -D option wins); PISTEVO_JOBS caps the parallel jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$1; shift
from_environment=()
for option in PISTEVO_WERROR PISTEVO_SANITIZE PISTEVO_FUZZ PISTEVO_BENCH; do
  if [[ -v $option ]]; then
    from_environment+=("-D$option=${!option}")
  fi
done
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${from_environment[@]}" "$@" >/dev/null
cmake --build "$dir" -j"${PISTEVO_JOBS:-$(nproc)}"
