// civ2fert tile: everything one tile of a map holds, decoded, one field a
// line.
#ifndef CIV2FERT_TILECOMMAND_H
#define CIV2FERT_TILECOMMAND_H

#include <ostream>

#include "civ2sav.h"

// Prints the fields of tile (x, y) of map mapIndex of a loaded game, then
// whether it has a special resource and the game's own rating of it. The
// coordinates are checked as ombrel checks them, in this order: x within 0
// to the width - 1 ("X Value: <x> is invalid"), y within 0 to the height - 1
// ("Y Value: <y> is invalid"), then x + y even (the map's "Invalid x,y
// coordinates, x+y must be even."). Throws std::runtime_error with those
// messages, or the library's (a map not in the file: "Cannot get map, ...");
// nothing is printed then. Reads the map only.
void printTile(std::ostream& out, Civ2SavedGame& game, int mapIndex, int x, int y);

#endif
