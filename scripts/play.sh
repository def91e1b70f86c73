#!/usr/bin/env bash
# Installs what is missing, builds the game and the score server optimised, starts the score server on
# loopback (embedded SQLite) and then the game; arguments go to the game. The server stops with the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DORCHARD_TESTS=OFF -DORCHARD_BENCH=OFF
cmake --build build/release -j "$(nproc)" --target orchard-rush orchard-score-server
build/release/bin/orchard-score-server &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null || true' EXIT
build/release/bin/orchard-rush "$@"
