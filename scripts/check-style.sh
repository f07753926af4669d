#!/usr/bin/env bash
# Checks the C++ files a change touches against the written style
# (CONTRIBUTING.md): clang-format --dry-run --Werror with the .clang-format
# that governs each file, and clang-tidy with its .clang-tidy and the compile
# commands of a built tree. Fails on any finding.
#
#   scripts/check-style.sh [REF]   the files changed since HEAD's merge base with REF
#   scripts/check-style.sh --all   every C++ file of the tree
#
# Without REF: origin/main where HEAD is a branch apart from it (a branch
# checked before it lands: all of its commits); where HEAD is origin/main
# itself, as in CI's fresh clone of main, the last commit, the change that run
# was made for. Uncommitted edits count as changed too. A change of
# .clang-format or .clang-tidy checks every file, which the new rule governs.
# PISTEVO_STYLE_BUILD names the built tree (default build/release), whose
# compile commands clang-tidy reads;
# PISTEVO_JOBS caps the parallel clang-tidy runs.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${PISTEVO_STYLE_BUILD:-build/release}
jobs=${PISTEVO_JOBS:-$(nproc)}
format=clang-format-14
tidy=clang-tidy-14

cxx_files() { grep -E '\.(cpp|h)$' | grep -vE '^(build|debian)/' || true; }

every_file() { git ls-files | cxx_files; }

changed_since() {
  git diff --name-only --diff-filter=ACMR "$1" -- | cxx_files
}

style_changed_since() {
  git diff --name-only "$1" -- | grep -qE '(^|/)\.clang-(format|tidy)$'
}

base=
all=false
if [[ "${1:-}" == "--all" ]]; then
  all=true
  files=$(every_file)
else
  if [[ -n "${1:-}" ]]; then
    base=$(git merge-base HEAD "$1")
  elif git rev-parse -q --verify origin/main >/dev/null &&
       [[ "$(git rev-parse HEAD)" != "$(git rev-parse origin/main)" ]]; then
    base=$(git merge-base HEAD origin/main)
  elif git rev-parse -q --verify HEAD~1 >/dev/null; then
    base=HEAD~1
  fi
  if [[ -z "$base" ]]; then
    # A commit without a parent here (a shallow clone): all of it is new.
    all=true
    files=$(every_file)
  elif style_changed_since "$base"; then
    echo "check-style: the style files changed since $base: checking every file"
    all=true
    files=$(every_file)
  else
    files=$(changed_since "$base")
  fi
fi

if [[ -z "$files" ]]; then
  echo "check-style: no C++ file changed${base:+ since $base}"
  exit 0
fi
mapfile -t files <<<"$files"
echo "check-style: ${#files[@]} file(s)${base:+ changed since $(git rev-parse --short "$base")}"

status=0
if ! "$format" --dry-run --Werror "${files[@]}"; then
  echo "check-style: clang-format finds the files above unformatted (run $format -i on them)" >&2
  status=1
fi

database=$build/compile_commands.json
if [[ ! -f "$database" ]]; then
  echo "check-style: no $database: build the tree first (scripts/build.sh $build)" >&2
  exit 1
fi
# clang-tidy reads the commands GCC compiles with; the flags that only GCC
# knows (-fno-gnu-unique, of the fake service library) are left out of its copy.
commands=$(mktemp -d)
trap 'rm -rf "$commands"' EXIT
/usr/bin/python3 -c '
import json, sys
gcc_only = {"-fno-gnu-unique"}
entries = json.load(open(sys.argv[1]))
for entry in entries:
    if "command" in entry:
        entry["command"] = " ".join(w for w in entry["command"].split(" ") if w not in gcc_only)
    if "arguments" in entry:
        entry["arguments"] = [w for w in entry["arguments"] if w not in gcc_only]
json.dump(entries, open(sys.argv[2], "w"))
' "$database" "$commands/compile_commands.json"
# The sources the tree compiles; a header is checked through one of them: the
# source of its own name, else the first that includes it.
compiled=$(/usr/bin/python3 -c '
import json, os, sys
root = os.getcwd() + "/"
for entry in json.load(open(sys.argv[1])):
    path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    if path.startswith(root):
        print(path[len(root):])
' "$database" | sort -u)
units=()
headers=()
for file in "${files[@]}"; do
  if [[ "$file" == *.cpp ]]; then
    if grep -qxF "$file" <<<"$compiled"; then
      units+=("$file")
    else
      echo "check-style: $file is not compiled in $build: clang-tidy skips it"
    fi
    continue
  fi
  headers+=("$file")
  # Every source is checked anyway, and with it the headers it includes.
  "$all" && continue
  unit=${file%.h}.cpp
  if ! grep -qxF "$unit" <<<"$compiled"; then
    # Included by its path from the tree's root, or by its name from its folder.
    folder=$(dirname "$file")
    unit=$( (grep -lF "#include \"$file\"" $compiled;
             grep "^$folder/[^/]*\.cpp\$" <<<"$compiled" | xargs -r grep -lF "#include \"$(basename "$file")\"") \
           2>/dev/null | head -n 1 || true)
  fi
  if [[ -n "$unit" ]]; then
    units+=("$unit")
  else
    echo "check-style: no source in $build includes $file: clang-tidy skips it"
  fi
done
if ((${#units[@]} > 0)); then
  # Findings in a header count where the header is one of the changed files.
  filter='^$'
  if ((${#headers[@]} > 0)); then
    filter="$(printf '%s\n' "${headers[@]}" | sed 's/[.+]/\\&/g' | paste -sd'|')"
    filter="^$PWD/($filter)\$"
  fi
  if ! printf '%s\n' "${units[@]}" | sort -u |
       xargs -P "$jobs" -n 4 "$tidy" -p "$commands" --quiet --header-filter="$filter" \
         2> >(grep -vE '^[0-9]+ warnings?( and [0-9]+ errors?)? generated\.$' >&2); then
    echo "check-style: clang-tidy has findings (above)" >&2
    status=1
  fi
fi

if ((status == 0)); then
  echo "check-style: clean"
fi
exit $status
