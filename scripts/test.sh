#!/usr/bin/env bash
# The whole test run, from a fresh clone: installs what is missing, then builds
# a normal tree, checks the style of the C++ files the last change touches
# (scripts/check-style.sh), runs the CTest suite there and under AddressSanitizer with
# UndefinedBehaviorSanitizer, the threaded tests under ThreadSanitizer, each
# fuzz target for a bounded time, and builds the Debian package and checks it
# with lintian. With PISTEVO_PACKAGE_TEST=1 (CI sets it; it needs root) the
# package is also installed, run, removed and purged.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
fuzz_seconds=${PISTEVO_FUZZ_SECONDS:-60}
jobs=${PISTEVO_JOBS:-$(nproc)}
# Each build below names its own options; build.sh would also take them from
# the environment, where they would leak into every tree.
unset PISTEVO_WERROR PISTEVO_SANITIZE PISTEVO_FUZZ PISTEVO_BENCH PISTEVO_ASSERTS PISTEVO_TESTS

scripts/setup.sh --tests

step() { printf '\n=== %s\n' "$*"; }
# A test that fails is run once more before the run fails, and its first
# failure stays in the log: tests across real processes (the applet, the
# emulator, a browser, a desktop panel) meet a loaded machine's delays. A test
# that fails twice fails the run.
retry=(--repeat until-pass:2)

step "normal build"
scripts/build.sh build/release -DPISTEVO_WERROR=ON

step "style of the changed files"
# clang-tidy reads the compile commands of the tree just built.
scripts/check-style.sh

step "normal build: tests"
ctest --test-dir build/release --output-on-failure "${retry[@]}" -j"$jobs"

step "AddressSanitizer + UndefinedBehaviorSanitizer build"
scripts/build.sh build/asan -DPISTEVO_WERROR=ON -DPISTEVO_SANITIZE=address,undefined -DPISTEVO_BENCH=OFF
# The suppressed leaks (fontconfig's own, once a font's fallbacks are ranked)
# are not listed at exit: tests read the stderr of the programs they run.
ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1 \
LSAN_OPTIONS=suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0 \
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --test-dir build/asan --output-on-failure "${retry[@]}" -j"$jobs"

step "ThreadSanitizer build (threaded tests)"
scripts/build.sh build/tsan -DPISTEVO_WERROR=ON -DPISTEVO_SANITIZE=thread -DPISTEVO_BENCH=OFF
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  ctest --test-dir build/tsan --output-on-failure "${retry[@]}" -j"$jobs" -L threaded --no-tests=ignore

step "fuzz targets, ${fuzz_seconds} s each"
CC=clang-14 CXX=clang++-14 scripts/build.sh build/fuzz -DPISTEVO_FUZZ=ON -DPISTEVO_BENCH=OFF
shopt -s nullglob
for seeds in tests/fuzz/corpus/*/; do
  name=$(basename "$seeds")
  work=build/fuzz/corpus/$name
  mkdir -p "$work" build/fuzz/artifacts/$name
  cp -r "$seeds". "$work"/
  # A dictionary of the format's tokens, where the target has one.
  dict=()
  [[ -f tests/fuzz/$name.dict ]] && dict=(-dict="tests/fuzz/$name.dict")
  echo "fuzz_$name"
  ASAN_OPTIONS=halt_on_error=1 UBSAN_OPTIONS=halt_on_error=1 \
    "build/fuzz/bin/fuzz_$name" -max_total_time="$fuzz_seconds" -rss_limit_mb=2048 -timeout=10 "${dict[@]}" \
    -print_final_stats=1 -artifact_prefix="build/fuzz/artifacts/$name/" "$work" 2>&1 | tail -n 12
done

step "Debian package"
scripts/package.sh
if [[ "${PISTEVO_PACKAGE_TEST:-}" == 1 ]]; then
  step "Debian package installed, run and purged"
  tests/package/package_test.sh build/packages/pistevo_*_"$(dpkg --print-architecture)".deb
fi

step "all tests passed"
