// Edits of the fertility a map stores: storing one value on chosen tiles
// (civ2maps set, the page's brush) and recomputing it by a model (civ2maps
// refresh, the page's refresh), made here for the command line and the page
// alike. Each is one edit (TileEdits) that undo takes back whole, and lists
// the tiles whose value changed for a dry run's report.
#ifndef CIV2DESIGNER_FERTILITYEDITS_H
#define CIV2DESIGNER_FERTILITYEDITS_H

#include <string>
#include <vector>

#include "TileEdits.h"
#include "TileSpot.h"
#include "civ2map.h"

// Which rating refresh stores: the game's own rule (what the game itself
// stores, Civ2GameFertility::rateMap), or the library's simple model
// (calcFertility, then adjustFertility, Civ2WholeMap::rateWithSimpleModel).
enum class FertilityModel : int { GAME, SIMPLE };

// One tile whose stored fertility an edit changed.
struct TileChange {
    int x = 0;
    int y = 0;
    int before = 0;
    int after = 0;
};

// What one fertility edit of a map did.
struct FertilityEdit {
    int mapIndex = 0;
    long tiles = 0;   // tiles of the map
    long chosen = 0;  // tiles the edit was given (every tile of a whole refresh)
    long changed = 0; // of them, those whose stored fertility is not what it was
    std::vector<TileChange> changes; // those tiles: as given for a set, row by row for a refresh
    TileEdit edit;    // the records changed, for undo
};

// Stores value on tiles (each a tile of the map) of map mapIndex of its
// game. Throws std::runtime_error "fertility V is not between 0 and 15" for
// a value out of range, before anything changes; any other failure (a tile
// off the map: Civ2Map's message) leaves the map as it was.
FertilityEdit setFertility(Civ2Map& map, int mapIndex, const std::vector<TileSpot>& tiles, int value);

// Rates map mapIndex of its game with model, lowering the ratings near
// cities, and stores the new rating on the tiles chosen (each a tile of the
// map; every tile when chosen is null); the others keep what they store. A
// rating is a whole-map fact (cities lower their neighbours), so a chosen
// tile gets the value a refresh of the whole map gives it. Throws the
// library's std::runtime_error ("No terrain rules for map <index> are
// defined." for a map above 3), leaving the map as it was.
FertilityEdit refreshFertility(Civ2Map& map, int mapIndex, FertilityModel model,
                               const std::vector<TileSpot>* chosen = nullptr);

// The lines a dry run of set or refresh prints for edit, one a changed tile
// in the order of edit.changes: "Map M tile X,Y: BEFORE -> AFTER".
std::string changeLines(const FertilityEdit& edit);

#endif
