// The colours of civ2maps's pictures.
//
// Fertility style: land runs from dark purple through red and orange (0 to
// 7: no city site, usually a good tile lowered near a city) to pale yellow
// (8) and on to deep green (15); every step changes the colour enough to be
// told from its neighbours. Ocean runs from pale to deep blue.
// Terrain style: each terrain in the colour designers know from the game's
// map, rivers as a blue band.
// In both, a city is a white box with a dark border, which stands out on the
// darkest and the lightest tiles alike.
#ifndef CIV2MAPS_FERTILITYCOLOURS_H
#define CIV2MAPS_FERTILITYCOLOURS_H

#include "civ2map.h"

struct Rgb {
    unsigned char red;
    unsigned char green;
    unsigned char blue;

    bool operator==(const Rgb& other) const
    {
        return red == other.red && green == other.green && blue == other.blue;
    }
    bool operator!=(const Rgb& other) const { return !(*this == other); }
};

const Rgb CITY_FILL_COLOUR{255, 255, 255};
const Rgb CITY_BORDER_COLOUR{16, 16, 16};
const Rgb DIFFERENCE_OUTLINE_COLOUR{255, 0, 255};
const Rgb RIVER_COLOUR{64, 160, 255};
// The grid's lines and ticks.
const Rgb GRID_COLOUR{0, 0, 0};
// A tile's special resource, and a start position of a map-only file.
const Rgb RESOURCE_MARK_COLOUR{0, 255, 255};
const Rgb START_MARK_COLOUR{255, 0, 0};
// Wherever no tile lies: beside the map, in the legend strip, and in the
// empty half columns at the map's left edge (odd rows) and right edge. A
// neutral grey that no tile colour comes near.
const Rgb BACKGROUND_COLOUR{96, 96, 104};
const Rgb LEGEND_TEXT_COLOUR{255, 255, 255};

// fertility is 0 to Civ2Map::MAX_FERTILITY; higher bits are ignored.
inline Rgb landColour(int fertility)
{
    static const Rgb LAND[Civ2Map::MAX_FERTILITY + 1] = {
        {64, 24, 72},    {104, 32, 88},   {148, 40, 88},   {188, 52, 64},
        {216, 88, 48},   {236, 132, 48},  {244, 176, 72},  {248, 212, 128},
        {252, 248, 164}, {216, 236, 120}, {172, 220, 92},  {124, 200, 76},
        {76, 172, 64},   {36, 140, 60},   {16, 108, 56},   {4, 72, 44},
    };
    return LAND[fertility & Civ2Map::MAX_FERTILITY];
}

inline Rgb oceanColour(int fertility)
{
    const Rgb palest{200, 225, 250};
    const Rgb deepest{16, 48, 128};
    const int step = fertility & Civ2Map::MAX_FERTILITY;
    auto mix = [step](int from, int to) {
        return static_cast<unsigned char>(from + (to - from) * step / Civ2Map::MAX_FERTILITY);
    };
    return Rgb{mix(palest.red, deepest.red), mix(palest.green, deepest.green), mix(palest.blue, deepest.blue)};
}

// The colour of a terrain code as a tile stores it (bits 0 to 5): that of
// the terrain whose rules it takes (terrainRuleRow); a code without rules
// has a colour of its own.
inline Rgb terrainColour(int terrainCode)
{
    static const Rgb TERRAIN[Civ2TerrainRules::NUM_TERRAIN_TYPES] = {
        {232, 212, 140}, // desert
        {196, 184, 88},  // plains
        {104, 180, 64},  // grassland
        {32, 104, 40},   // forest
        {168, 136, 88},  // hills
        {120, 104, 96},  // mountains
        {172, 180, 164}, // tundra
        {244, 248, 252}, // glacier
        {96, 128, 96},   // swamp
        {20, 148, 104},  // jungle
        {32, 80, 176},   // ocean
    };
    const int row = terrainRuleRow(terrainCode);
    return row == NO_TERRAIN_RULE ? Rgb{168, 40, 40} : TERRAIN[row];
}

#endif
