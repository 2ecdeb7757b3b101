#!/bin/sh
# Makes every artifact of a release, from a clean checkout, into one folder
# (build/release unless another is named), and a SHA256SUMS file of them:
#
#   civ2maps-VERSION.tar.gz                the sources of the commit (git archive)
#   civ2maps-VERSION-linux-x86_64.tar.gz   the Linux build (CPack): programs,
#                                          manual pages, page, library, headers,
#                                          CMake and pkg-config files, LICENSE,
#                                          README and CHANGELOG
#   civ2maps_VERSION_amd64.deb             the programs, their manual pages and
#                                          the page with a desktop entry
#   libciv2maps-dev_VERSION_amd64.deb      the library, headers, CMake and
#                                          pkg-config files
#   civ2maps-VERSION-win64.zip             the Windows programs, the page, the
#                                          licence (scripts/package-windows.sh)
#   civ2maps.html                          the page (the web preset), when the
#                                          presets have one
#
# VERSION is the one in project() of CMakeLists.txt. It runs in a git
# checkout only, and refuses uncommitted changes unless --allow-dirty (the
# source archive holds the commit all the same). It builds the default
# preset, the page and the windows preset's programs, which takes some
# minutes, and runs lintian on the .debs where it is installed; run the
# tests first (scripts/test.sh, as CI does).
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

# Artifacts must be what a commit holds, not what happens to be edited.
git rev-parse --is-inside-work-tree >/dev/null 2>&1 \
    || fail "$(pwd) is not a git checkout; a release is made from a clean git checkout"
if [ "$allow_dirty" = no ] && [ -n "$(git status --porcelain)" ]; then
    fail "the checkout has uncommitted changes; commit them first (or pass --allow-dirty)"
fi
# Dates written into the packages (Debian's changelog) are the commit's.
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
export SOURCE_DATE_EPOCH
if [ "$out" = build/release ]; then
    rm -rf "$out"
elif [ -e "$out" ] && [ -n "$(ls -A "$out")" ]; then
    fail "$out is not empty; name a new or empty folder"
fi
mkdir -p "$out"
out=$(realpath "$out")

# The default preset's build: the programs, the library, and the native
# civ2maps the web preset's tests compare the page with.
say "building the default preset"
cmake --preset default -DCIV2_PAGE= >/dev/null
cmake --build --preset default >/dev/null
version=$(cat build/default/civ2maps-version.txt)
[ -x build/default/civ2maps/civ2maps ] || fail "civ2maps was not configured (install libspng-dev)"
[ "$(build/default/civ2maps/civ2maps --version)" = "civ2maps $version" ] \
    || fail "civ2maps --version does not say $version"

say "archiving the sources of $(git rev-parse --short HEAD)"
git archive --format=tar.gz --prefix="civ2maps-$version/" -o "$out/civ2maps-$version.tar.gz" HEAD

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

# The Linux packages, by CPack, with the page when there is one. CPack
# installs through the build's preinstall target, which builds everything
# first. The build forgets the page afterwards, so that later packs of it
# do not carry a stale one.
say "packing civ2maps $version for Linux"
cmake --preset default -DCIV2_PAGE="${page:+$(realpath "$page")}" >/dev/null
rm -rf build/default/release-package
cpack --config build/default/CPackConfig.cmake -B build/default/release-package >/dev/null
cmake --preset default -DCIV2_PAGE= >/dev/null
cp build/default/release-package/*.tar.gz build/default/release-package/*.deb "$out/"
if command -v lintian >/dev/null 2>&1; then
    say "checking the .debs with lintian"
    lintian --fail-on error,warning "$out"/*.deb || fail "lintian found errors or warnings in the .debs"
else
    say "lintian is not installed: the .debs are not checked"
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
