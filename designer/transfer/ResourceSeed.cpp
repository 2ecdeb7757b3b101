/*
 * Previews special resources by giving a map a seed only for the length of a scan, while a scoped
 * guard restores the old seed, and stores a seed in the header and in every map of a game.
 */
#include "ResourceSeed.h"

#include "civ2gamefert.h"
#include "civ2wholemap.h"

namespace ResourceSeed {

namespace {

// Sets a map's seed for as long as it lives, then puts the old one back.
class SeedForNow {
public:
    // The old seed is restored in the destructor, so it comes back even when an accessor throws
    // during the scan.
    SeedForNow(Civ2Map& map, unsigned short seed) : map(map), saved(map.getSeed()) { map.setSeed(seed); }
    ~SeedForNow() { map.setSeed(saved); }
    SeedForNow(const SeedForNow&) = delete;
    SeedForNow& operator=(const SeedForNow&) = delete;

private:
    Civ2Map& map;
    unsigned short saved;
};

} // namespace

std::vector<Tile> resourceTiles(Civ2Map& map, unsigned short seed)
{
    const SeedForNow preview(map, seed);
    std::vector<Tile> tiles;
    Civ2WholeMap::forEachTile(map, [&](int x, int y) {
        if (Civ2GameFertility::hasSpecialResource(map, x, y))
            tiles.push_back(Tile{x, y});
    });
    return tiles;
}

void storeSeed(Civ2SavedGame& game, unsigned short seed)
{
    game.setSeed(seed);
    // Every map index from 0 to getNumMaps gets the same seed as the header.
    for (int index = 0; index < game.getNumMaps(); ++index)
        game.getMap(index)->setSeed(seed);
}

} // namespace ResourceSeed
