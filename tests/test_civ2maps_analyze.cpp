// civ2maps analyze run in the test process: its report on maps whose bodies are
// known by construction, and its exit statuses.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "fixture.h"
#include "civ2maps_run.h"

namespace {

using fixture::FileLayout;
using fixture::RunResult;
using fixture::Tile;

using fixture::civ2maps;
using fixture::contains;

// The map is 20 by 10 in game coordinates, and a tile exists only where x + y is even, so it holds
// 20 × 10 / 2 = 100 tiles; the round map lets 0,4 and 19,5 join across the seam into one body of
// 2.
TEST(Civ2MapsAnalyze, ReportsLandWaterTerrainsAndBodiesOfARoundMap)
{
    // A ring of land around a one-tile lake, and two tiles of land joined
    // only across the seam.
    FileLayout layout = fixture::seaWithLand(fixture::MAP_ONLY, 20, 10, false,
                                             {{10, 2}, {11, 3}, {12, 4}, {11, 5}, {10, 6}, {9, 5}, {8, 4}, {9, 3},
                                              {0, 4}, {19, 5}});
    // Tile 12,4 lies on the ring and gets fertility 9, which is above 7, so the 8-tile ring body
    // counts 1 city site and the 2-tile body counts 0.
    fixture::setFertility(layout.maps[0], 20, 12, 4, 9);
    // Turning 10,6 to hills leaves 9 plains among the 10 land tiles, so the arable share is 9 / 10
    // = 90.0%.
    fixture::setTerrainByte(layout.maps[0], 20, 10, 6, 0, 4); // hills
    fixture::TempDir dir;
    const std::string input = fixture::writeLayout(dir, "world.mp", layout);

    // The command runs in the test process, and its exit status and both output streams come back
    // in the result.
    RunResult result = civ2maps({"analyze", input});
    // Status 0 and an empty standard error show that a map breaking no limit gives no warnings at
    // all.
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    // Water is 90 tiles, but only 89 are numbered: the lake at 10,4, which the ring closes in, is
    // the one small lake and takes 63.
    EXPECT_EQ(result.out, "File: " + input + "\n"
                          "Map: 0 (1 in the file), 20 x 10 (game coordinates), round, 100 tiles\n"
                          "Editions: fits every edition (CIC, FW, MGE, ToT)\n"
                          "Land: 10 tiles (10.0%)\n"
                          "Water: 90 tiles (90.0%)\n"
                          "Terrain            Tiles\n"
                          "  desert              0\n"
                          "  plains              9\n"
                          "  grassland           0\n"
                          "  forest              0\n"
                          "  hills               1\n"
                          "  mountains           0\n"
                          "  tundra              0\n"
                          "  glacier             0\n"
                          "  swamp               0\n"
                          "  jungle              0\n"
                          "  ocean              90\n"
                          "Arable land (grassland and plains): 9 tiles (90.0% of the land)\n"
                          "Body counters: none stored (0 on every tile); the bodies below are numbered as a "
                          "drawn map\n"
                          "Land bodies: 2 numbered (10 tiles)\n"
                          "Water bodies: 1 numbered (89 tiles)\n"
                          "Small lakes (8 tiles or fewer, 63 by design): 1 lake (1 tile)\n"
                          "Bodies sharing 63: none\n"
                          "Largest land bodies, city sites being tiles of fertility above 7:\n"
                          "  Tiles  City sites  First tile\n"
                          "      8           1  10,2\n"
                          "      2           0  0,4\n"
                          "Verdict: OK, the map breaks no limit\n");
}

// The test shows that a verdict naming a broken limit does not change the exit status, which stays
// 0.
TEST(Civ2MapsAnalyze, WarnsOfBodiesSharing63WhenMoreThan62AreOpenAndStillExitsWithZero)
{
    // 64 one-tile islands four columns and four rows apart: an eighth of
    // the map is land, all of it plains. The game numbers the first 62; the
    // last two share 63.
    std::vector<Tile> land;
    // Both x and y are multiples of 4, so x + y is always even and every island lands on the grid.
    // The 32 × 32 / 2 = 512 tiles hold 64 land tiles, which leaves 448 water tiles.
    for (int i = 0; i < 64; ++i)
        land.push_back({(i % 8) * 4, (i / 8) * 4});
    fixture::TempDir dir;
    const std::string input =
        fixture::writeLayout(dir, "islands.mp", fixture::seaWithLand(fixture::MAP_ONLY, 32, 32, true, land));

    RunResult result = civ2maps({"analyze", input});
    EXPECT_EQ(result.status, 0) << result.err;
    // "City sites: not counted" shows that the islands carry no fertility.
    EXPECT_TRUE(contains(result.out, "\nLand bodies: 62 numbered (62 tiles)\n"
                                     "Water bodies: 1 numbered (448 tiles)\n"
                                     "Small lakes (8 tiles or fewer, 63 by design): 0 lakes (0 tiles)\n"
                                     "Bodies sharing 63: 2 land (2 tiles)  WARNING: more than 62 were open at "
                                     "once; the game cannot tell them apart\n"
                                     "City sites: not counted; "))
        << result.out;
    // Only the shared 63 is named: 64 / 512 = 12.5% land, all of it plains, clears both land
    // limits.
    EXPECT_TRUE(contains(result.out, "\nVerdict: breaks 1 limit: 2 land bodies share 63 (2 tiles, more than 62 "
                                     "open at once)\n"))
        << result.out;
}

// The map holds 40 × 40 / 2 = 800 tiles. Taking away 70 small lakes and the 9-tile lake leaves the
// 721 land tiles that both cases expect.
TEST(Civ2MapsAnalyze, SmallLakesBeyond62BreakNoLimitButALakeTheyLeaveNoNumberForDoes)
{
    // 70 one-tile lakes four columns and four rows apart in plains, and a
    // lake of 9 tiles in a row. Above them it takes number 1; below them it
    // begins when the small lakes hold every number (they give theirs up
    // only after the pass), so it shares 63.
    struct Case {
        // Row 2 lies above the small lakes, which fill rows 8 to 32, and row 38 lies below them.
        int largeLakeRow;
        // What the report says about the water bodies, from the numbered count to the shared line.
        std::string shared;
        // The closing verdict that the case expects.
        std::string verdict;
    };
    for (const Case& c :
         {Case{2, "\nWater bodies: 1 numbered (9 tiles)\nSmall lakes (8 tiles or fewer, 63 by design): 70 lakes "
                  "(70 tiles)\nBodies sharing 63: none\n",
               "\nVerdict: OK, the map breaks no limit\n"},
          Case{38, "\nWater bodies: 0 numbered (0 tiles)\nSmall lakes (8 tiles or fewer, 63 by design): 70 lakes "
                   "(70 tiles)\nBodies sharing 63: 1 water (9 tiles)  WARNING: ",
               "\nVerdict: breaks 1 limit: 1 water body shares 63 (9 tiles, more than 62 open at once)\n"}}) {
        // Names the failing case by the row of its large lake.
        SCOPED_TRACE(c.largeLakeRow);
        fixture::TempDir dir;
        FileLayout layout = fixture::filledMap(fixture::MAP_ONLY, 40, 40, true, 1);
        // The lakes stand at x = 0, 4, …, 36 and y = 8, 12, …, 32. Every coordinate is even, so
        // every tile is on the grid, and no two lakes touch.
        for (int i = 0; i < 70; ++i)
            fixture::setTerrainByte(layout.maps[0], 40, (i % 10) * 4, 8 + (i / 10) * 4, 0, 10);
        // x runs 10, 12, …, 26, which is 9 tiles. With an even row, every x + y is even. Nine
        // tiles is one more than the 8 that makes a lake small.
        for (int x = 10; x <= 26; x += 2)
            fixture::setTerrainByte(layout.maps[0], 40, x, c.largeLakeRow, 0, 10);
        const std::string input = fixture::writeLayout(dir, "lakes.mp", layout);

        RunResult result = civ2maps({"analyze", input});
        EXPECT_EQ(result.status, 0) << result.err;
        // The land stays one body of 721 tiles in both cases: the lakes only make holes in it.
        EXPECT_TRUE(contains(result.out, "\nLand bodies: 1 numbered (721 tiles)" + c.shared)) << result.out;
        EXPECT_TRUE(contains(result.out, c.verdict)) << result.out;
    }
}

TEST(Civ2MapsAnalyze, NamesEveryLimitTheMapBreaks)
{
    // One tile of tundra on a map of 100 tiles: too little land, none of it
    // arable.
    fixture::TempDir dir;
    // One land tile out of 100 is the 1.0% in the verdict, below the 10% floor.
    FileLayout layout = fixture::seaWithLand(fixture::MAP_ONLY, 20, 10, true, {{4, 4}});
    // The tile becomes tundra, so 0% of the land is arable, and the land fails a second limit as
    // well.
    fixture::setTerrainByte(layout.maps[0], 20, 4, 4, 0, 6);
    const std::string input = fixture::writeLayout(dir, "tiny.mp", layout);
    RunResult result = civ2maps({"analyze", input});
    // A map breaking limits still exits with 0; the breaks show only in the verdict.
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(contains(result.out, "\nVerdict: breaks 2 limits: too little land (1.0%, at least 10%); "
                                     "too little arable land (0.0% of the land, at least 10%)\n"))
        << result.out;
}

TEST(Civ2MapsAnalyze, FailsOnlyWhenTheFileCannotBeReadAndRefusesBadCommandLines)
{
    fixture::TempDir dir;
    // An MGE save of 20 by 10; `--map 1` is refused with 2 because the file holds only map 0.
    const std::string input = fixture::writeLayout(dir, "game.sav", fixture::makeLayout(fixture::MGE, 20, 10));
    const std::string missing = dir.path("missing.sav");
    // Only the missing file gives status 1. Every malformed command line, including an option that
    // analyze does not take, such as `--png`, gives 2.
    const std::vector<std::pair<std::vector<std::string>, int>> cases = {
        {{"analyze", missing}, 1},
        {{"analyze", input, "--map", "1"}, 2},
        {{"analyze"}, 2},
        {{"analyze", input, input}, 2},
        {{"analyze", input, "--png", dir.path("p.png")}, 2},
        {{"analyze", input, "--map", "x"}, 2},
    };
    for (const auto& [args, status] : cases) {
        SCOPED_TRACE(args.back());
        RunResult result = civ2maps(args);
        EXPECT_EQ(result.status, status);
        // On any failure, standard output stays empty and the message goes to standard error.
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err, "");
    }
    // The message ends with the system's text for the failed open.
    EXPECT_EQ(civ2maps({"analyze", missing}).err, "civ2maps: cannot read " + missing + ": No such file or directory\n");
}

