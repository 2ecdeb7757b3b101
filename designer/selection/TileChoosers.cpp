#include "TileChoosers.h"

#include <cstdlib>
#include <stdexcept>

#include "civ2failure.h"
#include "civ2wholemap.h"

namespace {

// Throws XYtoOffset's message unless (x, y) is a tile of the map's grid.
void requireGridTile(const Civ2Map& map, TileSpot tile)
{
    map.XYtoOffset(tile.x, tile.y);
    if (!Civ2WholeMap::holdsTile(map.getWidth(), map.getHeight(), tile.x, tile.y))
        throw Civ2Failure(Civ2Failure::Kind::TILE_OFF_MAP, "Invalid x,y coordinates: out of bounds.");
}

// The terrain a fill follows.
int fillTerrain(const Civ2Map& map, int x, int y)
{
    return map.getTerrainType(x, y) & 0x0f;
}

} // namespace

std::vector<TileSpot> tilesOnLine(const Civ2Map& map, TileSpot from, TileSpot to)
{
    requireGridTile(map, from);
    requireGridTile(map, to);
    const int width = map.getWidth();
    // A shift by an even width keeps x + y even; across the seam of an odd
    // width the columns do not line up, so such a line stays on the map.
    if (!map.isFlat() && width % 2 == 0) {
        if (to.x - from.x > width / 2)
            to.x -= width;
        else if (from.x - to.x > width / 2)
            to.x += width;
    }
    // Turned by 45 degrees (u = (x + y) / 2, v = (x - y) / 2) the diamonds
    // are the unit squares around whole (u, v): the line crosses into the
    // next square across u or v, whichever boundary it meets first, and
    // across both at once where it meets a corner.
    const long long u0 = (static_cast<long long>(from.x) + from.y) / 2;
    const long long v0 = (static_cast<long long>(from.x) - from.y) / 2;
    const long long du = (static_cast<long long>(to.x) + to.y) / 2 - u0;
    const long long dv = (static_cast<long long>(to.x) - to.y) / 2 - v0;
    const long long stepsU = std::llabs(du);
    const long long stepsV = std::llabs(dv);
    const int signU = du < 0 ? -1 : 1;
    const int signV = dv < 0 ? -1 : 1;

    std::vector<TileSpot> tiles;
    long long u = u0;
    long long v = v0;
    long long doneU = 0;
    long long doneV = 0;
    while (true) {
        int x = static_cast<int>(u + v);
        const int y = static_cast<int>(u - v);
        if (!map.isFlat() && width > 0)
            x = (x % width + width) % width;
        if (Civ2WholeMap::holdsTile(width, map.getHeight(), x, y))
            tiles.push_back(TileSpot{x, y});
        if (doneU == stepsU && doneV == stepsV)
            break;
        // The line meets the next u boundary at t = (doneU + 1/2) / stepsU,
        // the next v boundary at (doneV + 1/2) / stepsV.
        const long long order = (2 * doneU + 1) * stepsV - (2 * doneV + 1) * stepsU;
        if (order <= 0 && doneU < stepsU) {
            u += signU;
            ++doneU;
        }
        if (order >= 0 && doneV < stepsV) {
            v += signV;
            ++doneV;
        }
    }
    return tiles;
}

std::vector<TileSpot> tilesFilledFrom(const Civ2Map& map, TileSpot start)
{
    requireGridTile(map, start);
    const int terrain = fillTerrain(map, start.x, start.y);
    const Civ2WholeMap::TileGrid grid(map);
    Civ2WholeMap::TileTable<bool> reached(map, false);
    std::vector<TileSpot> waiting{start};
    reached(start.x, start.y) = true;
    while (!waiting.empty()) {
        const TileSpot tile = waiting.back();
        waiting.pop_back();
        grid.forEachNeighbour(tile.x, tile.y, [&](int x, int y) {
            if (reached(x, y) || fillTerrain(map, x, y) != terrain)
                return;
            reached(x, y) = true;
            waiting.push_back(TileSpot{x, y});
        });
    }
    std::vector<TileSpot> tiles;
    Civ2WholeMap::forEachTile(map, [&](int x, int y) {
        if (reached(x, y))
            tiles.push_back(TileSpot{x, y});
    });
    return tiles;
}
