#!/usr/bin/env bash
# Installs what is missing, builds the game and the score server optimised, and starts the game; arguments
# go to the game. The game starts its own score server (orchard-score-server, beside it, on loopback, with
# its data in the game's data directory) and stops it when it ends; --score-server URL uses another one,
# --offline none.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DORCHARD_TESTS=OFF -DORCHARD_BENCH=OFF
cmake --build build/release -j "$(nproc)" --target orchard-rush orchard-score-server
exec build/release/bin/orchard-rush "$@"
