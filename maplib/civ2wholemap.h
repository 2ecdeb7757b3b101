// Operations on a whole map: visiting every tile in game coordinates, a
// table index and the neighbours of every tile, the fertility values that
// matter to a whole-map view, and rating every tile with the simple
// fertility model.
#ifndef CIV2WHOLEMAP_H
#define CIV2WHOLEMAP_H

#include <algorithm>
#include <cstddef>
#include <vector>

#include "civ2map.h"

namespace Civ2WholeMap {

// Short names here for the fertility range (Civ2Map) and the terrain-code
// rule (civ2rules.h), which those headers define.
constexpr int MAX_FERTILITY = Civ2Map::MAX_FERTILITY;
constexpr int HIGHEST_NON_SITE_FERTILITY = Civ2Map::HIGHEST_NON_SITE_FERTILITY;
constexpr int MIN_RATED_FERTILITY = Civ2Map::MIN_RATED_FERTILITY;
using ::isOceanCode;
using ::NO_TERRAIN_RULE;
using ::terrainRuleRow;

// Whether a width x height map has the tile (x, y): 0 <= x < width,
// 0 <= y < height and x + y even.
inline bool holdsTile(int width, int height, int x, int y)
{
    return x >= 0 && y >= 0 && x < width && y < height && (static_cast<long long>(x) + y) % 2 == 0;
}

// Calls visit(x, y) for every tile of a width x height map in game
// coordinates, row by row from the top: (x, y) with x + y even,
// 0 <= x < width and 0 <= y < height. Visits nothing when either dimension is
// 0 or less. Whatever visit throws leaves the loop.
template <class Visit>
void forEachTile(int width, int height, Visit visit)
{
    for (int y = 0; y < height; ++y)
        for (int x = y % 2; x < width; x += 2)
            visit(x, y);
}

// The same over map's width and height: every tile visited is one that the
// map's accessors accept, as its construction checked.
template <class Visit>
void forEachTile(const Civ2Map& map, Visit visit)
{
    forEachTile(map.getWidth(), map.getHeight(), visit);
}

// The tiles of a width x height map numbered row by row from the top, one
// number per tile in game coordinates, for tables with an entry per tile;
// and each tile's eight neighbours. A table of tileCount() entries is
// bounded by a loaded map's tiles, since construction checks that every row
// lies within the map's area.
class TileGrid {
public:
    // Dimensions of 0 or less give a grid without tiles.
    TileGrid(int width, int height, bool round)
        : width(width > 0 ? width : 0), height(height > 0 ? height : 0), tilesPerRow((this->width + 1) / 2),
          round(round)
    {
    }
    // The grid of map's width, height and shape (round unless flat).
    explicit TileGrid(const Civ2Map& map) : TileGrid(map.getWidth(), map.getHeight(), !map.isFlat()) {}

    std::size_t tileCount() const
    {
        return static_cast<std::size_t>(tilesPerRow) * static_cast<std::size_t>(height);
    }
    // True for (x, y) with x + y even, 0 <= x < width and 0 <= y < height.
    bool contains(int x, int y) const { return holdsTile(width, height, x, y); }
    // The tile's number, 0 to tileCount() - 1, for a tile the grid contains;
    // unchecked.
    std::size_t indexOf(int x, int y) const
    {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(tilesPerRow) + static_cast<std::size_t>(x / 2);
    }

    // Calls visit(nx, ny) for each neighbour of a tile (x, y) of the grid: (x +- 1,
    // y +- 1), (x +- 2, y) and (x, y +- 2), x wrapping across the seam
    // between the last and the first column on a round map; neighbours off
    // the grid are skipped. Whatever visit throws leaves the loop.
    template <class Visit>
    void forEachNeighbour(int x, int y, Visit visit) const
    {
        static const int DX[8] = {0, 1, 2, 1, 0, -1, -2, -1};
        static const int DY[8] = {-2, -1, 0, 1, 2, 1, 0, -1};
        for (int direction = 0; direction < 8; ++direction) {
            int nx = x + DX[direction];
            const int ny = y + DY[direction];
            if (round && width > 0)
                nx = (nx % width + width) % width;
            if (contains(nx, ny))
                visit(nx, ny);
        }
    }

private:
    int width;
    int height;
    int tilesPerRow;
    bool round;
};

// One value per tile of a map, row by row as forEachTile visits them (the
// numbering of TileGrid). A loaded map's every tile lies below its 16-bit
// area, which bounds the table whatever the header claims.
template <class Value>
class TileTable {
public:
    explicit TileTable(const Civ2Map& map, Value initial = Value())
        : grid(map), values(grid.tileCount(), initial)
    {
    }
    // Whether (x, y) is a tile of the map (holdsTile).
    bool holds(int x, int y) const { return grid.contains(x, y); }
    // The value of tile (x, y), which the map must hold.
    typename std::vector<Value>::reference operator()(int x, int y) { return values[grid.indexOf(x, y)]; }
    typename std::vector<Value>::const_reference operator()(int x, int y) const { return values[grid.indexOf(x, y)]; }

private:
    TileGrid grid;
    std::vector<Value> values;
};

// Calls visit(x, y, distance) for the tiles of map within maxDistance of the
// centre (x, y), in the ring walk's order: the centre first, tiles off the
// map skipped, x wrapping on a round map. On a round map of odd width the
// columns do not line up across the seam: a step across it lands where x + y
// is odd, which is no tile, and is skipped like a tile off the map (as the
// neighbours of TileGrid are). The centre is not checked: a caller checks it
// first (XYtoOffset) when it may lie off the map. The walk only reads the
// map. Whatever visit throws leaves the walk.
template <class Visit>
void forEachTileWithin(const Civ2Map& map, int x, int y, int maxDistance, Visit visit)
{
    // The ring walk never writes to its map; it takes a modifiable one only
    // because its interface was made so.
    Civ2Map::RingIterator walk(x, y, const_cast<Civ2Map&>(map));
    while (walk.getDistance() <= maxDistance) {
        if (walk.getDistance() == 0 || holdsTile(map.getWidth(), map.getHeight(), walk.getX(), walk.getY()))
            visit(walk.getX(), walk.getY(), walk.getDistance());
        if (!walk.stepWithinMap())
            break;
    }
}

// Rates every tile of map with calcFertility, then lowers the ratings near
// cities with adjustFertility on every tile: what the simple model stores
// for a whole map. Of what those operations throw, only "No terrain rules
// for map <index> are defined." can reach a constructed map (a map index of
// 4 or more); it comes at the first tile, before anything has changed.
void rateWithSimpleModel(Civ2Map& map);

} // namespace Civ2WholeMap

#endif
