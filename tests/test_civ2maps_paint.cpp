// civ2maps paint, run in the test process: a substitution within an area
// written byte by byte (only the painted records and the records whose
// fertility or body counter the game derives anew differ; nothing outside
// the map), --line and --fill as selectors, the summary, the dry run, and
// the refusals, which write nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "civ2maps_run.h"
#include "civ2gamefert.h"
#include "civ2sav.h"
#include "civ2tile.h"
#include "fixture.h"

namespace {

using fixture::Bytes;
using fixture::FileLayout;
using fixture::civ2maps;
using fixture::contains;

// The map is 20 tiles wide and 10 high, so each row holds 10 tile records: a row uses only the x
// values with the same parity as y.
const int WIDTH = 20;
const int HEIGHT = 10;
const std::uint8_t GRASSLAND_CODE = 2;
const std::uint8_t FOREST_CODE = 3;
const std::uint8_t DESERT_CODE = 0;

// Grassland, forest on rows 0 to 3, and desert with a mine on 6,8.
FileLayout paintLayout()
{
    // Every tile starts as grassland. Forest then covers every on-grid tile of rows 0 to 3,
    // because x starts at y % 2 and steps by 2.
    FileLayout layout = fixture::filledMap(fixture::MGE, WIDTH, HEIGHT, false, GRASSLAND_CODE);
    for (int y = 0; y < 4; ++y)
        for (int x = y % 2; x < WIDTH; x += 2)
            fixture::setTerrainByte(layout.maps[0], WIDTH, x, y, 0, FOREST_CODE);
    fixture::setTerrainByte(layout.maps[0], WIDTH, 6, 8, 0, DESERT_CODE);
    fixture::setTerrainByte(layout.maps[0], WIDTH, 6, 8, 1, Improvements::MINING_MASK);
    // Bytes after the map let the byte comparison catch a write past the terrain block.
    layout.postMap = {1, 2, 3, 4, 5};
    return layout;
}

// The index of the first byte of map 0's terrain block in a file of layout.
std::size_t terrainStart(const FileLayout& layout)
{
    // Skips the civ-view block that sits before the terrain, at CIV_VIEW_BYTES_PER_TILE bytes per
    // record.
    return fixture::firstMapOffset(layout.version) +
           fixture::CIV_VIEW_BYTES_PER_TILE * layout.maps[0].terrain.size() / fixture::TERRAIN_BYTES_PER_TILE;
}

TEST(Paint, SubstitutesWithinAnAreaChangingOnlyTheRecordsItShould)
{
    fixture::TempDir dir;
    const FileLayout layout = paintLayout();
    const std::string input = fixture::writeLayout(dir, "in.sav", layout);
    const std::string output = dir.path("out.sav");
    const fixture::RunResult result = civ2maps(
        {"paint", input, output, "--terrain", "forest", "--area", "0,0,8,3", "--to", "Jungle", "--add", "road"});
    ASSERT_EQ(result.status, 0) << result.err;
    // 18 tiles come from forest in rows 0 to 3 with x at most 8: rows 0 and 2 hold x = 0 to 8 (5
    // each), and rows 1 and 3 hold x = 1 to 7 (4 each).
    EXPECT_TRUE(contains(result.out, "Map 0: 18 tiles chosen, 18 painted\n")) << result.out;
    EXPECT_TRUE(contains(result.out, "0 body counters renumbered\n")) << result.out;
    EXPECT_TRUE(contains(result.out, "Wrote " + output + "\n")) << result.out;

    // The expected bytes are rebuilt from the layout, which is what writeLayout wrote to the
    // input.
    const Bytes before = fixture::build(layout);
    const Bytes after = fixture::readFile(output);
    // Painting rewrites records in place, so the file keeps its size.
    ASSERT_EQ(after.size(), before.size());
    const std::size_t start = terrainStart(layout);
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (before[i] == after[i])
            continue;
        ASSERT_GE(i, start) << "byte " << i << " lies before the terrain block";
        // Each changed byte is mapped to its tile record and to a field within that record.
        const std::size_t record = (i - start) / fixture::TERRAIN_BYTES_PER_TILE;
        const std::size_t field = (i - start) % fixture::TERRAIN_BYTES_PER_TILE;
        ASSERT_LT(record, layout.maps[0].terrain.size() / fixture::TERRAIN_BYTES_PER_TILE) << "beyond the map";
        // Record to tile: y = record / 10 and x = (record % 10) * 2 + y % 2. For example, record
        // 13 gives y = 1 and x = 7.
        const int y = static_cast<int>(record / (WIDTH / 2));
        // Fields other than fertility may differ only on painted tiles. Fertility may also differ
        // up to row 6, three rows below the painted area.
        if (field != fixture::FERTILITY_BYTE)
            EXPECT_TRUE(y < 4 && static_cast<int>(record % (WIDTH / 2)) * 2 + y % 2 <= 8)
                << "record " << record << " field " << field << " is not painted";
        else
            EXPECT_LE(y, 6) << "fertility changed beyond reach, record " << record;
    }
    // A grassland tile within reach of the jungle is re-rated; one beyond is not.
    Civ2SavedGame game;
    game.load(output);
    // (8,2) is a painted forest tile, so it now carries the code the test expects for Jungle.
    EXPECT_EQ(game.getMap(0)->getTerrainType(8, 2), 9);
    // (4,6) is grassland within reach of the new jungle and is re-rated; (8,8) lies beyond that
    // reach and keeps fertility 0.
    EXPECT_NE(game.getMap(0)->getFertility(4, 6), 0);
    EXPECT_EQ(game.getMap(0)->getFertility(8, 8), 0);
}