// There are five land tiles, so five candidates. `--sites 4` cuts the fifth, 11,7 rated 9.
TEST(Civ2MapsAnalyze, SitesListsTheBestCitySitesHighestRatingFirstThenRowByRow)
{
    // Island 1 (2,2, 4,2 and 3,3) and island 2 (10,6 and 11,7) in a sea
    // numbered 1; three sites rated 12 tie and keep the order of rows and x.
    FileLayout layout =
        fixture::seaWithLand(fixture::MAP_ONLY, 20, 10, true, {{10, 6}, {2, 2}, {4, 2}, {3, 3}, {11, 7}});
    // Tile 0,0 is sea and rated 7, and it is not among the 5 candidates. The three tiles tied at
    // 12 come out as 2,2 (row 2), 3,3 (row 3), then 10,6 (row 6), although 10,6 comes first in the
    // list.
    for (const auto& [x, y, rating] :
         {std::tuple<int, int, int>{10, 6, 12}, {2, 2, 12}, {4, 2, 15}, {3, 3, 12}, {11, 7, 9}, {0, 0, 7}})
        fixture::setFertility(layout.maps[0], 20, x, y, static_cast<std::uint8_t>(rating));
    fixture::TempDir dir;
    const std::string input = fixture::writeLayout(dir, "islands.mp", layout);

    RunResult result = civ2maps({"analyze", input, "--sites", "4"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(contains(result.out, "\nBest city sites (4 of 5), highest rating first, then row by row from the "
                                     "top:\n"
                                     "  Tile     Rating  Body\n"
                                     "  4,2          15  1\n"
                                     "  2,2          12  1\n"
                                     "  3,3          12  1\n"
                                     "  10,6         12  2\n"
                                     "Verdict: "))
        << result.out;
    // The best-sites table appears only when `--sites` is given.
    EXPECT_FALSE(contains(civ2maps({"analyze", input}).out, "Best city sites"));

    // The smallest value, 0, is refused as a usage error with status 2.
    result = civ2maps({"analyze", input, "--sites", "0"});
    EXPECT_EQ(result.status, 2);
    EXPECT_TRUE(contains(result.err, "invalid value '0' for --sites (expected 1 to 65535)")) << result.err;
}

TEST(Civ2MapsAnalyze, AMapOnlyFileStoringNoFertilityCountsNoCitySitesButSaysWhy)
{
    fixture::TempDir dir;
    const std::string input = fixture::writeLayout(
        dir, "unrated.mp", fixture::seaWithLand(fixture::MAP_ONLY, 20, 10, true, {{2, 2}, {4, 2}}));
    // `--sites 3` is asked for but cannot be met, and the run still exits with 0.
    const RunResult result = civ2maps({"analyze", input, "--sites", "3"});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string noFertility = "this map-only file stores no fertility (0 on every tile)";
    EXPECT_TRUE(contains(result.out, "\nCity sites: not counted; " + noFertility)) << result.out;
    // With no fertility, the table of largest bodies drops its city-site column. Tiles 2,2 and 4,2
    // join into one body of 2.
    EXPECT_TRUE(contains(result.out, "\nLargest land bodies:\n  Tiles  First tile\n      2  2,2\n")) << result.out;
    EXPECT_TRUE(contains(result.out, "\nBest city sites: none known; " + noFertility)) << result.out;
}

} // namespace
