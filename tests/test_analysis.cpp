// The map analysis: tiles by kind and terrain, and the bodies of land and
// of water, on small maps whose bodies are known by construction.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "civ2analysis.h"
#include "civ2sav.h"
#include "civ2wholemap.h"
#include "fixture.h"

namespace {

using Civ2Analysis::Body;
using Civ2Analysis::MapAnalysis;
using fixture::FileLayout;
using fixture::Tile;

MapAnalysis analyse(const FileLayout& layout)
{
    fixture::TempDir dir;
    Civ2SavedGame game;
    fixture::loadLayout(game, dir, layout);
    return Civ2Analysis::analyseMap(*game.getMap(0));
}

std::vector<long> sizesOf(const std::vector<Body>& bodies)
{
    std::vector<long> sizes;
    for (const Body& body : bodies)
        sizes.push_back(body.tiles);
    return sizes;
}

// A ring of 8 land tiles around a one-tile lake at 10,4; one tile of land at
// 2,8; and 16,2 with 17,3, which touch only diagonally.
FileLayout ringLakeAndIslands(bool flat)
{
    return fixture::seaWithLand(fixture::MAP_ONLY, 20, 10, flat,
                                {{10, 2}, {11, 3}, {12, 4}, {11, 5}, {10, 6}, {9, 5}, {8, 4}, {9, 3},
                                 {2, 8}, {16, 2}, {17, 3}});
}

// A wall of land from top to bottom (x 9 on odd rows, 10 on even rows),
// which leaves the sea on either side joined only across the seam.
FileLayout wallOfLand(bool flat)
{
    std::vector<Tile> wall;
    for (int y = 0; y < 10; ++y)
        wall.push_back({y % 2 == 0 ? 10 : 9, y});
    return fixture::seaWithLand(fixture::MAP_ONLY, 20, 10, flat, wall);
}

// Two tiles of land, 0,4 and 19,5: neighbours only across the seam.
FileLayout landAcrossTheSeam(bool flat)
{
    return fixture::seaWithLand(fixture::MAP_ONLY, 20, 10, flat, {{0, 4}, {19, 5}});
}

// count one-tile islands four columns and four rows apart.
FileLayout islands(int count)
{
    std::vector<Tile> land;
    for (int i = 0; i < count; ++i)
        land.push_back({(i % 8) * 4, (i / 8) * 4});
    return fixture::seaWithLand(fixture::MAP_ONLY, 32, 32, true, land);
}

// The reverse: land everywhere but count one-tile lakes.
FileLayout lakes(int count)
{
    FileLayout layout = fixture::seaWithLand(fixture::MAP_ONLY, 32, 32, true, {});
    Civ2WholeMap::forEachTile(32, 32, [&](int x, int y) { fixture::setTerrainByte(layout.maps[0], 32, x, y, 0, 2); });
    for (int i = 0; i < count; ++i)
        fixture::setTerrainByte(layout.maps[0], 32, (i % 8) * 4, (i / 8) * 4, 0, 10);
    return layout;
}

struct BodyCase {
    const char* name;
    FileLayout layout;
    std::vector<long> landSizes;
    std::vector<long> waterSizes;
    bool tooManyLand;
    bool tooManyWater;
};

void PrintTo(const BodyCase& c, std::ostream* os)
{
    *os << c.name;
}

class Civ2AnalysisBodies : public ::testing::TestWithParam<BodyCase> {};

TEST_P(Civ2AnalysisBodies, AreTilesJoinedThroughTheirEightNeighbours)
{
    const BodyCase& c = GetParam();
    const MapAnalysis analysis = analyse(c.layout);
    EXPECT_EQ(sizesOf(analysis.landBodies), c.landSizes);
    EXPECT_EQ(sizesOf(analysis.waterBodies), c.waterSizes);
    EXPECT_EQ(analysis.tooManyLandBodies(), c.tooManyLand);
    EXPECT_EQ(analysis.tooManyWaterBodies(), c.tooManyWater);
}

INSTANTIATE_TEST_SUITE_P(
    Maps, Civ2AnalysisBodies,
    ::testing::Values(
        BodyCase{"RingLakeAndIslands", ringLakeAndIslands(true), {8, 2, 1}, {88, 1}, false, false},
        BodyCase{"RingLakeAndIslandsRound", ringLakeAndIslands(false), {8, 2, 1}, {88, 1}, false, false},
        BodyCase{"WallOfLandFlat", wallOfLand(true), {10}, {45, 45}, false, false},
        BodyCase{"WallOfLandRound", wallOfLand(false), {10}, {90}, false, false},
        BodyCase{"LandAcrossTheSeamFlat", landAcrossTheSeam(true), {1, 1}, {98}, false, false},
        BodyCase{"LandAcrossTheSeamRound", landAcrossTheSeam(false), {2}, {98}, false, false},
        BodyCase{"SixtyThreeIslands", islands(63), std::vector<long>(63, 1), {512 - 63}, false, false},
        BodyCase{"SixtyFourIslands", islands(64), std::vector<long>(64, 1), {512 - 64}, true, false},
        BodyCase{"SixtyFourLakes", lakes(64), {512 - 64}, std::vector<long>(64, 1), false, true}),
    [](const ::testing::TestParamInfo<BodyCase>& info) { return info.param.name; });

TEST(Civ2Analysis, CountsTilesByTerrainArableLandAndCitySitesPerBody)
{
    FileLayout layout = ringLakeAndIslands(true);
    fixture::MapBlocks& map = layout.maps[0];
    fixture::setTerrainByte(map, 20, 10, 2, 0, 2);    // grassland
    fixture::setTerrainByte(map, 20, 11, 3, 0, 0x80 | 5); // mountains with a river
    fixture::setTerrainByte(map, 20, 2, 8, 0, 13);    // a code without a rule: land
    fixture::setTerrainByte(map, 20, 0, 0, 0, 0x2A);  // ToT's flagged ocean: water
    fixture::setFertility(map, 20, 10, 2, 8);
    fixture::setFertility(map, 20, 12, 4, 15);
    fixture::setFertility(map, 20, 8, 4, 7);          // not a city site
    fixture::setFertility(map, 20, 16, 2, 9);

    const MapAnalysis analysis = analyse(layout);
    EXPECT_EQ(analysis.tiles, 100);
    EXPECT_EQ(analysis.landTiles, 11);
    EXPECT_EQ(analysis.waterTiles, 89);
    EXPECT_EQ(analysis.arableTiles, 9); // 8 plains and grassland of the ring and the pair, less the mountains
    const std::vector<long> byTerrain = {0, 8, 1, 0, 0, 1, 0, 0, 0, 0, 89, 1};
    EXPECT_EQ(std::vector<long>(analysis.tilesByTerrain.begin(), analysis.tilesByTerrain.end()), byTerrain);

    ASSERT_EQ(analysis.landBodies.size(), 3u);
    const Body& ring = analysis.landBodies[0];
    EXPECT_EQ(ring.citySites, 2);
    EXPECT_EQ(ring.firstX, 10);
    EXPECT_EQ(ring.firstY, 2);
    EXPECT_EQ(analysis.landBodies[1].citySites, 1);
    EXPECT_EQ(analysis.landBodies[1].firstX, 16);
    EXPECT_EQ(analysis.landBodies[2].citySites, 0);
    EXPECT_FALSE(analysis.tooLittleLand());
    EXPECT_FALSE(analysis.tooLittleArableLand());
}

TEST(Civ2Analysis, FlagsTooLittleLandAndTooLittleArableLand)
{
    // 9 land tiles of 100 is below a tenth; all of them tundra is no arable
    // land at all.
    FileLayout layout = fixture::seaWithLand(fixture::MAP_ONLY, 20, 10, true,
                                             {{0, 0}, {2, 0}, {4, 0}, {6, 0}, {8, 0}, {10, 0}, {12, 0}, {14, 0}, {16, 0}});
    MapAnalysis analysis = analyse(layout);
    EXPECT_TRUE(analysis.tooLittleLand());
    EXPECT_FALSE(analysis.tooLittleArableLand());
    for (int x = 0; x <= 16; x += 2)
        fixture::setTerrainByte(layout.maps[0], 20, x, 0, 0, 6);
    analysis = analyse(layout);
    EXPECT_TRUE(analysis.tooLittleArableLand());
    EXPECT_EQ(analysis.arableTiles, 0);
}

} // namespace
