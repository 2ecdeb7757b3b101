#!/bin/sh
# Builds the Windows programs (the windows preset, cross-compiled with
# MinGW-w64) and packs build/windows/civ2maps-VERSION-win64.zip: ombrel.exe,
# tillany.exe, civ2maps.exe and a copy of it as civ2fert.exe (its second
# name), a README.txt written for Windows (packaging/README-windows.txt), the
# licence and changelog as .txt files, all with Windows line ends, the
# example files in examples\, and the browser page as civ2maps.html:
# FILE of --page FILE, or else the web preset's page, built here when
# emscripten (emcc) is installed. Without either the zip has no page, and a
# warning says so. Prints the zip's path.
# Run the tests first with `cmake --workflow --preset windows`
# (scripts/test.sh runs it); scripts/release.sh calls this script.
#
#   scripts/package-windows.sh [--page build/web/web/civ2maps.html]
set -eu
page=
if [ $# -gt 0 ]; then
    if [ "$1" != --page ] || [ $# -ne 2 ]; then
        echo "usage: $0 [--page FILE]" >&2
        exit 2
    fi
    page=$(realpath "$2")
fi
cd "$(dirname "$0")/.."
build=build/windows

if [ -z "$page" ] && command -v emcc >/dev/null 2>&1; then
    cmake --preset web >/dev/null
    cmake --build --preset web --target civ2maps_page >/dev/null
    page=$(realpath build/web/web/civ2maps.html)
elif [ -z "$page" ]; then
    echo "$0: emscripten (emcc) is not installed: the zip has no civ2maps.html" >&2
fi

cmake --preset windows >/dev/null
cmake --build --preset windows --target ombrel tillany civ2maps >/dev/null

# The version comes from project() in CMakeLists.txt, through the build.
version=$(cat "$build/civ2maps-version.txt")
name=civ2maps-$version-win64
stage=$build/package/$name

rm -rf "$build/package" "$build"/civ2maps-*-win64.zip
mkdir -p "$stage/examples"
cp "$build/ombrel/ombrel.exe" "$build/tillany/tillany.exe" "$build/civ2maps/civ2maps.exe" "$stage/"
cp "$build/civ2maps/civ2maps.exe" "$stage/civ2fert.exe"
for text in packaging/README-windows.txt:README.txt LICENSE:LICENSE.txt CHANGELOG.md:CHANGELOG.txt; do
    sed 's/$/\r/' "${text%%:*}" >"$stage/${text##*:}"
done
cp examples/*.mp examples/*.sav "$stage/examples/"
if [ -n "$page" ]; then
    cp "$page" "$stage/civ2maps.html"
fi
# Every file README.txt names is in the zip (the page only when it was built).
for named in $(grep -o '[A-Za-z0-9_-]*\.\(exe\|txt\|html\)\|examples\\[A-Za-z0-9_.-]*' packaging/README-windows.txt \
               | tr '\\' / | sort -u); do
    if [ ! -e "$stage/$named" ] && { [ "$named" != civ2maps.html ] || [ -n "$page" ]; }; then
        echo "$0: README.txt names $named, which the zip does not hold" >&2
        exit 1
    fi
done
(cd "$build/package" && cmake -E tar cf "../$name.zip" --format=zip "$name")
echo "$build/$name.zip"
