/*
 * Turns a TileSelection into the list of tiles that set works on, and supplies the tile naming and
 * off-map check that messages share. chooseTiles first validates every tile and area, so a bad
 * selector fails before any mask is read. It then marks chosen tiles in a whole-map table of
 * flags, which merges overlapping selectors. A final walk over the map lists the marked tiles in
 * forEachTile's order.
 */
#include "TileSelection.h"

#include <algorithm>
#include <stdexcept>

#include "CommandLine.h"
#include "FertilitySummary.h"
#include "civ2wholemap.h"

namespace {

std::string areaName(const TileArea& area)
{
    return tileName(area.x0, area.y0) + "," + tileName(area.x1, area.y1);
}

void checkTile(const Civ2Map& map, const TileSpot& tile)
{
    // Parity is tested before bounds, so an odd tile is refused as off the grid even when it is
    // also off the map.
    if ((tile.x + tile.y) % 2 != 0)
        throw UsageError("tile " + tileName(tile.x, tile.y) + " is not on the grid: x + y must be even");
    requireOnMap(map, tile.x, tile.y);
}

void checkArea(const Civ2Map& map, const TileArea& area)
{
    // Only upper bounds are tested here; x0 and x1 are each checked against the width because
    // either may be the larger.
    if (area.x0 >= map.getWidth() || area.x1 >= map.getWidth() || area.y1 >= map.getHeight())
        throw UsageError("area " + areaName(area) + " is off the map (x below " + std::to_string(map.getWidth()) +
                         ", y below " + std::to_string(map.getHeight()) + ")");
    if (area.x0 > area.x1 && map.isFlat())
        throw UsageError("area " + areaName(area) + " has X0 > X1, which wraps across the seam of a round map, "
                                                    "but this map is flat");
}

bool inArea(const TileArea& area, int x, int y)
{
    if (y < area.y0 || y > area.y1)
        return false;
    if (area.x0 <= area.x1)
        return x >= area.x0 && x <= area.x1;
    // With x0 = 70 and x1 = 3 on a map 80 wide, x from 70 to 79 and x from 0 to 3 match.
    return x >= area.x0 || x <= area.x1; // across the seam
}

} // namespace

std::string tileName(int x, int y)
{
    return std::to_string(x) + "," + std::to_string(y);
}

void requireOnMap(const Civ2Map& map, int x, int y)
{
    if (x >= 0 && y >= 0 && x < map.getWidth() && y < map.getHeight())
        return;
    throw UsageError("tile " + tileName(x, y) + " is off the map (x below " + std::to_string(map.getWidth()) +
                     ", y below " + std::to_string(map.getHeight()) + ")");
}

std::vector<TileSpot> chooseTiles(const Civ2Map& map, const TileSelection& selection, const MaskReader& readMask)
{
    // This is checked first, so a mask without a reader fails before any tile is validated or
    // marked.
    if (!selection.masks.empty() && !readMask)
        throw std::runtime_error("masks cannot be read here");
    for (const TileSpot& tile : selection.tiles)
        checkTile(map, tile);
    for (const TileArea& area : selection.areas)
        checkArea(map, area);

    Civ2WholeMap::TileTable<bool> chosen(map, false);
    for (const TileSpot& tile : selection.tiles)
        chosen(tile.x, tile.y) = true;
    for (const std::string& mask : selection.masks)
        readMask(mask, map, selection.maskColour, [&](int x, int y) { chosen(x, y) = true; });
    Civ2WholeMap::forEachTile(map, [&](int x, int y) {
        for (const TileArea& area : selection.areas)
            if (inArea(area, x, y))
                chosen(x, y) = true;
        // Tiles are compared by terrainRuleRow of their code, not by the raw code.
        const int terrain = Civ2WholeMap::terrainRuleRow(map.getTerrainType(x, y));
        for (int wanted : selection.terrains)
            if (terrain == wanted)
                chosen(x, y) = true;
    });

    std::vector<TileSpot> tiles;
    // A second pass lists each marked tile once, however many selectors chose it.
    Civ2WholeMap::forEachTile(map, [&](int x, int y) {
        if (chosen(x, y))
            tiles.push_back(TileSpot{x, y});
    });
    return tiles;
}

