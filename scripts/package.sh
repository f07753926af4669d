#!/usr/bin/env bash
# Builds the Debian package into build/packages/ and checks it with lintian:
#   scripts/package.sh
# Debian's own tools build it (dpkg-buildpackage with debhelper, from
# debian/), so that what Debian asks of a package is done by them: the
# programs built with Debian's hardening flags for /usr, stripped into a
# -dbgsym package, the dependencies read off the binaries (dh_shlibdeps),
# compressed manual pages and changelog, no maintainer script that is not
# needed. It builds in a copy of the tree as it stands (build trees and .git
# left out), because dpkg-buildpackage writes its results beside the tree it
# builds. PISTEVO_JOBS caps the parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${PISTEVO_JOBS:-$(nproc)}

scripts/setup.sh --tests

# Every library that scripts/setup.sh installs to build with must be among the
# package's build dependencies; those of the tests alone need not.
tests_only=(libgtest-dev libgmock-dev libbenchmark-dev libclang-rt-14-dev libx11-dev libxtst-dev)
listed=$(sed -n '/^packages=(/,/^)/p' scripts/setup.sh | sed 's/#.*//' | tr -s ' \t' '\n' | grep -- '-dev$' || true)
build_depends=$(sed -n '/^Build-Depends:/,/^[A-Z]/p' debian/control | tr -d ' ,' | grep -v ':' || true)
for package in $listed; do
  if ! grep -qxF "$package" <<<"$build_depends" && [[ " ${tests_only[*]} " != *" $package "* ]]; then
    echo "package: scripts/setup.sh installs $package, which debian/control's Build-Depends lacks" >&2
    exit 1
  fi
done

out=build/packages
version=$(dpkg-parsechangelog -S Version)
source=$out/pistevo-$version
rm -rf "$out"
mkdir -p "$source"
tar --exclude=./build --exclude=./.git -cf - . | tar -xf - -C "$source"

(cd "$source" && DEB_BUILD_OPTIONS="parallel=$jobs nocheck" dpkg-buildpackage --build=binary --no-sign)
rm -rf "$source"

# No error and no warning: a warning that has to stay is overridden, with its
# reason, in debian/pistevo.lintian-overrides. The infos are shown, not counted.
lintian --fail-on error,warning --info --display-info "$out"/pistevo_"$version"_*.changes
ls "$out"/*.deb
