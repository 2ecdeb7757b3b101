// The names civ2maps prints for what a tile holds: terrains, civilisations
// and improvements.
#ifndef CIV2MAPS_TILENAMES_H
#define CIV2MAPS_TILENAMES_H

#include <string>

#include "civ2tile.h"

// The name of a terrain rule row (0 to 10), or "no terrain rule" for any
// other value.
std::string terrainName(int row);

// The terrain rule row (0 to 10) whose name terrainName gives exactly as
// name, or NO_TERRAIN_NAMED.
const int NO_TERRAIN_NAMED = -1;
int terrainCode(const std::string& name);

// Every terrain's name in the order of its row, separated by ", ".
std::string terrainNameList();

// A civilisation slot 1 to 7 by its colour, slot 0 (red) as "barbarians",
// any other value as "none".
std::string civilisationName(int civ);

// The names of the improvements set in a tile's improvements, separated by
// ", "; "none" when there are none.
std::string improvementNames(Improvements improvements);

// The bit of the improvement that improvementNames calls name, or 0 for a
// name it never gives.
unsigned char improvementMask(const std::string& name);

// The civilisations whose bits are set, separated by ", "; "nobody" when
// none is set.
std::string civilisationNames(WhichCivs civs);

#endif
