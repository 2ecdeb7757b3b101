// civ2maps refresh: recomputes the stored fertility of the tiles of a map
// and lowers it near cities, by the game's own rule or the simple model.
#ifndef CIV2MAPS_FERTILITYREFRESH_H
#define CIV2MAPS_FERTILITYREFRESH_H

#include <functional>
#include <string>
#include <vector>

#include "civ2sav.h"

// Which rating refresh stores: the game's own rule (what the game itself
// stores, Civ2GameFertility::rateMap), or the library's simple model
// (calcFertility, then adjustFertility, Civ2WholeMap::rateWithSimpleModel).
enum class FertilityModel : int { GAME, SIMPLE };

// One tile whose stored fertility a refresh changed.
struct TileChange {
    int x = 0;
    int y = 0;
    int before = 0;
    int after = 0;
};

struct MapRefresh {
    int mapIndex = 0;
    long tiles = 0;   // tiles of the map
    long changed = 0; // tiles whose stored fertility is not what it was
    std::vector<TileChange> changes; // those tiles, row by row from the top
};

// Chooses the tiles (x, y) of a map that a refresh may change; an empty
// chooser chooses every tile.
using TileChooser = std::function<bool(int x, int y)>;

// Rates map (map index mapIndex of its game) with model, lowering the
// ratings near cities, and stores the new rating on the tiles chosen; the
// others keep what they store. A rating is a whole-map fact (cities lower
// their neighbours), so a chosen tile gets the value a refresh of the whole
// map gives it. Throws what refreshFertility throws, leaving the map as it
// was.
MapRefresh refreshMap(Civ2Map& map, int mapIndex, FertilityModel model, const TileChooser& chosen = TileChooser());

// Rates every tile of map mapIndex, or of every map when allMaps, with
// model, lowering the ratings near cities. Throws the library's
// std::runtime_error ("No terrain rules for map <index> are defined." for a
// map above 3, before that map changes); earlier maps are then refreshed and
// the game must not be saved.
std::vector<MapRefresh> refreshFertility(Civ2SavedGame& game, bool allMaps, int mapIndex, FertilityModel model);

#endif
