/*
 * Rejects map shapes that cannot be made, and supplies the integer tools every making step shares:
 * the splitmix64 mix, a generator stepping its state through it, and a key sort whose ties fall to
 * index.
 */
#include "MapGrid.h"

#include <algorithm>
#include <stdexcept>

namespace MapMaking {

void requireMakeableShape(const MapShape& shape)
{
    const long minimumSide = 4;
    const bool fits = shape.width >= minimumSide && shape.height >= minimumSide && shape.width % 2 == 0 &&
                      shape.width <= 2 * MAX_MAP_TILES && shape.height <= 2 * MAX_MAP_TILES &&
                      static_cast<long long>(shape.width) * shape.height / 2 <= MAX_MAP_TILES;
    if (!fits)
        throw std::runtime_error("Map size must be at least 4x4, with an even width, and at most 65535 tiles.");
}

std::uint64_t mixBits(std::uint64_t key)
{
    key += 0x9e3779b97f4a7c15ULL;
    key = (key ^ (key >> 30)) * 0xbf58476d1ce4e5b9ULL;
    key = (key ^ (key >> 27)) * 0x94d049bb133111ebULL;
    return key ^ (key >> 31);
}

std::uint64_t Random::next()
{
    const std::uint64_t value = mixBits(state);
    state += 0x9e3779b97f4a7c15ULL;
    return value;
}

std::uint32_t Random::below(std::uint32_t bound)
{
    // The top 32 bits are scaled by bound: 0x80000000 with bound 6 gives 3.
    return static_cast<std::uint32_t>(((next() >> 32) * static_cast<std::uint64_t>(bound)) >> 32);
}

void sortByKey(std::vector<std::size_t>& indices, const std::vector<std::int64_t>& keys)
{
    std::sort(indices.begin(), indices.end(), [&keys](std::size_t a, std::size_t b) {
        // Index breaks ties, so std::sort, which is not stable, still gives the same order
        // everywhere.
        return keys[a] != keys[b] ? keys[a] < keys[b] : a < b;
    });
}

} // namespace MapMaking
