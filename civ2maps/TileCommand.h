// civ2maps tile: everything one tile of a map holds, decoded, one field a
// line.
#ifndef CIV2MAPS_TILECOMMAND_H
#define CIV2MAPS_TILECOMMAND_H

#include <ostream>
#include <string>

#include "CommandLine.h"
#include "TileReport.h"

struct TileOptions {
    std::string file; // the file to read
    int mapIndex = 0;
    int x = 0;        // the tile's game coordinates, as given
    int y = 0;
};

// The row of the command table.
extern const CommandSpec TILE_COMMAND;

// Reads tile's operands FILE X Y and --map. Throws UsageError for a
// coordinate that is no whole number or a bad --map.
TileOptions parseTileOptions(const Arguments& args);

// Loads options.file and prints tileReport of the tile to out. Fails as
// loadGame, requireMap and tileReport do; nothing is printed then.
void runTile(const TileOptions& options, std::ostream& out);

#endif
