// A picture turned into terrain: each colour maps to a terrain (or marks a
// river) through a colour table, the nearest entry winning; a tile takes the
// terrain most of its pixels show. The default table holds the terrain
// style's own colours, so a picture that show drew in that style turns back
// into the same terrain.
#ifndef DESIGNER_MAPPICTURE_H
#define DESIGNER_MAPPICTURE_H

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "MapHeights.h"
#include "MapTerrain.h"
#include "civ2rules.h"

namespace MapMaking {

// What a table entry stands for beside the terrain codes 0 to 10.
constexpr int RIVER_ENTRY = Civ2TerrainRules::NUM_TERRAIN_TYPES;
// A pixel farther than this (the square of the distance in RGB) from every
// entry is reported as unmatched, though it still takes the nearest entry.
constexpr int FAR_COLOUR_SQUARED = 3 * 40 * 40;
// At most this many unmatched colours are listed; all are counted.
constexpr std::size_t MAX_LISTED_COLOURS = 16;

struct ColourEntry {
    std::uint32_t rgb = 0; // 0xRRGGBB
    int meaning = OCEAN;   // a terrain code 0 to 10, or RIVER_ENTRY
};
using ColourTable = std::vector<ColourEntry>;

// The terrain style's colours, one per terrain code, and the river band's
// colour as RIVER_ENTRY. Never fails (but "Insufficient memory." as any
// allocation).
ColourTable defaultColourTable();

// Reads a table, one "#RRGGBB name" a line (blank lines and lines starting
// with ';' skipped): name is "river" or a name terrainByName turns into a
// code 0 to 10 (any other value: not a terrain). Throws std::runtime_error
// "Colour table line N: expected #RRGGBB and a terrain name." or "Colour
// table line N: unknown terrain NAME.", or "Colour table is empty."
ColourTable parseColourTable(const std::string& text, const std::function<int(const std::string&)>& terrainByName);

struct UnmatchedColour {
    std::uint32_t rgb = 0;
    long pixels = 0;
};

// Votes of a picture's pixels, handed over one RGB row at a time from the
// top, for each tile's terrain (PictureLayout). Memory follows the map's
// tiles and the picture's width.
class TerrainPictureAccumulator {
public:
    // Throws as PictureLayout, or "Colour table is empty."
    TerrainPictureAccumulator(const MapShape& shape, long pictureWidth, long pictureHeight, ColourTable table);
    // Takes the next row: 3 x pictureWidth bytes, red, green, blue. Throws
    // "Picture has more rows than its height." after the last row.
    void addRow(const std::uint8_t* rgb);
    // The terrain each tile's pixels show most (ties to the lower code), a
    // river where any pixel shows the river colour; a tile whose pixels all
    // show the river is grassland. Throws "Picture ended before its last
    // row." when rows are missing.
    TerrainGrid finish() const;
    // Pixels far from every entry, and up to MAX_LISTED_COLOURS of their
    // colours, most pixels first.
    long unmatchedPixels() const { return farPixels; }
    std::vector<UnmatchedColour> unmatchedColours() const;

private:
    int nearest(std::uint32_t rgb);

    MapShape shape;
    PictureLayout layout;
    ColourTable table;
    long rowsTaken = 0;
    std::vector<std::array<std::uint32_t, RIVER_ENTRY + 1>> votes;
    std::vector<std::uint8_t> centreMeaning;
    std::uint32_t lastRgb = 0xffffffff;
    int lastMeaning = 0;
    long farPixels = 0;
    std::vector<UnmatchedColour> farColours;
};

} // namespace MapMaking

#endif
