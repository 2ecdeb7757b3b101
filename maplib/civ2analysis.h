// A map checked as a designer checks it before play: how much of it is land,
// water and arable land, and its bodies of land and of water (the game
// numbers each body in a tile's six-bit body counter, so it can tell at most
// 63 of each apart).
#ifndef CIV2ANALYSIS_H
#define CIV2ANALYSIS_H

#include <array>
#include <vector>

#include "civ2map.h"
#include "civ2rules.h"

namespace Civ2Analysis {

// The most bodies of land, and of water, that the game can number.
constexpr int MAX_BODIES = 63;
// Our own yardsticks for "enough": a map with less land than this share of
// its tiles, or less grassland and plains than this share of its land, leaves
// too little room for civilisations to grow.
constexpr int MIN_LAND_PERCENT = 10;
constexpr int MIN_ARABLE_PERCENT_OF_LAND = 10;

// One body: tiles joined through their eight neighbours (on a round map
// also across the seam between the last and the first column).
struct Body {
    long tiles = 0;
    long citySites = 0; // tiles storing a fertility above 7
    int firstX = 0;     // the body's first tile, row by row from the top
    int firstY = 0;
};

// What analyseMap finds on one map.
struct MapAnalysis {
    long tiles = 0;
    long landTiles = 0;
    long waterTiles = 0;
    long arableTiles = 0; // grassland and plains
    // Tiles by the terrain whose rules they take (0 to 10), then the tiles
    // whose code takes no terrain's rules.
    std::array<long, Civ2TerrainRules::NUM_TERRAIN_TYPES + 1> tilesByTerrain{};
    std::vector<Body> landBodies;  // largest first; equal sizes by first tile
    std::vector<Body> waterBodies; // likewise

    // The limits a map breaks: more bodies of land or of water than the game
    // can number, less land or arable land than the yardsticks above. The
    // body limits count every body found here, small lakes included; how
    // the game itself numbers them, and which bodies it cannot tell apart,
    // is Civ2GameBodies (civ2gamebodies.h).
    bool tooManyLandBodies() const { return landBodies.size() > static_cast<std::size_t>(MAX_BODIES); }
    bool tooManyWaterBodies() const { return waterBodies.size() > static_cast<std::size_t>(MAX_BODIES); }
    bool tooLittleLand() const { return landTiles * 100 < tiles * MIN_LAND_PERCENT; }
    bool tooLittleArableLand() const { return arableTiles * 100 < landTiles * MIN_ARABLE_PERCENT_OF_LAND; }
};

// Counts the tiles of map and finds its bodies; ocean (also ToT's flagged
// ocean codes) is water, every other code land. The bodies are those of the
// game's numbering of a drawn map (Civ2GameBodies::Numbering), the one body
// finder of the library. Reads the map only. Memory
// grows with the map's tiles, which a loaded map bounds by its 16-bit area.
// Throws "Insufficient memory." when the working tables cannot be had, and
// what the map's accessors throw ("No map loaded" for a map never loaded);
// the map is unchanged either way.
MapAnalysis analyseMap(const Civ2Map& map);

} // namespace Civ2Analysis

#endif
