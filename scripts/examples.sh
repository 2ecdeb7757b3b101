#!/bin/sh
# Builds the programs and runs them on the example files in examples/: a
# small world as a map-only file (world.mp), the same world after a city was
# founded at 11,7 (world-city.mp), and that world in a saved game of each
# edition (world-*.sav; the ToT games hold further maps).
# civ2maps's picture goes to build/default/examples-run/.
set -eu
cd "$(dirname "$0")/.."
cmake --preset default >/dev/null
cmake --build --preset default --target ombrel tillany civ2maps >/dev/null
bin=build/default
run() {
    echo "\$ $*"
    "$@" || echo "(exit status $?)"
    echo
}
# The fertility of one tile, before and after the city was founded next to it,
# and the same tile in a ToT 1.1 game.
run $bin/ombrel/ombrel examples/world.mp 11 7
run $bin/ombrel/ombrel examples/world-city.mp 11 7
run $bin/ombrel/ombrel examples/world-tot11.sav 11 7
# Failures: x + y must be even, and x must lie on the map.
run $bin/ombrel/ombrel examples/world.mp 11 8
run $bin/ombrel/ombrel examples/world.mp 40 0
# Every grassland and plains tile within three steps of the new city is
# lowered by 8.
run $bin/tillany/tillany examples/world.mp examples/world-city.mp
# A file against itself, and a map-only file against a saved game holding
# the same first map.
run $bin/tillany/tillany examples/world-tot11.sav examples/world-tot11.sav
run $bin/tillany/tillany examples/world-city.mp examples/world-mge.sav
# The designer's tool: a map's fertility as a summary and a picture, and the
# tiles the city changed; then a refresh into a copy.
out=build/default/examples-run
mkdir -p $out
run $bin/civ2maps/civ2maps show examples/world-city.mp --against examples/world.mp --png $out/world-city.png
run $bin/civ2maps/civ2maps show examples/world-city.mp --style terrain --png $out/world-city-terrain.png
# One tile, everything it holds; then the map checked for the game's limits.
run $bin/civ2maps/civ2maps tile examples/world-city.mp 11 7
run $bin/civ2maps/civ2maps analyze examples/world-city.mp
run $bin/civ2maps/civ2maps refresh examples/world-tot11.sav $out/world-tot11.sav
# The examples store body counter 0 everywhere: refresh --bodies renumbers
# them as the game does, and show then finds none stale.
run $bin/civ2maps/civ2maps refresh examples/world.mp $out/world-bodies.mp --bodies
run $bin/civ2maps/civ2maps show $out/world-bodies.mp
# Steering city sites: the tiles painted magenta in the README's mask get
# fertility 0 (a dry run lists them first); then every ocean tile of a
# saved game, and one land tile of the result in place (different kinds of
# WHERE narrow each other, so they are two runs); then a refresh of the
# grassland inside an area only, listed first by a dry run.
run $bin/civ2maps/civ2maps set examples/world.mp --dry-run --value 0 --mask docs/civ2maps-mask.png
run $bin/civ2maps/civ2maps set examples/world.mp $out/world-steered.mp --value 0 --mask docs/civ2maps-mask.png
run $bin/civ2maps/civ2maps set examples/world-mge.sav $out/world-mge.sav --value 0 --terrain ocean
run $bin/civ2maps/civ2maps set $out/world-mge.sav $out/world-mge.sav --value 0 --tile 11,7
run $bin/civ2maps/civ2maps refresh $out/world-steered.mp --dry-run --area 0,0,19,11 --terrain grassland
run $bin/civ2maps/civ2maps refresh $out/world-steered.mp $out/world-steered.mp --area 0,0,19,11 --terrain grassland
