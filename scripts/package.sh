#!/usr/bin/env bash
# Installs what is missing, builds the game and the score server optimised with Debian's hardening flags,
# and makes their Debian packages in build/packages/: orchard-rush and orchard-score-server (installed with
# `apt-get install ./build/packages/*.deb`). ORCHARD_JOBS sets the build's parallel jobs (default: one a core).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=${ORCHARD_JOBS:-$(nproc)}
build=build/packages
# Debian's hardening; no debug information, as the packages ship stripped programs. CMake reads no
# CPPFLAGS: the preprocessor's part (the fortified functions) joins the compilers' flags.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all DEB_CFLAGS_MAINT_STRIP=-g DEB_CXXFLAGS_MAINT_STRIP=-g
CFLAGS="$(dpkg-buildflags --get CFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS=$(dpkg-buildflags --get LDFLAGS)
export CFLAGS CXXFLAGS LDFLAGS
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DORCHARD_TESTS=OFF -DORCHARD_BENCH=OFF
cmake --build "$build" -j "$jobs" --target orchard-rush orchard-score-server orchard_packaging_files
rm -f "$build"/*.deb
(cd "$build" && cpack)
ls -l "$build"/*.deb
