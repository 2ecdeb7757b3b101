// The resource seed: which tiles a seed gives special resources (the game's
// pattern, Civ2GameFertility), and storing a seed in a game: the header's
// seed and, in ToT games, each map's own seed, which the game reads there.
#ifndef DESIGNER_RESOURCESEED_H
#define DESIGNER_RESOURCESEED_H

#include <vector>

#include "civ2sav.h"

namespace ResourceSeed {

// The highest seed a file stores (16 bits).
constexpr int MAX_SEED = 0xFFFF;

struct Tile {
    int x = 0;
    int y = 0;
};

// The tiles of map that would have a special resource under seed
// (Civ2GameFertility::hasSpecialResource with the map's seed set to seed),
// row by row from the top. map's own seed is as before on return, also
// when a failure leaves. Fails as the map's accessors.
std::vector<Tile> resourceTiles(Civ2Map& map, unsigned short seed);

// Stores seed as the header's seed and as every map's own seed (what a ToT
// game writes after each map; other files take theirs from the header).
// Throws "No map loaded." for a game without a header, changing nothing.
void storeSeed(Civ2SavedGame& game, unsigned short seed);

} // namespace ResourceSeed

#endif
