// Walks and ratings on the maps where hostile sizes once made them run
// without end: very narrow round maps, whose rings fold into loops that never
// reach the next ring, and flat maps too narrow to hold a tile of the walk,
// which searched rings up to the far corner before giving up.
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>

#include "civ2map.h"
#include "civ2rules.h"
#include "civ2sav.h"
#include "fixture.h"

namespace {

const char* const OFF_MAP = "RingIterator went completely off map.";

// A 2 x 2 round map-only file, loaded and rated tile by tile: the walk
// around (1, 1) folds onto itself in ring 2.
TEST(HostileSizes, RatingATinyRoundMapEnds)
{
    fixture::TempDir dir;
    const std::string path = fixture::writeLayout(dir, "tiny.mp", fixture::makeLayout(fixture::MAP_ONLY, 2, 2));
    Civ2SavedGame game;
    game.load(path);
    Civ2Map& map = *game.getMap(0);
    for (const auto& tile : {std::make_pair(0, 0), std::make_pair(1, 1)}) {
        map.calcFertility(tile.first, tile.second);
        EXPECT_GE(map.getFertility(tile.first, tile.second), 8);
        map.adjustFertility(tile.first, tile.second);
    }
}

// Flat maps with no tile for the walk's parity, as tall as a file allows:
// the walk gives up at its first advance instead of searching every ring up
// to the far corner.
TEST(HostileSizes, WalksOnFlatMapsWithoutTilesGiveUpAtOnce)
{
    struct Case {
        int width;
        int x;
        int y;
    };
    const Case cases[] = {
        {1, 0, 64000},  // one column: no tile at all
        {2, 0, 64001},  // two columns: no tile of odd x + y
        {1, 8, 63136},  // centre off the map
    };
    for (const Case& c : cases) {
        Civ2Rules rules;
        Civ2Map map(c.width, 65535, (c.width / 2) * 65535 + 1, false, 0, true, rules);
        Civ2Map::RingIterator ring(c.x, c.y, map);
        const auto start = std::chrono::steady_clock::now();
        try {
            ++ring;
            ADD_FAILURE() << "width " << c.width << ": reported (" << ring.getX() << ", " << ring.getY() << ")";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), OFF_MAP);
        }
        const auto elapsed = std::chrono::steady_clock::now() - start;
        EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count(), 100) << "width " << c.width;
    }
}

} // namespace
