// The tile grid that map making works on: one value per tile of a map, in
// the order Civ2WholeMap::TileGrid numbers them (row by row from the top),
// and the seeded random numbers every step draws from. Everything is integer
// arithmetic, so the same input gives the same bytes on every platform.
#ifndef DESIGNER_MAPGRID_H
#define DESIGNER_MAPGRID_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "civ2wholemap.h"

namespace MapMaking {

// The largest number of tiles a map holds: its area is a 16-bit field.
constexpr long MAX_MAP_TILES = 65535;

// The shape of a map being made: width in game coordinates (two per tile),
// height in rows, round (x wraps) or flat.
struct MapShape {
    int width = 0;
    int height = 0;
    bool round = true;

    int tilesPerRow() const { return width / 2; }
    std::size_t tileCount() const { return static_cast<std::size_t>(tilesPerRow()) * static_cast<std::size_t>(height); }
    Civ2WholeMap::TileGrid grid() const { return Civ2WholeMap::TileGrid(width, height, round); }
    // The tile's number in row order; (x, y) must be a tile of the map.
    std::size_t indexOf(int x, int y) const { return static_cast<std::size_t>(y) * tilesPerRow() + x / 2; }
    // The game coordinates of tile number index.
    int xOf(std::size_t index) const { return static_cast<int>(index % tilesPerRow()) * 2 + rowOf(index) % 2; }
    int rowOf(std::size_t index) const { return static_cast<int>(index / tilesPerRow()); }
};

// Throws std::runtime_error "Map size must be at least 4x4, with an even
// width, and at most 65535 tiles." unless width is even, both are at least
// 4 and width * height / 2 is at most MAX_MAP_TILES. Changes nothing.
void requireMakeableShape(const MapShape& shape);

// One value per tile of a shape.
template <class Value>
struct TileField {
    MapShape shape;
    std::vector<Value> values;

    TileField() = default;
    TileField(const MapShape& shape, Value initial) : shape(shape), values(shape.tileCount(), initial) {}
    Value& at(int x, int y) { return values[shape.indexOf(x, y)]; }
    const Value& at(int x, int y) const { return values[shape.indexOf(x, y)]; }
};

// A fixed pseudo-random generator (splitmix64): the same seed gives the same
// numbers everywhere. Never fails.
class Random {
public:
    explicit Random(std::uint64_t seed) : state(seed) {}
    std::uint64_t next();
    // A number from 0 to bound - 1 (bound 1 or more), by multiply-shift.
    std::uint32_t below(std::uint32_t bound);

private:
    std::uint64_t state;
};

// A hash of key mixed by the splitmix64 finaliser: the value noise's lattice
// and per-tile jitter draw from it so that no state is carried between tiles.
std::uint64_t mixBits(std::uint64_t key);

// The index of every tile (x, y) of shape for which keep(x, y) holds, ordered
// by key(index) from lowest to highest, equal keys by index: a total order,
// so selections by rank are exact and the same everywhere.
template <class Keep, class Key>
std::vector<std::size_t> tilesRanked(const MapShape& shape, Keep keep, Key key);

// Sorts indices by (key(index), index) in place; linearithmic.
void sortByKey(std::vector<std::size_t>& indices, const std::vector<std::int64_t>& keys);

template <class Keep, class Key>
std::vector<std::size_t> tilesRanked(const MapShape& shape, Keep keep, Key key)
{
    std::vector<std::size_t> indices;
    std::vector<std::int64_t> keys(shape.tileCount(), 0);
    for (std::size_t index = 0; index < shape.tileCount(); ++index) {
        if (!keep(index))
            continue;
        keys[index] = key(index);
        indices.push_back(index);
    }
    sortByKey(indices, keys);
    return indices;
}

} // namespace MapMaking

#endif
