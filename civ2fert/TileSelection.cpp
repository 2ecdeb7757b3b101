#include "TileSelection.h"

#include <algorithm>

#include "CommandLine.h"
#include "FertilityMask.h"
#include "FertilitySummary.h"
#include "civ2wholemap.h"

namespace {

std::string areaName(const TileArea& area)
{
    return tileName(area.x0, area.y0) + "," + tileName(area.x1, area.y1);
}

void checkTile(const Civ2Map& map, const TileSpot& tile)
{
    if ((tile.x + tile.y) % 2 != 0)
        throw UsageError("tile " + tileName(tile.x, tile.y) + " is not on the grid: x + y must be even");
    if (!holdsTile(map.getWidth(), map.getHeight(), tile.x, tile.y))
        throw UsageError("tile " + tileName(tile.x, tile.y) + " is off the map (x below " +
                         std::to_string(map.getWidth()) + ", y below " + std::to_string(map.getHeight()) + ")");
}

void checkArea(const Civ2Map& map, const TileArea& area)
{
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
    return x >= area.x0 || x <= area.x1; // across the seam
}

// One flag per tile, indexed row by row as the tiles are visited.
class TileFlags {
public:
    explicit TileFlags(const Civ2Map& map)
        : tilesPerRow((std::max(0, map.getWidth()) + 1) / 2),
          flags(static_cast<std::size_t>(tilesPerRow) * static_cast<std::size_t>(std::max(0, map.getHeight())))
    {
    }
    void set(int x, int y) { flags[index(x, y)] = true; }
    bool operator()(int x, int y) const { return flags[index(x, y)]; }

private:
    std::size_t index(int x, int y) const
    {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(tilesPerRow) + static_cast<std::size_t>(x / 2);
    }
    int tilesPerRow;
    std::vector<bool> flags;
};

} // namespace

std::string tileName(int x, int y)
{
    return std::to_string(x) + "," + std::to_string(y);
}

std::vector<TileSpot> chooseTiles(const Civ2Map& map, const TileSelection& selection)
{
    for (const TileSpot& tile : selection.tiles)
        checkTile(map, tile);
    for (const TileArea& area : selection.areas)
        checkArea(map, area);

    TileFlags chosen(map);
    for (const TileSpot& tile : selection.tiles)
        chosen.set(tile.x, tile.y);
    for (const std::string& mask : selection.masks)
        forEachMaskedTile(mask, map, selection.maskColour, [&](int x, int y) { chosen.set(x, y); });
    Civ2WholeMap::forEachTile(map, [&](int x, int y) {
        for (const TileArea& area : selection.areas)
            if (inArea(area, x, y))
                chosen.set(x, y);
        const int terrain = map.getTerrainType(x, y) & 0x0f;
        for (int wanted : selection.terrains)
            if (terrain == wanted)
                chosen.set(x, y);
    });

    std::vector<TileSpot> tiles;
    Civ2WholeMap::forEachTile(map, [&](int x, int y) {
        if (chosen(x, y))
            tiles.push_back(TileSpot{x, y});
    });
    return tiles;
}

