// civ2maps tile run in the test process: every field of a tile decoded, the
// coordinate checks (a tile off the map refused as set refuses one), and its usage errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "civ2gamebodies.h"
#include "civ2gamefert.h"
#include "civ2sav.h"
#include "fixture.h"
#include "civ2maps_run.h"

namespace {

using fixture::FileLayout;
using fixture::RunResult;

using fixture::civ2maps;

const int WIDTH = 20;
const int HEIGHT = 10;

// An MGE game whose tile 5,3 has every field set.
FileLayout everyFieldSet()
{
    FileLayout layout = fixture::makeLayout(fixture::MGE, WIDTH, HEIGHT);
    const std::uint8_t record[6] = {
        0xC2, // grassland, river (bit 7), resource hidden (bit 6)
        0x36, // city, irrigation, road, railroad
        0x67, // city radius of civilisation 3; the low five bits mean nothing
        0x45, // body counter 5, map bits 1
        0x85, // seen by the barbarians, green and purple
        0x3C, // owner 3, fertility 12
    };
    for (int i = 0; i < 6; ++i)
        fixture::setTerrainByte(layout.maps[0], WIDTH, 5, 3, i, record[i]);
    return layout;
}

// The counter the game's numbering gives tile (x, y) of map mapIndex of the
// file at path, as tile prints it; the numbering itself is the library's,
// tested on its own.
std::string gamesCounter(const std::string& path, int mapIndex, int x, int y)
{
    Civ2SavedGame game;
    game.load(path);
    const int counter = Civ2GameBodies::Numbering(*game.getMap(mapIndex)).counterAt(x, y);
    std::string text = std::to_string(counter & 0x3f);
    if ((counter >> 6) != 0)
        text += " (map bits " + std::to_string(counter >> 6) + ")";
    return text;
}

TEST(Civ2MapsTile, PrintsEveryFieldOfTheTileOneALine)
{
    fixture::TempDir dir;
    const std::string input = fixture::writeLayout(dir, "game.sav", everyFieldSet());
    // The rating itself is the library's, tested on its own; the city on the
    // tile lowers it by 8.
    Civ2SavedGame game;
    game.load(input);
    const int rating = Civ2GameFertility::rateTile(*game.getMap(0), 5, 3);
    ASSERT_GE(rating, 8);

    RunResult result = civ2maps({"tile", input, "5", "3"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, "Tile: 5,3 of map 0\n"
                          "Terrain: grassland (code 2)\n"
                          "River: yes\n"
                          "Resource hidden: yes\n"
                          "Improvements: city, irrigation, road, railroad\n"
                          "City radius: 3 (blue; a city within distance 2)\n"
                          "Body counter: 5 (map bits 1); the game's, numbered as a drawn map: " +
                              gamesCounter(input, 0, 5, 3) + "\n"
                          "Visible to: barbarians, green, purple\n"
                          "Owner: 3 (blue)\n"
                          "Stored fertility: 12\n"
                          "Special resource: no\n"
                          "Game's rating: " + std::to_string(rating) + "\n"
                          "Game's stored value: " + std::to_string(rating - 8) +
                              " (lowered by a city within distance 3)\n");
}

TEST(Civ2MapsTile, SaysWhetherTheTileHasASpecialResourceAndTheGamesRating)
{
    // Desert with the seed 0 pattern on a 16 x 8 map: (9, 5) is a site, (7, 5)
    // is not; (1, 1) is plains among desert.
    fixture::TempDir dir;
    FileLayout layout = fixture::filledMap(fixture::MGE, 16, 8, false, DESERT);
    layout.mapSeed = 0;
    fixture::setTerrainByte(layout.maps[0], 16, 1, 1, 0, PLAINS);
    const std::string open = fixture::writeLayout(dir, "open.sav", layout);
    fixture::setTerrainByte(layout.maps[0], 16, 9, 5, 0, DESERT | fixture::NO_RESOURCE_FLAG);
    const std::string hidden = fixture::writeLayout(dir, "hidden.sav", layout);

    struct Case {
        std::string file;
        std::string x;
        std::string y;
        std::string expected;
    };
    const Case cases[] = {
        {open, "9", "5", "Special resource: yes\nGame's rating: 0\nGame's stored value: 0\n"},
        {hidden, "9", "5", "Special resource: no (hidden by the no-resource flag)\n"},
        {open, "7", "5", "Special resource: no\n"},
        // Plains among desert (V 3), the oasis on (0, 0) (V 12) beside it and
        // the tiles above row 0 off the map: R = 4 x 7 + 2 x (12 + 6 x 3) +
        // 8 x 3 = 112, 7, held at 8.
        {open, "1", "1", "Game's rating: 8\nGame's stored value: 8\n"},
    };
    for (const Case& c : cases) {
        RunResult result = civ2maps({"tile", c.file, c.x, c.y});
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_NE(result.out.find(c.expected), std::string::npos) << result.out;
    }

    // Maps beyond the fourth have no terrain rules to rate by.
    const std::string fiveMaps = fixture::writeLayout(dir, "five.sav", fixture::makeLayout(fixture::TOT11, 20, 8, 5));
    RunResult result = civ2maps({"tile", fiveMaps, "0", "0", "--map", "4"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("Game's rating: not known (map 4 has no terrain rules)\n"), std::string::npos)
        << result.out;
}

TEST(Civ2MapsTile, ReadsTheChosenMapAndNamesToTsTerrainCodes)
{
    fixture::TempDir dir;
    FileLayout layout = fixture::makeLayout(fixture::TOT11, WIDTH, HEIGHT, 2);
    const std::uint8_t record[6] = {0x2A, 0, 0, 0x40, 0, 0xF0}; // ocean flagged with bit 5
    for (int i = 0; i < 6; ++i)
        fixture::setTerrainByte(layout.maps[1], WIDTH, 2, 0, i, record[i]);
    fixture::setTerrainByte(layout.maps[1], WIDTH, 4, 0, 0, 13); // a code without a rule
    const std::string input = fixture::writeLayout(dir, "game.sav", layout);

    RunResult result = civ2maps({"tile", input, "2", "0", "--map", "1"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out.substr(0, result.out.find("Owner")),
              "Tile: 2,0 of map 1\n"
              "Terrain: ocean (code 42)\n"
              "River: no\n"
              "Resource hidden: no\n"
              "Improvements: none\n"
              "City radius: 0 (barbarians; a city within distance 2)\n"
              "Body counter: 0 (map bits 1); the game's, numbered as a drawn map: " +
                  gamesCounter(input, 1, 2, 0) + "\n"
              "Visible to: nobody\n");
    EXPECT_NE(result.out.find("Owner: 15 (none)\n"), std::string::npos) << result.out;

    result = civ2maps({"tile", input, "4", "0", "--map=1"});
    EXPECT_NE(result.out.find("Terrain: no terrain rule (code 13)\n"), std::string::npos) << result.out;
}

TEST(Civ2MapsTile, PrintsTheGamesNumberOfTheTilesBodyBesideTheStoredCounter)
{
    // Sea and two islands, every counter 0: the game numbers the sea 1, the
    // islands 1 and 2 in the order of their first tiles, and on map 1 of a
    // ToT game keeps the map's index in bits 6-7.
    fixture::TempDir dir;
    FileLayout layout = fixture::seaWithLand(fixture::TOT11, WIDTH, HEIGHT, true, {{4, 4}, {10, 6}, {11, 7}});
    layout.maps.push_back(layout.maps[0]);
    const std::string input = fixture::writeLayout(dir, "game.sav", layout);
    struct Case {
        std::vector<std::string> args;
        std::string line;
    };
    for (const Case& c : {Case{{"4", "4"}, "Body counter: 0; the game's, numbered as a drawn map: 1\n"},
                          Case{{"11", "7"}, "Body counter: 0; the game's, numbered as a drawn map: 2\n"},
                          Case{{"0", "0"}, "Body counter: 0; the game's, numbered as a drawn map: 1\n"},
                          Case{{"11", "7", "--map", "1"},
                               "Body counter: 0; the game's, numbered as a drawn map: 2 (map bits 1)\n"}}) {
        std::vector<std::string> args = {"tile", input};
        args.insert(args.end(), c.args.begin(), c.args.end());
        RunResult result = civ2maps(args);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_NE(result.out.find("\n" + c.line), std::string::npos) << result.out;
    }
}

struct FailureCase {
    std::vector<std::string> coordinates;
    std::string message;
    int status;
};

// A tile off the map is refused as set --tile refuses one: status 2, with the
// usage after the message.
// The city-radius field holds 0 far from every city, which is also the
// barbarians' number: it names a civilisation only where a city reaches.
// X,Y as one operand reads the same tile as X Y.
TEST(Civ2MapsTile, NamesTheCityRadiusCivilisationOnlyWhereACityReaches)
{
    fixture::TempDir dir;
    FileLayout layout = everyFieldSet();
    // Byte 2, bits 5 to 7: the civilisation; the one city stands on 5,3.
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = y % 2; x < WIDTH; x += 2)
            if (x != 5 || y != 3)
                fixture::setTerrainByte(layout.maps[0], WIDTH, x, y, 1, 0x00);
    fixture::setTerrainByte(layout.maps[0], WIDTH, 7, 3, 2, 0x60);
    fixture::setTerrainByte(layout.maps[0], WIDTH, 6, 4, 2, 0x00);
    fixture::setTerrainByte(layout.maps[0], WIDTH, 11, 3, 2, 0x00);
    fixture::setTerrainByte(layout.maps[0], WIDTH, 15, 7, 2, 0x40);
    const std::string input = fixture::writeLayout(dir, "game.sav", layout);
    const struct {
        std::vector<std::string> tile;
        std::string line;
    } cases[] = {
        {{"7", "3"}, "City radius: 3 (blue; a city within distance 2)\n"},
        {{"6", "4"}, "City radius: 0 (barbarians; a city within distance 2)\n"},
        {{"11", "3"}, "City radius: 0 (no city within distance 2, so it names no civilisation)\n"},
        {{"15,7"}, "City radius: 2 (green, though no city is within distance 2)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<std::string> args = {"tile", input};
        args.insert(args.end(), c.tile.begin(), c.tile.end());
        const RunResult result = civ2maps(args);
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_NE(result.out.find(c.line), std::string::npos) << result.out;
    }
    EXPECT_EQ(civ2maps({"tile", input, "15,7"}).out, civ2maps({"tile", input, "15", "7"}).out);
}

TEST(Civ2MapsTile, ChecksCoordinatesAndPrintsNothingElse)
{
    fixture::TempDir dir;
    const std::string input = fixture::writeLayout(dir, "game.sav", everyFieldSet());
    const FailureCase cases[] = {
        {{"20", "0"}, "tile 20,0 is off the map (x below 20, y below 10)", 2},
        {{"-2", "0"}, "tile -2,0 is off the map (x below 20, y below 10)", 2},
        {{"0", "10"}, "tile 0,10 is off the map (x below 20, y below 10)", 2},
        {{"1", "-1"}, "tile 1,-1 is off the map (x below 20, y below 10)", 2},
        {{"41", "40"}, "tile 41,40 is off the map (x below 20, y below 10)", 2}, // off the map before x + y odd
        {{"20,0"}, "tile 20,0 is off the map (x below 20, y below 10)", 2},
        {{"3,4"}, "tile 3,4 is not on the grid: x + y must be even", 2},
        {{"3", "4"}, "tile 3,4 is not on the grid: x + y must be even", 2},
        {{"0", "0", "--map", "1"}, input + " has only map 0; there is no map 1", 2},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<std::string> args = {"tile", input};
        args.insert(args.end(), c.coordinates.begin(), c.coordinates.end());
        RunResult result = civ2maps(args);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.out, "");
        const std::string firstLine = "civ2maps: " + c.message + "\n";
        if (c.status == 2)
            EXPECT_EQ(result.err.substr(0, firstLine.size()), firstLine) << result.err;
        else
            EXPECT_EQ(result.err, firstLine);
    }
    // Coordinates are checked only once the file is read.
    RunResult result = civ2maps({"tile", dir.path("missing.sav"), "99", "99"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "civ2maps: cannot read " + dir.path("missing.sav") + ": No such file or directory\n");
}

TEST(Civ2MapsTile, UsageErrorsExitWithTwo)
{
    const std::vector<std::vector<std::string>> cases = {
        {"tile", "a.sav"},
        {"tile", "a.sav", "1"},
        {"tile", "a.sav", "1", "1", "1"},
        {"tile", "a.sav", "x", "1"},
        {"tile", "a.sav", "1", "1y"},
        {"tile", "a.sav", "", "1"},
        {"tile", "a.sav", "99999999999", "1"},
        {"tile", "a.sav", "1", "1", "--png", "p.png"},
        {"tile", "a.sav", "1,"},
        {"tile", "a.sav", ",1"},
        {"tile", "a.sav", "1,1,1"},
        {"tile", "a.sav", "1,1", "1"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args.back());
        RunResult result = civ2maps(args);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find("Usage: civ2maps"), std::string::npos) << result.err;
    }
}

} // namespace
