#!/usr/bin/env bash
# Installs what is missing, builds everything with the sanitizers and warnings as errors, and runs every test:
# the native ones, then the browser build's (its unit tests under Node, the page played in headless Chromium
# against this build's score server and game).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORCHARD_SANITIZE=ON -DORCHARD_WERROR=ON
cmake --build build/test -j "$jobs"
scripts/with-test-services.sh ctest --test-dir build/test --output-on-failure -j "$jobs" "$@"
ORCHARD_NATIVE_BUILD="$PWD/build/test" ORCHARD_WEB_JOBS="$jobs" scripts/web.sh check
