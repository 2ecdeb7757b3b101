#include "SetCommand.h"

#include <algorithm>
#include <string>

#include "FertilityMask.h"
#include "FertilitySummary.h"
#include "LoadGame.h"
#include "WriteFile.h"
#include "civ2sav.h"
#include "civ2wholemap.h"

namespace {

std::string tileName(int x, int y)
{
    return std::to_string(x) + "," + std::to_string(y);
}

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

std::vector<TileSpot> chooseTiles(const Civ2Map& map, const Options& options)
{
    for (const TileSpot& tile : options.tiles)
        checkTile(map, tile);
    for (const TileArea& area : options.areas)
        checkArea(map, area);

    TileFlags chosen(map);
    for (const TileSpot& tile : options.tiles)
        chosen.set(tile.x, tile.y);
    for (const std::string& mask : options.masks)
        forEachMaskedTile(mask, map, options.maskColour, [&](int x, int y) { chosen.set(x, y); });
    Civ2WholeMap::forEachTile(map, [&](int x, int y) {
        for (const TileArea& area : options.areas)
            if (inArea(area, x, y))
                chosen.set(x, y);
        const int terrain = map.getTerrainType(x, y) & 0x0f;
        for (int wanted : options.terrains)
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

void runSet(const Options& options, std::ostream& out)
{
    Civ2SavedGame game;
    loadGame(game, options.file);
    requireMap(game, options.file, options.mapIndex);
    Civ2Map& map = *game.getMap(options.mapIndex);
    const std::vector<TileSpot> tiles = chooseTiles(map, options);

    long changed = 0;
    for (const TileSpot& tile : tiles) {
        const int before = map.getFertility(tile.x, tile.y);
        if (before == options.value)
            continue;
        ++changed;
        if (options.dryRun)
            out << "Tile " << tileName(tile.x, tile.y) << ": " << before << " -> " << options.value << "\n";
        else
            map.setFertility(tile.x, tile.y, static_cast<unsigned char>(options.value));
    }

    out << "Map " << options.mapIndex << ": " << tiles.size() << " tiles chosen\n";
    if (options.dryRun) {
        out << changed << " tiles would change; nothing written\n";
        return;
    }
    writeGame(game, options.out);
    out << changed << " tiles changed; wrote " << options.out << "\n";
}
