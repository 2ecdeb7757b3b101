// civ2maps refresh, run in the test process: the file it writes checked
// tile by tile against the library's own rating, and nothing else changed.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "civ2maps_run.h"
#include "civ2gamefert.h"
#include "civ2map.h"
#include "civ2sav.h"
#include "civ2wholemap.h"
#include "fixture.h"

namespace {

using fixture::Bytes;
using fixture::FileLayout;
using fixture::MapBlocks;
using fixture::RunResult;
using fixture::civ2maps;
using fixture::listDirectory;
using fixture::contains;
using Civ2WholeMap::forEachTile;


// The file the library's rating gives: loads a copy of path, rates the
// chosen maps with the game's rule (or, with simpleModel, rates every tile
// with calcFertility, then adjusts every tile), and puts the results into
// layout, so that nothing else can differ.
FileLayout expectedRefresh(const std::string& path, FileLayout layout, const std::vector<int>& mapIndexes,
                           bool simpleModel = false)
{
    // The library reads the file just as civ2maps will, while the layout taken by value is the
    // copy that gets edited and returned.
    Civ2SavedGame game;
    game.load(path, fixture::loadOptionsFor(layout.version));
    const int width = layout.xDim;
    const int height = layout.yDim;
    for (int index : mapIndexes) {
        Civ2Map& map = *game.getMap(index);
        // The simple model makes two passes over the whole map: every tile gets calcFertility
        // before any tile gets adjustFertility, so the two calls are never interleaved tile by
        // tile.
        if (simpleModel) {
            forEachTile(width, height, [&](int x, int y) { map.calcFertility(x, y); });
            forEachTile(width, height, [&](int x, int y) { map.adjustFertility(x, y); });
        } else {
            Civ2GameFertility::rateMap(map);
        }
        // Each rated value is written back into the copy of the layout. Because of at(), an index
        // beyond the layout's maps throws instead of writing out of range.
        forEachTile(width, height, [&](int x, int y) {
            fixture::setFertility(layout.maps.at(static_cast<std::size_t>(index)), width, x, y, map.getFertility(x, y));
        });
    }
    // The returned layout differs from the input only in the fertility of the chosen maps.
    // Comparing with build(expected) therefore also checks every other byte of the file.
    return layout;
}

// Counts the tiles, over every map, whose fertility differs between the two layouts. This is the
// number the refresh must report.
long changedTiles(const FileLayout& before, const FileLayout& after)
{
    long changed = 0;
    for (std::size_t m = 0; m < before.maps.size(); ++m)
        forEachTile(before.xDim, before.yDim, [&](int x, int y) {
            if (fixture::fertilityOf(before.maps[m], before.xDim, x, y) !=
                fixture::fertilityOf(after.maps[m], after.xDim, x, y))
                ++changed;
        });
    return changed;
}

FileLayout withBytesAfterMap(FileLayout layout)
{
    // Seven bytes after the map. The map-only case refreshes in place and must carry them through
    // unchanged.
    layout.trailing = {1, 2, 3, 4, 5, 6, 7};
    return layout;
}

FileLayout withTransporters(FileLayout layout)
{
    // A transporter count of 3 makes that part of the file non-empty, so the byte comparison
    // covers it too.
    layout.transporters = 3;
    return layout;
}

struct RefreshCase {
    const char* name;
    FileLayout layout;
    std::string inputName;
    // These options are appended after OUT, for example {"--map", "1"}.
    std::vector<std::string> mapOption; // empty: every map
    // The map indexes that expectedRefresh rates. They must match what mapOption selects, for
    // example {1} for "--map 1".
    std::vector<int> refreshedMaps;
    // When true, OUT is the input path itself.
    bool inPlace;
    bool simpleModel = false; // the case asks for --model simple
};

// Test listings show a case by its name rather than by its bytes.
void PrintTo(const RefreshCase& c, std::ostream* os)
{
    *os << c.name;
}

class Civ2MapsRefresh : public ::testing::TestWithParam<RefreshCase> {};

TEST_P(Civ2MapsRefresh, WritesExactlyTheLibrarysRatingAndNothingElse)
{
    const RefreshCase& c = GetParam();
    fixture::TempDir dir;
    const std::string input = fixture::writeLayout(dir, c.inputName, c.layout);
    const Bytes original = fixture::readFile(input);
    // A separate OUT is named "refreshed-" plus the input name, in the same directory.
    const std::string out = c.inPlace ? input : dir.path("refreshed-" + c.inputName);
    // The expected file is computed before civ2maps runs, because an in-place case overwrites the
    // input that expectedRefresh loads.
    const FileLayout expected = expectedRefresh(input, c.layout, c.refreshedMaps, c.simpleModel);
    // If the fixture already held the refreshed values, a refresh that wrote nothing would still
    // pass.
    ASSERT_GT(changedTiles(c.layout, expected), 0) << "the fixture must have values to refresh";

    std::vector<std::string> args = {"refresh", input, out};
    args.insert(args.end(), c.mapOption.begin(), c.mapOption.end());
    RunResult result = civ2maps(args);

    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(fixture::readFile(out), fixture::build(expected));
    // Only with a separate OUT must the input stay byte-identical.
    if (!c.inPlace) {
        EXPECT_EQ(fixture::readFile(input), original);
    }
    // Nothing but the input and the output is left in the directory.
    std::vector<std::string> files = {std::filesystem::path(input).filename().string(),
                                      std::filesystem::path(out).filename().string()};
    // In place, the two names are the same. unique drops only adjacent repeats, so sorting comes
    // first.
    std::sort(files.begin(), files.end());
    files.erase(std::unique(files.begin(), files.end()), files.end());
    EXPECT_EQ(listDirectory(dir.root()), files);

    // The reported count is the number of changed tiles summed over all maps, followed by the
    // output path.
    EXPECT_TRUE(contains(result.out, std::to_string(changedTiles(c.layout, expected)) + " tiles changed; wrote " + out))
        << result.out;
}

INSTANTIATE_TEST_SUITE_P(
    Files, Civ2MapsRefresh,
    ::testing::Values(
        RefreshCase{"EveryMapOfAToTGame", withTransporters(fixture::makeLayout(fixture::TOT11, 20, 8, 3)), "game.sav",
                    {}, {0, 1, 2}, false},
        RefreshCase{"OneMapOfAToTGame", fixture::makeLayout(fixture::TOT10, 20, 8, 2), "game.sav", {"--map", "1"},
                    {1}, false},
        RefreshCase{"EveryMapOfAVersion51Game", withTransporters(fixture::makeLayout(fixture::TOT11_V51, 20, 8, 2)),
                    "game.sav", {}, {0, 1}, false},
        RefreshCase{"SecondMapOfAVersion51GameInPlace",
                    withTransporters(fixture::makeLayout(fixture::TOT11_V51, 20, 8, 2)), "game.sav", {"--map", "1"},
                    {1}, true},
        RefreshCase{"CicGame", fixture::makeLayout(fixture::CIC, 24, 10), "game.sav", {}, {0}, false},
        RefreshCase{"GameModelAskedForOnAToTGame", fixture::makeLayout(fixture::TOT11, 20, 8, 2), "game.sav",
                    {"--model", "game"}, {0, 1}, false},
        RefreshCase{"SimpleModelOnAnMgeGame", fixture::makeLayout(fixture::MGE, 20, 10), "game.sav",
                    {"--model=simple"}, {0}, false, true},
        RefreshCase{"SimpleModelOnOneMapOfAToTGameInPlace", fixture::makeLayout(fixture::TOT10, 20, 8, 2), "game.sav",
                    {"--map", "1", "--model", "simple"}, {1}, true, true},
        RefreshCase{"MgeScenarioInPlace", fixture::makeLayout(fixture::MGE, 20, 10), "scenario.scn", {"--map=0"}, {0},
                    true},
        RefreshCase{"MapOnlyFileInPlaceKeepsBytesAfterTheMap",
                    withBytesAfterMap(fixture::makeLayout(fixture::MAP_ONLY, 30, 12)), "world.mp", {}, {0}, true}),
    [](const ::testing::TestParamInfo<RefreshCase>& info) { return info.param.name; });

TEST(Civ2MapsRefresh, BodiesAlsoRewritesTheCountersOfTheMapsRefreshedAndNothingElse)
{
    // Two maps of sea and two islands, every counter 0. The game numbers the
    // sea 1 and the islands 1 and 2 in the order of their first tiles, and
    // keeps the map's index in bits 6-7.
    FileLayout layout = fixture::seaWithLand(fixture::TOT11, 20, 10, true, {{4, 4}, {10, 6}, {11, 7}});
    // A second, identical copy of the first map, so the game has two maps.
    layout.maps.push_back(layout.maps[0]);
    // The second island is numbered 2; the sea and the first island 1.
    auto gamesNumber = [](int x, int y) { return (x == 10 && y == 6) || (x == 11 && y == 7) ? 2 : 1; };
    struct Case {
        std::vector<std::string> options;
        std::vector<int> refreshedMaps;
    };
    // With --bodies alone both maps are refreshed; with --map 1 only map 1 is.
    for (const Case& c : {Case{{"--bodies"}, {0, 1}}, Case{{"--map", "1", "--bodies"}, {1}}}) {
        // The option count, 1 or 3, tells the two cases apart in failure output.
        SCOPED_TRACE(c.options.size());
        fixture::TempDir dir;
        const std::string input = fixture::writeLayout(dir, "game.sav", layout);
        const std::string out = dir.path("out.sav");
        // Fertility comes from the library's rating. Terrain byte 3 of each refreshed map is then
        // replaced by the body counter.
        FileLayout expected = expectedRefresh(input, layout, c.refreshedMaps);
        for (int index : c.refreshedMaps)
            forEachTile(20, 10, [&](int x, int y) {
                // Map index in the top two bits, number in the low bits. For example, map 1 at
                // tile 10,6 gives 1<<6|2 = 66, and map 0's sea gives 0|1 = 1.
                fixture::setTerrainByte(expected.maps.at(static_cast<std::size_t>(index)), 20, x, y, 3,
                                        static_cast<std::uint8_t>(index << 6 | gamesNumber(x, y)));
            });

        std::vector<std::string> args = {"refresh", input, out};
        args.insert(args.end(), c.options.begin(), c.options.end());
        RunResult result = civ2maps(args);
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(fixture::readFile(out), fixture::build(expected));
        // Every counter starts at 0 and every new value is at least 1, so all 100 counters of each
        // refreshed map change.
        for (int index : c.refreshedMaps)
            EXPECT_TRUE(contains(result.out, "Map " + std::to_string(index) +
                                                 ": 100 of 100 body counters changed (numbered as a drawn map)\n"))
                << result.out;
        // Map 0's line must appear only when both maps are refreshed, and be absent with --map 1.
        EXPECT_EQ(contains(result.out, "Map 0: 100 of 100 body counters"), c.refreshedMaps.size() == 2) << result.out;
    }
}

// With WHERE only the chosen tiles get their new value, the one a whole
// refresh gives them (cities still lower what lies near them); a dry run
// lists exactly those changes and writes nothing.
TEST(Civ2MapsRefresh, WithWhereRefreshesOnlyTheChosenTilesAndADryRunListsThem)
{
    fixture::TempDir dir;
    const FileLayout layout = fixture::makeLayout(fixture::TOT11, 20, 8, 2);
    const std::string input = fixture::writeLayout(dir, "game.sav", layout);
    const Bytes original = fixture::readFile(input);
    const FileLayout whole = expectedRefresh(input, layout, {0, 1});
    // Terrain code compared against the low four bits of a tile's first terrain byte.
    const int grassland = 2;

    // Grassland inside either area, on both maps.
    FileLayout expected = layout;
    std::string listing;
    long changed = 0;
    // The expected file and listing keep only tiles that lie in either area, are grassland, and
    // get a new value.
    for (std::size_t m = 0; m < layout.maps.size(); ++m)
        forEachTile(20, 8, [&](int x, int y) {
            // The areas are 0,0,9,3 and 16,5,19,7, both inclusive. On a 20 by 8 map, x 19 and y 7
            // are the last column and row, so x >= 16 && y >= 5 covers the second area exactly.
            const bool inAreas = (x <= 9 && y <= 3) || (x >= 16 && y >= 5);
            // Each tile's terrain record is six bytes; the terrain type sits in the low nibble of
            // its first byte.
            const int terrain = layout.maps[m].terrain.at(6 * fixture::tileOffset(20, x, y)) & 0x0f;
            const int before = fixture::fertilityOf(layout.maps[m], 20, x, y);
            const int after = fixture::fertilityOf(whole.maps[m], 20, x, y);
            // Tiles whose value would not change are neither listed nor counted.
            if (!inAreas || terrain != grassland || before == after)
                return;
            fixture::setFertility(expected.maps[m], 20, x, y, static_cast<std::uint8_t>(after));
            // One line per tile, in forEachTile order, map by map. The program must list them in
            // this same order.
            listing += "Map " + std::to_string(m) + " tile " + std::to_string(x) + "," + std::to_string(y) + ": " +
                       std::to_string(before) + " -> " + std::to_string(after) + "\n";
            ++changed;
        });
    ASSERT_GT(changed, 0) << "the fixture must have chosen tiles to refresh";
    // If WHERE chose every tile that changes, the test could not tell WHERE apart from a whole
    // refresh.
    ASSERT_GT(changedTiles(layout, whole), changed) << "and tiles left out";
    // The two areas add up, and --terrain narrows them. This is the combination the expected set
    // above encodes.
    const std::vector<std::string> where = {"--area", "0,0,9,3", "--terrain", "grassland", "--area", "16,5,19,7"};

    // A dry run writes nothing, whether OUT is left out, new or FILE itself.
    const std::string out = dir.path("out.sav");
    std::vector<std::string> args;
    RunResult result;
    // OUT omitted, OUT a new path, and OUT equal to FILE.
    for (const std::vector<std::string>& outArgs : {std::vector<std::string>{}, {out}, {input}}) {
        SCOPED_TRACE(outArgs.empty() ? "no OUT" : outArgs[0]);
        args = {"refresh", input};
        args.insert(args.end(), outArgs.begin(), outArgs.end());
        args.push_back("--dry-run");
        args.insert(args.end(), where.begin(), where.end());
        result = civ2maps(args);
        ASSERT_EQ(result.status, 0) << result.err;
        // The listing must open the output exactly; the summary line follows it.
        EXPECT_EQ(result.out.substr(0, listing.size()), listing);
        EXPECT_TRUE(contains(result.out, std::to_string(changed) + " tiles would change; nothing written\n"))
            << result.out;
        EXPECT_EQ(fixture::readFile(input), original);
        // Only game.sav remains: no out.sav and no temporary file.
        EXPECT_EQ(listDirectory(dir.root()), std::vector<std::string>{"game.sav"});
    }

    // The same WHERE without --dry-run writes exactly the listed changes.
    args = {"refresh", input, out};
    args.insert(args.end(), where.begin(), where.end());
    result = civ2maps(args);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(fixture::readFile(out), fixture::build(expected));
    EXPECT_TRUE(contains(result.out, std::to_string(changed) + " tiles changed; wrote " + out)) << result.out;

    // A WHERE that chooses nothing writes nothing.
    fixture::expectRefusal(dir.root(), {"refresh", input, dir.path("none.sav"), "--tile", "0,0", "--area", "4,4,9,7"}, 1,
                           "WHERE chose no tile of map 0");
}

TEST(Civ2MapsRefresh, ThroughASymbolicLinkReplacesTheFileItPointsTo)
{
#ifdef _WIN32
    GTEST_SKIP() << "needs symbolic links";
#else
    fixture::TempDir dir;
    const FileLayout layout = fixture::makeLayout(fixture::MGE, 20, 10);
    const std::string real = fixture::writeLayout(dir, "real.sav", layout);
    const std::string link = dir.path("link.sav");
    // The link points at real.sav. civ2maps is given only the link.
    std::filesystem::create_symlink(real, link);
    // The expected file is computed before the run, since the run replaces real.sav.
    const Bytes expected = fixture::build(expectedRefresh(real, layout, {0}));

    RunResult result = civ2maps({"refresh", link, link});
    ASSERT_EQ(result.status, 0) << result.err;
    // The link must survive as a link. Replacing the link itself with a new regular file would
    // fail here and leave real.sav unchanged.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(fixture::readFile(real), expected);
    // No temporary file is left beside the two names.
    EXPECT_EQ(listDirectory(dir.root()), (std::vector<std::string>{"link.sav", "real.sav"}));
#endif
}


} // namespace
