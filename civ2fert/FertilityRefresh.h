// civ2fert refresh: recomputes the stored fertility of the tiles of a map
// and lowers it near cities, by the game's own rule or the simple model.
#ifndef CIV2FERT_FERTILITYREFRESH_H
#define CIV2FERT_FERTILITYREFRESH_H

#include <string>
#include <vector>

#include "civ2sav.h"

// Which rating refresh stores: the game's own rule (what the game itself
// stores, Civ2GameFertility::rateMap), or the library's simple model
// (calcFertility, then adjustFertility, Civ2WholeMap::rateWithSimpleModel).
enum class FertilityModel : int { GAME, SIMPLE };

struct MapRefresh {
    int mapIndex = 0;
    long tiles = 0;
    long changed = 0; // tiles whose stored fertility is not what it was
};

// Rates every tile of map mapIndex, or of every map when allMaps, with
// model, lowering the ratings near cities. Throws the library's
// std::runtime_error ("No terrain rules for map <index> are defined." for a
// map above 3, before that map changes); earlier maps are then refreshed and
// the game must not be saved.
std::vector<MapRefresh> refreshFertility(Civ2SavedGame& game, bool allMaps, int mapIndex, FertilityModel model);

#endif
