// Whole-map operations: the walk over every tile, the terrain-code helpers,
// and rating a whole map with the simple model.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "civ2map.h"
#include "civ2rules.h"
#include "civ2wholemap.h"
#include "fixture.h"

namespace {

using Tiles = std::vector<std::pair<int, int>>;

// Collects the pairs forEachTile hands out, in call order, so a whole walk compares against one
// list.
Tiles visited(int width, int height)
{
    Tiles tiles;
    Civ2WholeMap::forEachTile(width, height, [&](int x, int y) { tiles.emplace_back(x, y); });
    return tiles;
}

TEST(ForEachTile, VisitsEveryTileOnceRowByRow)
{
    // Only tiles with x + y even exist: for 6 x 3, row 0 holds x 0, 2, 4 and row 1 holds 1, 3, 5,
    // giving 9 tiles; width 1 leaves only (0, 0), and a zero or negative dimension gives no calls.
    const struct {
        int width;
        int height;
        Tiles expected;
    } cases[] = {
        {6, 3, {{0, 0}, {2, 0}, {4, 0}, {1, 1}, {3, 1}, {5, 1}, {0, 2}, {2, 2}, {4, 2}}},
        // An odd width: the last column holds tiles of even rows only.
        {5, 2, {{0, 0}, {2, 0}, {4, 0}, {1, 1}, {3, 1}}},
        {1, 2, {{0, 0}}},
        {0, 4, {}},
        {4, 0, {}},
        {-2, 3, {}},
        {4, -1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        EXPECT_EQ(visited(c.width, c.height), c.expected);
    }
}

TEST(ForEachTile, WalksAMapByItsOwnDimensionsAndStopsAtAThrow)
{
    Civ2Rules rules;
    Civ2Map map(10, 4, 20, false, 0, false, rules);
    Tiles tiles;
    Civ2WholeMap::forEachTile(map, [&](int x, int y) {
        map.getFertility(x, y); // every tile visited is one the map accepts
        tiles.emplace_back(x, y);
    });
    // The map overload walks exactly the tiles the width and height overload gives for 10 x 4.
    EXPECT_EQ(tiles, visited(10, 4));

    int calls = 0;
    // A throw from the callback leaves forEachTile at once: the third call throws and no fourth
    // call follows.
    EXPECT_THROW(Civ2WholeMap::forEachTile(map,
                                           [&](int, int) {
                                               if (++calls == 3)
                                                   throw std::runtime_error("stop");
                                           }),
                 std::runtime_error);
    EXPECT_EQ(calls, 3);
}

Tiles neighboursOf(const Civ2WholeMap::TileGrid& grid, int x, int y)
{
    Tiles tiles;
    grid.forEachNeighbour(x, y, [&](int nx, int ny) { tiles.emplace_back(nx, ny); });
    return tiles;
}

TEST(TileGrid, NumbersTilesRowByRowAndFindsTheEightNeighboursAcrossTheSeamOfRoundMaps)
{
    // flat and round share tile count and numbering; they differ only in whether x wraps at the
    // edges.
    const Civ2WholeMap::TileGrid flat(10, 4, false);
    const Civ2WholeMap::TileGrid round(10, 4, true);
    EXPECT_EQ(flat.tileCount(), 20u);
    EXPECT_EQ(flat.indexOf(0, 0), 0u);
    // Tiles are numbered row by row, width / 2 per row: (9, 3) is 3 * 5 + 9 / 2 = 19.
    EXPECT_EQ(flat.indexOf(9, 3), 19u);
    EXPECT_TRUE(flat.contains(9, 3));
    EXPECT_FALSE(flat.contains(8, 3));  // x + y odd
    EXPECT_FALSE(flat.contains(10, 2)); // beyond the last column
    EXPECT_FALSE(flat.contains(0, -2));
    EXPECT_EQ(Civ2WholeMap::TileGrid(0, 4, true).tileCount(), 0u);
    EXPECT_EQ(Civ2WholeMap::TileGrid(-4, 4, true).tileCount(), 0u);

    // Inside the map both shapes agree: up, then clockwise.
    const Tiles inner = {{4, 0}, {5, 1}, {6, 2}, {5, 3}, {3, 3}, {2, 2}, {3, 1}};
    // Seven neighbours, not eight: (4, 4), two rows below, lies past the 4-row map.
    EXPECT_EQ(neighboursOf(flat, 4, 2), inner);
    EXPECT_EQ(neighboursOf(round, 4, 2), inner);
    // At the first column a round map reaches the last two columns.
    EXPECT_EQ(neighboursOf(flat, 0, 2), (Tiles{{0, 0}, {1, 1}, {2, 2}, {1, 3}}));
    // Wrapping turns the left-hand neighbours (-1, 3), (-2, 2) and (-1, 1) into (9, 3), (8, 2) and
    // (9, 1); a flat map drops them.
    EXPECT_EQ(neighboursOf(round, 0, 2), (Tiles{{0, 0}, {1, 1}, {2, 2}, {1, 3}, {9, 3}, {8, 2}, {9, 1}}));
    // Up, (9, -1), is off the map; x 10 and 11 wrap to 0 and 1 on the right side.
    EXPECT_EQ(neighboursOf(round, 9, 1), (Tiles{{0, 0}, {1, 1}, {0, 2}, {9, 3}, {8, 2}, {7, 1}, {8, 0}}));
}

// Grassland with bands of hills, owned by green, and a city at (cityX, cityY).
void paintValley(Civ2Map& map, int cityX, int cityY)
{
    Civ2WholeMap::forEachTile(map, [&](int x, int y) {
        // Rows 1, 5 and 9 become hills; every other row is grassland.
        map.setTerrainType(x, y, y % 4 == 1 ? HILLS : GRASSLAND);
        map.setOwnership(x, y, Civ2Map::GREEN);
    });
    Improvements city;
    city.setCity(true);
    map.setImprovements(cityX, cityY, city);
}

TEST(RateWithSimpleModel, RatesEveryTileThenLowersNearCities)
{
    Civ2Rules rules;
    Civ2Map rated(20, 10, 100, false, 1, true, rules);
    // expected gets the same painting and then the two passes done by hand, so rated must match it
    // tile for tile.
    Civ2Map expected(20, 10, 100, false, 1, true, rules);
    paintValley(rated, 8, 4);
    paintValley(expected, 8, 4);

    Civ2WholeMap::rateWithSimpleModel(rated);
    // Every tile is rated in one walk before any tile is adjusted in a second; rateWithSimpleModel
    // has to give the same result as this order.
    Civ2WholeMap::forEachTile(expected, [&](int x, int y) { expected.calcFertility(x, y); });
    Civ2WholeMap::forEachTile(expected, [&](int x, int y) { expected.adjustFertility(x, y); });

    int lowered = 0;
    Civ2WholeMap::forEachTile(rated, [&](int x, int y) {
        EXPECT_EQ(rated.getFertility(x, y), expected.getFertility(x, y)) << x << "," << y;
        EXPECT_EQ(rated.getOwnership(x, y), Civ2Map::GREEN);
        // Counting tiles at or below this limit checks that the adjustment lowered at least one
        // rating.
        if (rated.getFertility(x, y) <= Civ2WholeMap::HIGHEST_NON_SITE_FERTILITY)
            ++lowered;
    });
    EXPECT_GT(lowered, 0);
}

TEST(RateWithSimpleModel, MapWithoutRulesFailsBeforeChangingAnything)
{
    Civ2Rules rules;
    // The error names map 4, the fifth constructor argument, for which no terrain rules exist.
    Civ2Map map(8, 4, 16, false, 4, true, rules);
    paintValley(map, 4, 2);
    // A marked tile: after the failure it still holds 9 and every other tile holds 0, so nothing
    // was rated before the rules were checked.
    map.setFertility(2, 0, 9);
    EXPECT_EQ(fixture::failureOf([&] { Civ2WholeMap::rateWithSimpleModel(map); }),
              "No terrain rules for map 4 are defined.");
    Civ2WholeMap::forEachTile(map, [&](int x, int y) {
        EXPECT_EQ(map.getFertility(x, y), x == 2 && y == 0 ? 9 : 0) << x << "," << y;
    });
}

} // namespace
