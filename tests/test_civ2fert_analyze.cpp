// civ2fert analyze run in the test process: its report on maps whose bodies are
// known by construction, and its exit statuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture.h"
#include "civ2fert_run.h"

namespace {

using fixture::FileLayout;
using fixture::RunResult;
using fixture::Tile;

using fixture::civ2fert;

// True when part occurs anywhere in text; an empty part always matches.
bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

TEST(Civ2FertAnalyze, ReportsLandWaterTerrainsAndBodiesOfARoundMap)
{
    // A ring of land around a one-tile lake, and two tiles of land joined
    // only across the seam.
    FileLayout layout = fixture::seaWithLand(fixture::MAP_ONLY, 20, 10, false,
                                             {{10, 2}, {11, 3}, {12, 4}, {11, 5}, {10, 6}, {9, 5}, {8, 4}, {9, 3},
                                              {0, 4}, {19, 5}});
    // Fertility 9 is above 7, which makes 12,4 the ring's one city site, as its row in the body
    // table shows.
    fixture::setFertility(layout.maps[0], 20, 12, 4, 9);
    // Hills take one ring tile out of the plains, leaving 9 plains, so 9 of the 10 land tiles are
    // arable.
    fixture::setTerrainByte(layout.maps[0], 20, 10, 6, 0, 4); // hills
    fixture::TempDir dir;
    const std::string input = fixture::writeLayout(dir, "world.mp", layout);

    RunResult result = civ2fert({"analyze", input});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    // The 20 x 10 game coordinates hold 100 tiles. The round map joins 0,4 and 19,5 across the
    // seam into a body of 2. The water is the sea and the lake, so there are two bodies of each.
    EXPECT_EQ(result.out, "File: " + input + "\n"
                          "Map: 0 (1 in the file), 20 x 10 (game coordinates), round, 100 tiles\n"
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
                          "Land bodies: 2\n"
                          "Water bodies: 2\n"
                          "Largest land bodies, city sites being tiles of fertility above 7:\n"
                          "  Tiles  City sites  First tile\n"
                          "      8           1  10,2\n"
                          "      2           0  0,4\n"
                          "Verdict: OK, the map breaks no limit\n");
}

TEST(Civ2FertAnalyze, WarnsOfMoreThanSixtyThreeBodiesAndStillExitsWithZero)
{
    // 64 one-tile islands four columns and four rows apart: an eighth of
    // the map is land, all of it plains.
    std::vector<Tile> land;
    // Columns and rows run from 0 to 28, four apart, so no two islands touch, even diagonally.
    for (int i = 0; i < 64; ++i)
        land.push_back({(i % 8) * 4, (i / 8) * 4});
    fixture::TempDir dir;
    const std::string input =
        fixture::writeLayout(dir, "islands.mp", fixture::seaWithLand(fixture::MAP_ONLY, 32, 32, true, land));

    RunResult result = civ2fert({"analyze", input});
    EXPECT_EQ(result.status, 0) << result.err;
    // The 64th land body draws a warning, yet the status stays 0. The body table lists only some
    // of the 64 and says how many.
    EXPECT_TRUE(contains(result.out, "\nLand bodies: 64  WARNING: more than the 63 the game can number\n"
                                     "Water bodies: 1\n"
                                     "Largest land bodies (10 of 64), "))
        << result.out;
    // Only the land-body count breaks a limit; the single water body and the all-plains land pass.
    EXPECT_TRUE(contains(result.out, "\nVerdict: breaks 1 limit: too many land bodies (64, at most 63)\n"))
        << result.out;
}

TEST(Civ2FertAnalyze, NamesEveryLimitTheMapBreaks)
{
    // One tile of tundra on a map of 100 tiles: too little land, none of it
    // arable.
    fixture::TempDir dir;
    FileLayout layout = fixture::seaWithLand(fixture::MAP_ONLY, 20, 10, true, {{4, 4}});
    // Makes the lone land tile tundra, so 1 of 100 tiles is land and none of it is arable. The
    // verdict names both limits, separated by a semicolon.
    fixture::setTerrainByte(layout.maps[0], 20, 4, 4, 0, 6);
    const std::string input = fixture::writeLayout(dir, "tiny.mp", layout);
    RunResult result = civ2fert({"analyze", input});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(contains(result.out, "\nVerdict: breaks 2 limits: too little land (1.0%, at least 10%); "
                                     "too little arable land (0.0% of the land, at least 10%)\n"))
        << result.out;
}

TEST(Civ2FertAnalyze, FailsOnlyWhenTheFileCannotBeReadAndRefusesBadCommandLines)
{
    fixture::TempDir dir;
    const std::string input = fixture::writeLayout(dir, "game.sav", fixture::makeLayout(fixture::MGE, 20, 10));
    const std::string missing = dir.path("missing.sav");
    // Status 1 for the missing file and for --map 1. Status 2 for the four malformed command
    // lines: no file, two files, --png, and a map that is not a number.
    const std::vector<std::pair<std::vector<std::string>, int>> cases = {
        {{"analyze", missing}, 1},
        {{"analyze", input, "--map", "1"}, 1},
        {{"analyze"}, 2},
        {{"analyze", input, input}, 2},
        {{"analyze", input, "--png", dir.path("p.png")}, 2},
        {{"analyze", input, "--map", "x"}, 2},
    };
    for (const auto& [args, status] : cases) {
        // Each case's last argument labels its failures; all six are different.
        SCOPED_TRACE(args.back());
        RunResult result = civ2fert(args);
        EXPECT_EQ(result.status, status);
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err, "");
    }
    // One line: the program's name, the path, and the system's text for a missing file.
    EXPECT_EQ(civ2fert({"analyze", missing}).err, "civ2fert: cannot read " + missing + ": No such file or directory\n");
}

} // namespace
