// Painting a map's tiles: terrain, river, special resource shown or hidden,
// improvements added or removed, each paint one edit that undo takes back
// whole. After a terrain change the values the game derives from the
// terrain are stored anew, as the game itself would store them: the
// fertility of every tile whose game rating the change reaches
// (Civ2GameFertility), and the body counters when a tile turns from land to
// water or back (Civ2GameBodies::rewriteCounters). Improvements the new
// terrain cannot hold by the map's terrain rules are removed and reported.
#ifndef CIV2DESIGNER_PAINT_H
#define CIV2DESIGNER_PAINT_H

#include <optional>
#include <string>
#include <vector>

#include "TileEdits.h"
#include "TileSpot.h"
#include "civ2sav.h"
#include "civ2tile.h"

// The terrain codes a paint puts: 0 to LAST_TERRAIN_CODE on any map, up to
// LAST_TOT_TERRAIN_CODE on a ToT game (which uses codes 11 to 15).
constexpr int LAST_TERRAIN_CODE = OCEAN;
constexpr int LAST_TOT_TERRAIN_CODE = 15;

// The improvements a paint adds or removes; the unit and city bits are the
// game's own and never painted.
constexpr unsigned char PAINTED_IMPROVEMENTS =
    Improvements::IRRIGATION_MASK | Improvements::MINING_MASK | Improvements::ROAD_MASK |
    Improvements::RAILROAD_MASK | Improvements::FORTRESS_MASK | Improvements::POLLUTION_MASK;

// What a paint changes on every tile it is given; a field left empty (or 0)
// keeps what the tile holds.
struct PaintChange {
    std::optional<int> terrain;        // a terrain code, see canPaintTerrain
    std::optional<bool> river;         // the river flag
    std::optional<bool> resourceHidden; // the no-resource flag
    unsigned char add = 0;             // improvements (PAINTED_IMPROVEMENTS) to add
    unsigned char remove = 0;          // and to remove; removal wins over adding
    bool keepFertility = false;        // store no new fertility
    bool keepBodies = false;           // leave the body counters as they are

    // Whether any field changes a tile.
    bool changesTiles() const
    {
        return terrain.has_value() || river.has_value() || resourceHidden.has_value() || add != 0 || remove != 0;
    }
};

// Improvements a paint took off one tile because its terrain cannot hold them.
struct RemovedImprovements {
    int x = 0;
    int y = 0;
    Improvements removed;
};

// What one paint did.
struct PaintResult {
    long chosen = 0;           // tiles given
    long painted = 0;          // of them, those whose record the paint changed
    long reRated = 0;          // tiles whose stored fertility was rated anew to another value
    long bodiesRenumbered = 0; // tiles whose body counter changed
    std::vector<RemovedImprovements> removed; // in the order of the tiles given
    TileEdit edit;             // every record changed, for undo
};

// Whether a paint may put terrain code on the maps of game: 0 to
// LAST_TERRAIN_CODE, and up to LAST_TOT_TERRAIN_CODE when game is ToT.
bool canPaintTerrain(const Civ2SavedGame& game, int code);

// Why terrain code may not be painted on game, named fileName in the text:
// "terrain code N is used only by ToT games; FILE is VERSION"; empty when
// canPaintTerrain allows it. Never fails.
std::string terrainRefusal(const Civ2SavedGame& game, int code, const std::string& fileName);

// The improvements of PAINTED_IMPROVEMENTS that a tile of terrain code cannot
// hold by rules: every one on ocean, irrigation where the terrain's rule
// allows none, a mine likewise. Never fails.
unsigned char improvementsRefused(const Civ2TerrainRules& rules, int code);

// Paints tiles (each a tile of the map's grid, each given once) of map
// mapIndex of game with change: the terrain code (keeping the river and
// no-resource flags), the flags, then the improvements added and removed.
// Improvements refused (improvementsRefused) are then taken off each tile
// whose terrain code changed, and off any tile the paint added them to.
// Unless change.keepFertility, every tile within Civ2GameFertility's
// RATED_DISTANCE of a tile whose terrain byte changed stores its
// gameFertility; unless change.keepBodies, the map's body counters are
// rewritten when a tile painted turned from land to water or back.
// Throws std::runtime_error: "terrain code N cannot be painted on this
// game" (canPaintTerrain), "improvements other than irrigation, mining,
// road, railroad, fortress and pollution cannot be painted", then
// getMap's message, a tile's XYtoOffset message, or the library's (no
// terrain rules, no memory); nothing changes then.
PaintResult paint(Civ2SavedGame& game, int mapIndex, const std::vector<TileSpot>& tiles, const PaintChange& change);

#endif
