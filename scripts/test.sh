#!/usr/bin/env bash
# Installs what is missing, builds everything with the sanitizers and warnings as errors, and runs every test:
# the native ones and the score server's fuzz smoke test, then the browser build's (its unit tests under Node,
# the page played in headless Chromium against this build's score server and game).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORCHARD_SANITIZE=ON -DORCHARD_WERROR=ON
cmake --build build/test -j "$jobs"
scripts/with-test-services.sh ctest --test-dir build/test --output-on-failure -j "$jobs" "$@"
# The score server's fuzz targets, built with clang in a folder of their own, a fixed number of inputs each.
ORCHARD_FUZZ_JOBS="$jobs" server/fuzz/run-fuzzers.sh --smoke
ORCHARD_NATIVE_BUILD="$PWD/build/test" ORCHARD_WEB_JOBS="$jobs" scripts/web.sh check
