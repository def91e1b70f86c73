#!/usr/bin/env bash
# Runs a program built for the browser under Node: CMake's try-run checks and the browser build's unit tests.
# This Node's own fetch clashes with the one emscripten's runtime sets up, so it is turned off.
exec node --no-experimental-fetch "$@"
