// Everything one tile of a map holds, decoded, one field a line: the text
// civ2maps tile prints and the page shows.
#ifndef CIV2MAPS_TILEREPORT_H
#define CIV2MAPS_TILEREPORT_H

#include <string>

#include "civ2gamebodies.h"
#include "civ2sav.h"

// The fields of tile (x, y) of map mapIndex of a loaded game, then whether
// it has a special resource and the game's own rating of it. Throws
// UsageError for a tile off the grid or off the map (requireTile), or the
// library's std::runtime_error (a map not in the file: "Cannot get map,
// ..."). Reads the map only.
std::string tileReport(Civ2SavedGame& game, int mapIndex, int x, int y);

// The same text, with the body numbering of the map (numberingFollowed)
// given by a caller that keeps it between tiles, since numbering a large map
// costs far more than the rest of the report. numbering must be of the map
// as it is now. Fails as the other form does.
std::string tileReport(Civ2SavedGame& game, int mapIndex, int x, int y, const Civ2GameBodies::Numbering& numbering);

#endif
