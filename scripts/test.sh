#!/bin/sh
# Builds and runs every test: the normal build, then the whole suite again
# under AddressSanitizer and UndefinedBehaviorSanitizer, then the Windows
# programs cross-compiled with MinGW-w64 and their tests under Wine.
set -eu
cd "$(dirname "$0")/.."
cmake --workflow --preset default
cmake --workflow --preset sanitize
cmake --workflow --preset windows