TEST(Paint, LinesFillsAndTheSummary)
{
    fixture::TempDir dir;
    const std::string input = fixture::writeLayout(dir, "in.sav", paintLayout());
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> lines;
    };
    // The fill from 0,0 chooses the connected forest of rows 0 to 3, which is 4 rows of 10 tiles,
    // so 40 tiles.
    const std::vector<Case> cases = {
        {{"--fill", "0,0", "--to", "grassland"}, {"Map 0: 40 tiles chosen, 40 painted\n"}},
        {{"--line", "2,6,16,6", "--to", "ocean", "--keep-fertility"},
         {"Map 0: 4 tiles chosen, 4 painted\n", "Fertility kept as it was\n"}},
        {{"--line", "2,6,16,6", "--to", "ocean", "--keep-bodies"}, {"Body counters kept as they were\n"}},
        {{"--tile", "6,8", "--to", "grassland"},
         {"1 tile lost improvements their terrain cannot hold\n", "Tile 6,8: removed mining\n"}},
        {{"--tile", "6,8", "--resource", "hidden", "--dry-run"}, {"Dry run: nothing written\n"}},
    };
    for (const Case& c : cases) {
        // The case's index in the vector gives each run its own output file.
        const std::string out = dir.path("out" + std::to_string(&c - cases.data()) + ".sav");
        std::vector<std::string> args = {"paint", input, out};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const fixture::RunResult result = civ2maps(args);
        EXPECT_EQ(result.status, 0) << result.err;
        for (const std::string& line : c.lines)
            EXPECT_TRUE(contains(result.out, line)) << args[3] << ": " << result.out;
    }
}

TEST(Paint, RoundMapsOfOddWidthAreReRatedAcrossTheSeam)
{
    // Each row's last column meets the first across the seam; a fill of the
    // whole map re-rates every tile, the seam's neighbours included.
    fixture::TempDir dir;
    // Width 21 makes each row's last column meet the first column across the seam, which exercises
    // the odd-width case.
    const int oddWidth = WIDTH + 1;
    const std::string input =
        fixture::writeLayout(dir, "in.sav", fixture::filledMap(fixture::MGE, oddWidth, HEIGHT, false, GRASSLAND_CODE));
    const std::string output = dir.path("out.sav");
    const fixture::RunResult result = civ2maps({"paint", input, output, "--fill", "0,0", "--to", "plains"});
    ASSERT_EQ(result.status, 0) << result.err;
    Civ2SavedGame game;
    game.load(output);
    const Civ2Map& map = *game.getMap(0);
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = y % 2; x < oddWidth; x += 2) {
            EXPECT_EQ(map.getTerrainType(x, y), PLAINS) << x << "," << y;
            // The last tile of an even row shares its record with (1, y + 1),
            // whose rating comes last.
            if (x == oddWidth - 1 && y % 2 == 0)
                continue;
            // The fertility stored on each tile must equal the game's own rating, computed on the
            // painted map.
            EXPECT_EQ(map.getFertility(x, y), Civ2GameFertility::gameFertility(map, x, y)) << x << "," << y;
        }
}

TEST(Paint, RefusesAndWritesNothing)
{
    fixture::TempDir dir;
    const std::string input = fixture::writeLayout(dir, "in.sav", paintLayout());
    const std::string out = dir.path("out.sav");
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    const std::vector<Case> cases = {
        {{"--tile", "0,0"}, "paint needs at least one of --to, --river, --resource, --add, --remove"},
        {{"--to", "desert"}, "paint needs at least one of --tile, --area, --terrain, --mask, --line, --fill"},
        {{"--tile", "0,0", "--to", "lava"}, "unknown terrain 'lava' for --to"},
        {{"--tile", "0,0", "--to", "16"}, "--to"},
        {{"--tile", "0,0", "--to", "12"}, "terrain code 12 is used only by ToT games"},
        {{"--tile", "0,0", "--river", "yes"}, "invalid value 'yes' for --river (expected on or off)"},
        {{"--tile", "0,0", "--add", "road,mine"}, "unknown improvement 'mine' for --add"},
        {{"--tile", "0,0", "--add", "road", "--remove", "road"}, "--add and --remove name the same improvement: road"},
        {{"--line", "0,0,21,1", "--to", "desert"}, "tile 21,1 is off the map"},
        {{"--fill", "1,0", "--to", "desert"}, "tile 1,0 is not on the grid"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"paint", input, out};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // Every case reuses the same input and output, and each case must exit with status 2 and
        // report its message.
        fixture::expectRefusal(dir.root(), args, 2, c.error);
    }
}

} // namespace
