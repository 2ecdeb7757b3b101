#!/bin/sh
# Makes every artifact of a release, from a clean checkout, into one folder
# (build/release unless another is named), and a SHA256SUMS file of them:
#
#   civ2maps-VERSION-linux-x86_64.tar.gz   the Linux package (CPack): programs,
#   civ2maps_VERSION_amd64.deb             library, headers, CMake package files,
#                                          LICENSE, README and CHANGELOG
#   civ2maps-VERSION-win64.zip             the Windows programs, the page, the
#                                          licence (scripts/package-windows.sh)
#   civ2maps.html                          the page (the web preset), when the
#                                          presets have one
#
# VERSION is the one in project() of CMakeLists.txt. It builds the default
# preset, the windows preset's programs and the page, which takes some
# minutes; run the tests first (scripts/test.sh, as CI does).
#
#   scripts/release.sh [--allow-dirty] [OUTDIR]
set -eu
allow_dirty=no
if [ "${1:-}" = --allow-dirty ]; then
    allow_dirty=yes
    shift
fi
if [ $# -gt 1 ]; then
    echo "usage: $0 [--allow-dirty] [OUTDIR]" >&2
    exit 2
fi
cd "$(dirname "$0")/.."
out=${1:-build/release}

say() { echo "release.sh: $*"; }
fail() { echo "release.sh: $*" >&2; exit 1; }

# Artifacts must be what the commit holds, not what happens to be edited.
if [ "$allow_dirty" = no ] && [ -n "$(git status --porcelain 2>/dev/null)" ]; then
    fail "the checkout has uncommitted changes; commit them first (or pass --allow-dirty)"
fi
if [ "$out" = build/release ]; then
    rm -rf "$out"
elif [ -e "$out" ] && [ -n "$(ls -A "$out")" ]; then
    fail "$out is not empty; name a new or empty folder"
fi
mkdir -p "$out"
out=$(realpath "$out")

# The Linux package: the default preset's build, packed by CPack. CPack
# installs through the build's preinstall target, which builds everything
# first, so the whole preset is built here, on every core the preset uses.
say "building the default preset"
cmake --preset default >/dev/null
cmake --build --preset default >/dev/null
version=$(cat build/default/civ2maps-version.txt)
[ -x build/default/civ2fert/civ2fert ] || fail "civ2fert was not configured (install libspng-dev)"
[ "$(build/default/civ2fert/civ2fert --version)" = "civ2fert $version" ] \
    || fail "civ2fert --version does not say $version"
say "packing civ2maps $version for Linux"
rm -rf build/default/release-package
cpack --config build/default/CPackConfig.cmake -B build/default/release-package >/dev/null
cp build/default/release-package/*.tar.gz build/default/release-package/*.deb "$out/"

# The page, from the web preset, once the presets have one.
page=
if cmake --list-presets 2>/dev/null | grep -q '^ *"web"'; then
    say "building the page (web preset)"
    cmake --preset web >/dev/null
    if cmake --list-presets=build 2>/dev/null | grep -q '^ *"web"'; then
        cmake --build --preset web >/dev/null
    else
        cmake --build build/web >/dev/null
    fi
    page=build/web/web/civ2maps.html
    [ -f "$page" ] || fail "the web build left no $page"
    cp "$page" "$out/"
else
    say "CMakePresets.json has no web preset: the page is skipped"
fi

say "building and packing the Windows programs (windows preset)"
if [ -n "$page" ]; then
    zip=$(scripts/package-windows.sh --page "$page" | tail -n 1)
else
    zip=$(scripts/package-windows.sh | tail -n 1)
fi
cp "$zip" "$out/"

(cd "$out" && find . -maxdepth 1 -type f ! -name SHA256SUMS -printf '%f\n' | LC_ALL=C sort \
    | xargs sha256sum >SHA256SUMS)
say "civ2maps $version in $out:"
(cd "$out" && ls -l)
