// Terrain from heights: ocean below the sea level, mountains and hills by
// local relief, glacier and tundra by temperature (latitude, height, the
// sea's nearness), the other terrains by wetness carried from the sea by
// prevailing winds and lost behind mountains, and rivers that run downhill
// from wet high ground to the sea by accumulated flow.
#ifndef DESIGNER_MAPTERRAIN_H
#define DESIGNER_MAPTERRAIN_H

#include <cstdint>
#include <vector>

#include "MapHeights.h"

namespace MapMaking {

// The knobs of the climate, as the game's world setup names them.
struct ClimateSettings {
    // The band of latitudes the map covers, in degrees, north first.
    int northLatitude = 90;
    int southLatitude = -90;
    int temperature = 1;  // 0 cool, 1 temperate, 2 warm
    int climate = 1;      // 0 arid, 1 normal, 2 wet
    int age = 1;          // 0 young (more mountains), 1 middle, 2 old
    int riverPercent = 6; // the share of land tiles with a river, 0 to 100
    // Glacier on the first and last rows when the band reaches the pole there.
    bool polarRows = true;
    std::uint64_t seed = 1; // the jitter of wetness and temperature
    // Real data that replaces the model where a designer has it: one value
    // per tile from 0 to MAX_HEIGHT, NO_DATA (or any value below 0) where
    // the model's stays, or none at all (empty values).
    // Moisture runs from 0, driest, to MAX_HEIGHT, wettest: the model's
    // wetness spread over the whole range (MOISTURE_WETNESS). Warmth runs
    // from 0, WARMTH_COLDEST degrees, to MAX_HEIGHT, WARMTH_HOTTEST degrees,
    // in a straight line: the yearly mean on the ground, height included.
    HeightField moisture;
    HeightField warmth;
};

// The model's wetness that the wettest moisture stands for.
constexpr int MOISTURE_WETNESS = 1400;
// The degrees that the lowest and the highest warmth stand for.
constexpr int WARMTH_COLDEST = -40;
constexpr int WARMTH_HOTTEST = 40;

// The latitude of the centre of row y of shape, in tenths of degrees,
// north positive, for the band settings covers. Never fails.
int rowLatitudeTenths(const MapShape& shape, const ClimateSettings& settings, int y);

// The share of a globe's surface each row of shape stands for (the
// cosine of its latitude, times 10000; at least 1 for every row), so that
// rows near the poles count less, as on a globe. Never fails.
std::vector<std::int64_t> rowSurfaceWeights(const MapShape& shape, const ClimateSettings& settings);

// A map's terrain before it becomes tile records.
struct TerrainGrid {
    MapShape shape;
    std::vector<std::uint8_t> terrain; // a terrain code per tile, 0 to 10
    std::vector<bool> river;
    // Heights along which water drains (depressions filled to their outlet),
    // and the tile each land tile drains into (NO_TILE for ocean and for
    // land that drains nowhere): a river never rises along them.
    std::vector<std::int32_t> drainageHeight;
    std::vector<std::int64_t> downstream;
};

constexpr std::int64_t NO_TILE = -1;

// An all-ocean grid of shape, without rivers. Throws as requireMakeableShape.
TerrainGrid oceanGrid(const MapShape& shape);

// The terrain of heights with isLand (one entry per tile) as land and
// seaLevel the height of the sea's surface. Throws std::runtime_error
// "Land mask does not match the heights." when the sizes differ, and
// "Moisture does not match the map size." or "Warmth does not match the
// map size." when settings' moisture or warmth is given for another shape.
TerrainGrid terrainFromHeights(const HeightField& heights, const std::vector<bool>& isLand, std::int32_t seaLevel,
                               const ClimateSettings& settings);

// Sets river on the land tiles of grid with the largest accumulated flow so
// that about riverPercent of the land holds one, following downstream (every
// river tile's downstream tile is a river or water). Tiles whose downstream is
// unknown (a grid made from a picture) get none. Never fails.
void placeRivers(TerrainGrid& grid, const std::vector<std::int32_t>& rain, int riverPercent);

} // namespace MapMaking

#endif
