#!/bin/sh
# Builds and runs every test: the normal build, then the whole suite again
# under AddressSanitizer and UndefinedBehaviorSanitizer, then the Windows
# programs cross-compiled with MinGW-w64 and their tests under Wine, then the
# browser page built with emscripten and tested in headless Chromium against
# the default build's civ2maps.
set -eu
cd "$(dirname "$0")/.."
cmake --workflow --preset default
cmake --workflow --preset sanitize
cmake --workflow --preset windows
cmake --workflow --preset web
