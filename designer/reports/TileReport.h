// Everything one tile of a map holds, decoded, one field a line: the text
// civ2maps tile prints and the page shows.
#ifndef CIV2MAPS_TILEREPORT_H
#define CIV2MAPS_TILEREPORT_H

#include <string>

#include "civ2sav.h"

// The fields of tile (x, y) of map mapIndex of a loaded game, then whether
// it has a special resource and the game's own rating of it. Throws
// UsageError for a tile off the grid or off the map (requireTile), or the
// library's std::runtime_error (a map not in the file: "Cannot get map,
// ..."). Reads the map only.
std::string tileReport(Civ2SavedGame& game, int mapIndex, int x, int y);

#endif
