#!/usr/bin/env bash
# Installs what is missing, builds, and checks the sample airfields.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh build/release
exec build/release/bin/pistevo --check examples/Airfields.xml
