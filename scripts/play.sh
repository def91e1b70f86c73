#!/usr/bin/env bash
# Installs what is missing, builds the game optimised and starts it; arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DORCHARD_TESTS=OFF -DORCHARD_BENCH=OFF
cmake --build build/release -j "$(nproc)" --target orchard-rush
exec build/release/bin/orchard-rush "$@"
