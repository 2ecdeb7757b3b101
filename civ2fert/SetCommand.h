// civ2fert set: stores one fertility value on the tiles a designer chose,
// to keep computer players from founding cities there (0) or to draw them.
#ifndef CIV2FERT_SETCOMMAND_H
#define CIV2FERT_SETCOMMAND_H

#include <ostream>
#include <vector>

#include "CommandLine.h"
#include "civ2map.h"

// The tiles of map that options' selectors choose (--tile, --area,
// --terrain, --mask), each once, row by row. A terrain matches by the low
// four bits of the tile's code, as ToT's flagged codes carry the terrain
// there. Throws UsageError naming a tile that is off map or has x + y odd,
// or an area whose corners lie off map or that wraps (x0 > x1) on a flat
// map; throws what forEachMaskedTile throws for a mask. Reads the map only.
std::vector<TileSpot> chooseTiles(const Civ2Map& map, const Options& options);

// Runs civ2fert set: loads options.file, chooses the tiles of map
// options.mapIndex, and stores options.value on them; unless
// options.dryRun, writes options.out through Civ2ReplaceFile::replace as refresh does,
// so that only the fertility nibbles of the chosen tiles differ from the
// input (a map-only file keeps the bytes after its map too). Prints to out
// how many tiles were chosen and changed (a dry run lists the changes
// instead of writing). Throws UsageError or std::runtime_error; nothing is
// written then.
void runSet(const Options& options, std::ostream& out);

#endif
