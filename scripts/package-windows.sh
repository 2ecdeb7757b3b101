#!/bin/sh
# Builds the Windows programs (the windows preset, cross-compiled with
# MinGW-w64) and packs build/windows/civ2maps-VERSION-win64.zip: ombrel.exe,
# tillany.exe and civ2fert.exe, the README as README.txt with Windows line
# ends, and the example files in examples\. Run the tests first with
# `cmake --workflow --preset windows` (scripts/test.sh runs it).
set -eu
cd "$(dirname "$0")/.."
version=$(sed -n 's/^project(civ2maps VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
name=civ2maps-$version-win64
build=build/windows
stage=$build/package/$name

cmake --preset windows >/dev/null
cmake --build --preset windows --target ombrel tillany civ2fert >/dev/null

rm -rf "$build/package" "$build/$name.zip"
mkdir -p "$stage/examples"
cp "$build/ombrel/ombrel.exe" "$build/tillany/tillany.exe" "$build/civ2fert/civ2fert.exe" "$stage/"
sed 's/$/\r/' README.md >"$stage/README.txt"
cp examples/*.mp examples/*.sav "$stage/examples/"
(cd "$build/package" && cmake -E tar cf "../$name.zip" --format=zip "$name")
echo "$build/$name.zip"
