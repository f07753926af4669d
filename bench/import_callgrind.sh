#!/usr/bin/env bash
# Instructions of whole pistevo-import runs on the generated world (80,000
# airports) under callgrind: three airfields by ICAO code, and the largest
# selection that the applet loads.
# Usage: bench/import_callgrind.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build/release}
world=$(mktemp -d)
trap 'rm -rf "$world"' EXIT
"$build/bin/import_bench" --write-world "$world"
run() {
  local name=$1; shift
  valgrind --tool=callgrind --callgrind-out-file="$world/$name.out" \
    "$build/bin/pistevo-import" "$world" "$@" >/dev/null 2>&1
  total=$(grep -E '^summary:' "$world/$name.out" | awk '{print $2}')
  echo "$name: $total instructions (callgrind, one run)"
}
# ImportWorld::Icao of airports 45,000, 120 and 79,995, as import_bench takes them.
run three-by-icao --icao COOU,AAEQ,EOIT
run large-country-every-type --country DE --type large,medium,small,heliport,seaplane,balloonport,closed
