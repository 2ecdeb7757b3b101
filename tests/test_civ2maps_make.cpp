// civ2maps make from a picture: heightmaps of 8 and 16 bits and colour ones
// by luminance, pictures of terrain turned back into their terrain, colours
// far from the table reported, hostile pictures refused; pictures of
// moisture and temperature in place of the climate model; and the Earth
// example, whose places any Earth map must get right.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "civ2maps_run.h"
#include "fixture.h"
#include "png_fixture.h"
#include "temporary_directory.h"
#include "MapPicture.h"
#include "civ2sav.h"

namespace {

using fixture::contains;
using fixture::RunResult;
using fixture::TempDir;

// A heightmap of width x height samples rising from the west edge to a
// ridge in the east, lowest in the first column.
std::vector<std::uint16_t> ridge(int width, int height, int maxSample)
{
    // Every row is the same, and samples are stored row by row. A sample is maxSample * x / (width
    // - 1), so the first column is 0 and the last is maxSample. For width 64 and maxSample 255,
    // column 32 gives 8160 / 63 = 129. width must be at least 2.
    std::vector<std::uint16_t> samples;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            samples.push_back(static_cast<std::uint16_t>(maxSample * x / (width - 1)));
    return samples;
}

// Each sample becomes a grey pixel, with red, green and blue all equal. The cast keeps only the
// low 8 bits, so callers pass samples of at most 255.
fixture::RgbPicture greyAsRgb(int width, int height, const std::vector<std::uint16_t>& samples)
{
    fixture::RgbPicture picture{width, height, {}};
    for (std::uint16_t sample : samples)
        picture.rgb.insert(picture.rgb.end(), 3, static_cast<unsigned char>(sample));
    return picture;
}

std::unique_ptr<Civ2SavedGame> loaded(const std::string& path)
{
    auto game = std::make_unique<Civ2SavedGame>();
    game->load(path);
    return game;
}

// end is the last character that is not a newline, and the newline before it marks where the line
// starts. For "a\nVerdict: ok\n", end is 12 and that newline is at 1, so the result is the 11
// characters from index 2. With no earlier newline, rfind gives npos, npos + 1 wraps to 0, and the
// whole first line is returned.
std::string lastLine(const std::string& text)
{
    const std::size_t end = text.find_last_not_of('\n');
    return text.substr(text.rfind('\n', end) + 1, end - text.rfind('\n', end));
}

} // namespace

// Three pictures carry the same west-to-east ridge: 8-bit grey, 16-bit grey, and 8-bit samples
// copied into red, green and blue. With --land 25 each one must give the same land count and the
// same sea edge and land edge, so the kind of picture cannot change the result.
TEST(MakeFromPicture, HeightmapsOfEveryKindMakeTheSameLandShare)
{
    const TempDir dir;
    const int width = 64;
    const int height = 32;
    struct Case {
        const char* name;
        std::vector<std::string> extra;
    };
    fixture::writeFile(dir.path("grey8.png"), fixture::greyPng(width, height, 8, ridge(width, height, 255)));
    fixture::writeFile(dir.path("grey16.png"), fixture::greyPng(width, height, 16, ridge(width, height, 65535)));
    fixture::writePng(dir.path("rgb.png"), greyAsRgb(width, height, ridge(width, height, 255)));
    // The RGB picture needs --heights. The grey ones need nothing, since make without an option
    // reads a colour picture as terrain, as the round-trip test below relies on.
    const Case cases[] = {{"grey8.png", {}}, {"grey16.png", {}}, {"rgb.png", {"--heights"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clear of the poles, whose glacier rows would add land.
        std::vector<std::string> args = {"make",  dir.path(c.name), dir.path(std::string(c.name) + ".mp"), "--size",
                                         "40x20", "--land",         "25",     "--latitudes",  "40,-40"};
        // Each case's own options go after the shared ones.
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const RunResult run = fixture::civ2maps(args);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(contains(run.out, "From heightmap ")) << run.out;
        // Only cells whose x and y have the same parity are tiles, so 40x20 holds 400 tiles, and
        // 25% of them is 100.
        EXPECT_TRUE(contains(run.out, "400 tiles, 100 land (25%)")) << run.out;
        EXPECT_TRUE(contains(run.out, "Editions: fits every edition")) << run.out;
        // rfind with position 0 succeeds only at index 0, so this checks that the last line starts
        // with "Verdict: ".
        EXPECT_EQ(lastLine(run.out).rfind("Verdict: ", 0), 0u) << run.out;
        // Land rises to the east: the west edge is sea, the east edge land.
        const std::unique_ptr<Civ2SavedGame> made = loaded(dir.path(std::string(c.name) + ".mp"));
        // Tiles 0,10 and 38,10 both have even coordinates, so both are real tiles. They sit at the
        // ridge's low west end and high east end.
        EXPECT_EQ(made->getMap(0)->getTerrainType(0, 10), OCEAN);
        EXPECT_NE(made->getMap(0)->getTerrainType(38, 10), OCEAN);
    }
}

TEST(MakeFromPicture, ShowsTerrainPictureTurnsBackIntoTheSameTerrain)
{
    // At scale 1 a river's band covers its whole tile, so that map has none.
    struct Case {
        const char* scale;
        const char* rivers;
        const char* grid;
    };
    // Scale 1 pairs with zero rivers for the reason given above. Only the scale-5 case draws a
    // grid, which tests that grid lines do not spoil the reading.
    for (const Case& c : {Case{"1", "0", "0"}, Case{"2", "6", "0"}, Case{"5", "6", "4"}}) {
        SCOPED_TRACE(c.scale);
        const TempDir dir;
        ASSERT_EQ(fixture::civ2maps({"make", dir.path("seeded.mp"), "--size", "60x40", "--seed", "5", "--rivers", c.rivers})
                      .status,
                  0);
        std::vector<std::string> show = {"show", dir.path("seeded.mp"), "--style", "terrain", "--scale", c.scale,
                                         "--png", dir.path("terrain.png")};
        // A grid of "0" means no --grid option at all.
        if (std::string(c.grid) != "0")
            show.insert(show.end(), {"--grid", c.grid});
        ASSERT_EQ(fixture::civ2maps(show).status, 0);
        // No --heights is given, so the colour picture is read as terrain and turned back into a
        // map of the same size.
        const RunResult run = fixture::civ2maps({"make", dir.path("terrain.png"), dir.path("again.mp"), "--size", "60x40"});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(contains(run.out, "From picture of terrain ")) << run.out;
        const std::unique_ptr<Civ2SavedGame> seeded = loaded(dir.path("seeded.mp"));
        const std::unique_ptr<Civ2SavedGame> again = loaded(dir.path("again.mp"));
        // x starts at y % 2 and steps by 2, so only real tiles are compared, both for terrain and
        // for the river flag.
        for (int y = 0; y < 40; ++y)
            for (int x = y % 2; x < 60; x += 2) {
                ASSERT_EQ(seeded->getMap(0)->getTerrainType(x, y), again->getMap(0)->getTerrainType(x, y)) << x << "," << y;
                ASSERT_EQ(seeded->getMap(0)->isRiver(x, y), again->getMap(0)->isRiver(x, y)) << x << "," << y;
            }
    }
}

TEST(MakeFromPicture, ColoursFarFromTheTableAreCountedAndATableIsRead)
{
    const TempDir dir;
    // Ocean in the terrain style's colour, its west quarter magenta.
    const std::uint32_t ocean = MapMaking::defaultColourTable().at(OCEAN).rgb;
    fixture::RgbPicture picture{20, 10, {}};
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) {
            // Columns 0 to 4 are magenta: 5 of 20 columns over 10 rows makes 50 of the 200 pixels,
            // the count the report must give.
            const std::uint32_t rgb = x < 5 ? 0xff00ffu : ocean;
            picture.rgb.insert(picture.rgb.end(), {static_cast<unsigned char>(rgb >> 16),
                                                   static_cast<unsigned char>(rgb >> 8), static_cast<unsigned char>(rgb)});
        }
    fixture::writePng(dir.path("drawn.png"), picture);
    char oceanLine[32];
    // %06X writes the colour as six upper-case hex digits, which fits easily in the 32-byte
    // buffer.
    std::snprintf(oceanLine, sizeof oceanLine, "#%06X Ocean\n", static_cast<unsigned>(ocean));
    const std::string table = std::string("; names in any case\n") + oceanLine + "#FF00FF desert\n";
    fixture::writeFile(dir.path("table.txt"), fixture::Bytes(table.begin(), table.end()));
    // With no --colours the default table is used, so the magenta pixels are reported as far from
    // every entry.
    const RunResult styled = fixture::civ2maps({"make", dir.path("drawn.png"), dir.path("a.mp"), "--size", "20x10"});
    ASSERT_EQ(styled.status, 0) << styled.err;
    // The report counts far pixels both in total and per colour.
    EXPECT_TRUE(contains(styled.out, "Colours far from every table entry: 50 of 200 pixels"))
        << styled.out;
    EXPECT_TRUE(contains(styled.out, "  #FF00FF: 50 pixels\n")) << styled.out;

    // The table maps magenta to desert, so every pixel now matches an entry and no far colours are
    // reported.
    const RunResult tabled = fixture::civ2maps(
        {"make", dir.path("drawn.png"), dir.path("b.mp"), "--size", "20x10", "--colours", dir.path("table.txt")});
    ASSERT_EQ(tabled.status, 0) << tabled.err;
    EXPECT_FALSE(contains(tabled.out, "Colours far from")) << tabled.out;
    // Tiles half magenta, half ocean tie, and ties go to the lower code: desert.
    EXPECT_TRUE(contains(tabled.out, "30 land (30%)")) << tabled.out;
    // Tile 2,4 lies inside the magenta columns, so it must be desert under the table.
    EXPECT_EQ(loaded(dir.path("b.mp"))->getMap(0)->getTerrainType(2, 4), DESERT);
}

TEST(MakeFromPicture, HostilePicturesAndWrongOptionsAreRefused)
{
    const TempDir dir;
    // The file does not start with a PNG signature.
    fixture::writeFile(dir.path("text.png"), fixture::Bytes{'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'});
    // The header claims a size far over the 1,000,000-pixel side limit. The refusal must come from
    // that claim, before any pixel data is read.
    fixture::writeFile(dir.path("huge.png"), fixture::claimingPng(2000000, 2000000, false));
    // The header claims 300x200, but the data that follows is too short. Only the ": " that
    // follows the path is pinned down.
    fixture::writeFile(dir.path("short.png"), fixture::claimingPng(300, 200, false));
    fixture::writeFile(dir.path("interlaced.png"), fixture::claimingPng(30, 20, true));
    // A uniform 20x10 RGB picture, 600 bytes at three per pixel. With no --heights it is read as
    // terrain, which makes the last case refuse the moisture picture.
    fixture::writePng(dir.path("terrain.png"), fixture::RgbPicture{20, 10, std::vector<unsigned char>(600, 200)});
    const std::string out = dir.path("out.mp");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string errorPart;
    };
    // Status 1 marks a file that cannot be read or used. Status 2 marks options that are wrong or
    // clash, such as --heights with --picture, --land with --sea-level, or a non-path value for
    // --temperature.
    const Case cases[] = {
        {{dir.path("text.png"), out}, 1, "Could not read picture " + dir.path("text.png") + ": "},
        {{dir.path("huge.png"), out}, 1, "Picture size must be 1 to 1000000 pixels on each side."},
        {{dir.path("short.png"), out}, 1, ": "},
        {{dir.path("interlaced.png"), out}, 1, "interlaced pictures are not read"},
        {{dir.path("missing.png"), out}, 1, "Could not open picture: "},
        {{dir.path("short.png"), out, "--colours", dir.path("none.txt")}, 1, "Could not open colour table: "},
        {{dir.path("short.png"), out, "--heights", "--picture"}, 2, "--heights cannot be given with --picture"},
        {{out, "--picture"}, 2, "--picture needs an INPUT picture"},
        {{dir.path("short.png"), out, "--land", "3", "--sea-level", "9"}, 2,
         "--land and --sea-level cannot be given together"},
        {{out, "--moisture", dir.path("text.png")}, 1, "Could not read picture " + dir.path("text.png") + ": "},
        {{out, "--temperature", dir.path("huge.png")}, 1, "Picture size must be 1 to 1000000 pixels on each side."},
        {{out, "--temperature", dir.path("missing.png")}, 1, "Could not open picture: "},
        {{out, "--temperature", "3"}, 2, "invalid value '3' for --temperature"},
        {{dir.path("terrain.png"), out, "--moisture", dir.path("terrain.png")}, 1,
         "Moisture and temperature pictures shape terrain made from heights, not a picture of terrain."},
    };
    // Every case is prefixed with "make" and ends with the same --size, so only the case's own
    // arguments differ between runs.
    for (const Case& c : cases) {
        std::vector<std::string> args = {"make"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.insert(args.end(), {"--size", "20x10"});
        SCOPED_TRACE(c.errorPart);
        fixture::expectRefusal(dir.root(), args, c.status, c.errorPart);
    }
}

TEST(MakeRefusals, APairWithAHalfLeftOutIsNamedWhole)
{
    const TempDir dir;
    const std::string out = dir.path("out.mp");
    struct Case {
        std::vector<std::string> args;
        std::string errorPart;
    };
    const Case cases[] = {
        {{"--size", "10x"}, "invalid value '10x' for --size"},
        {{"--size", "x10"}, "invalid value 'x10' for --size"},
        {{"--size", "20x10", "--latitudes", "60,-"}, "invalid value '60,-' for --latitudes"},
    };
    // The map path comes first and the faulty pair after it. The message must quote the whole
    // value, not just the half that was given.
    for (const Case& c : cases) {
        std::vector<std::string> args = {"make", out};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(c.errorPart);
        fixture::expectRefusal(dir.root(), args, 2, c.errorPart);
    }
}

TEST(MakeClimateData, MoistureAndTemperaturePicturesReplaceTheModel)
{
    const TempDir dir;
    const int mapWidth = 40;
    // Pictures of every kind and size; each is resampled to the map.
    auto flat = [](int width, int height, std::uint16_t sample) {
        return std::vector<std::uint16_t>(static_cast<std::size_t>(width) * height, sample);
    };
    // The pictures differ in size, bit depth and colour kind: 7x5 8-bit, 301x149 16-bit and 40x20
    // RGB. Because each is resampled to the 40x20 map, none needs to match it.
    fixture::writeFile(dir.path("dry-small.png"), fixture::greyPng(7, 5, 8, flat(7, 5, 0)));
    fixture::writeFile(dir.path("soaked-large.png"), fixture::greyPng(301, 149, 16, flat(301, 149, 65535)));
    fixture::writePng(dir.path("cold-rgb.png"), greyAsRgb(40, 20, flat(40, 20, 0)));
    // 80 x 40 samples, west of the middle one value, east of it another.
    auto halves = [](std::uint16_t west, std::uint16_t east) {
        std::vector<std::uint16_t> samples;
        for (int at = 0; at < 80 * 40; ++at)
            samples.push_back(at % 80 < 40 ? west : east);
        return samples;
    };
    // West columns are 0, the coldest, and east columns are 255.
    fixture::writeFile(dir.path("west-cold.png"), fixture::greyPng(80, 40, 8, halves(0, 255)));
    // West half transparent: the model's moisture stays there.
    fixture::writeFile(dir.path("east-soaked.png"), fixture::greyPng(80, 40, 16, flat(80, 40, 65535), halves(0, 65535)));
    // Clear of the poles, whose rows are glacier whatever the temperature.
    const std::vector<std::string> make = {"--size", "40x20", "--seed", "4", "--land", "60", "--latitudes", "60,-60"};
    // The same options with no climate picture give the model's own terrain. The east-soaked case
    // compares against it where its picture is transparent.
    std::vector<std::string> modelArgs = {"make", dir.path("model.mp")};
    modelArgs.insert(modelArgs.end(), make.begin(), make.end());
    ASSERT_EQ(fixture::civ2maps(modelArgs).status, 0);
    const std::unique_ptr<Civ2SavedGame> model = loaded(dir.path("model.mp"));
    auto modelTerrain = [&](int x, int y) { return static_cast<int>(model->getMap(0)->getTerrainType(x, y)); };
    // A tile counts as soaked when it is none of the three dry terrains.
    auto soaked = [](int terrain) { return terrain != DESERT && terrain != PLAINS && terrain != GRASSLAND; };
    const std::set<int> wet = {FOREST, JUNGLE, SWAMP};
    const std::set<int> ice = {GLACIER, MOUNTAINS}; // mountains stay, whatever the cold
    struct Case {
        const char* option;
        const char* picture;
        // Whether the land tile at x, y may hold terrain.
        std::function<bool(int x, int y, int terrain)> holds;
    };
    // Each holds check sees only land tiles. Ocean is skipped in the loop below.
    const Case cases[] = {
        {"--moisture", "dry-small.png", [&](int, int, int terrain) { return wet.count(terrain) == 0; }},
        {"--moisture", "soaked-large.png", [&](int, int, int terrain) { return soaked(terrain); }},
        {"--temperature", "cold-rgb.png", [&](int, int, int terrain) { return ice.count(terrain) == 1; }},
        // Clear of the middle and of the seam, where tiles hold both halves.
        {"--temperature", "west-cold.png",
         [&](int x, int, int terrain) {
             // With a 40-wide map, columns 2 to 17 are well inside the cold half, away from the
             // middle seam and from the map's wrapping edge, so every land tile there must be
             // glacier or mountains.
             if (x >= 2 && x < mapWidth / 2 - 2)
                 return ice.count(terrain) == 1;
             // Tiles near the middle or the edges may blend both halves and go unchecked. Columns
             // 22 to 37 are warm and must hold no glacier or tundra.
             return x < mapWidth / 2 + 2 || x >= mapWidth - 2 || (terrain != GLACIER && terrain != TUNDRA);
         }},
        {"--moisture", "east-soaked.png",
         [&](int x, int y, int terrain) {
             // Where the picture is transparent, the model's moisture stands, so the terrain must
             // equal that of the run with no picture.
             if (x >= 2 && x < mapWidth / 2 - 2)
                 return terrain == modelTerrain(x, y);
             return x < mapWidth / 2 + 2 || x >= mapWidth - 2 || soaked(terrain);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        const std::string out = dir.path(std::string(c.picture) + ".mp");
        std::vector<std::string> args = {"make", out, c.option, dir.path(c.picture)};
        args.insert(args.end(), make.begin(), make.end());
        const RunResult run = fixture::civ2maps(args);
        ASSERT_EQ(run.status, 0) << run.err;
        // The run's report names the picture it used.
        EXPECT_TRUE(contains(run.out, " from " + dir.path(c.picture) + "\n")) << run.out;
        const std::unique_ptr<Civ2SavedGame> made = loaded(out);
        long landTiles = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = y % 2; x < mapWidth; x += 2) {
                const int terrain = made->getMap(0)->getTerrainType(x, y);
                if (terrain == OCEAN)
                    continue;
                ++landTiles;
                EXPECT_TRUE(c.holds(x, y, terrain)) << x << "," << y << " is terrain " << terrain;
            }
        // 40x20 has 400 tiles and --land 60 asks for about 240 of them. This floor makes sure the
        // checks above ran over most of the map.
        EXPECT_GT(landTiles, 200);
    }
}

TEST(MakeSeeded, AnExistingGameIsReplacedOnlyWithForce)
{
    const TempDir dir;
    const std::string out = dir.path("world.mp");
    const std::vector<std::string> make = {"make", out, "--size", "20x10", "--seed", "1"};
    ASSERT_EQ(fixture::civ2maps(make).status, 0);
    std::vector<std::string> again = make;
    // Only the seed changes, from 1 to 2, so the refusal comes from the existing file and not from
    // different options.
    again.back() = "2";
    fixture::expectRefusal(dir.root(), again, 2,
                           "refusing to write the new map over " + out + ": it is an existing game; give --force");
    // The same command with --force must replace the game.
    again.push_back("--force");
    EXPECT_EQ(fixture::civ2maps(again).status, 0);
}

namespace {

// The tile of a 150x120 round map under latitude, longitude: the map covers
// the globe, longitude -180 at its west edge.
std::pair<int, int> tileAt(double latitude, double longitude)
{
    const int width = 150;
    const int height = 120;
    // The row counts down from latitude 90. Latitude -90 would give row 120, so it is clamped to
    // 119.
    const int y = std::min(height - 1, static_cast<int>((90.0 - latitude) / 180.0 * height));
    // Longitude 180 gives 150 % 150 = 0, the west edge. For the Sahara (23, 10): y = 67 / 180 *
    // 120 = 44, x = 190 / 360 * 150 = 79.
    int x = static_cast<int>((longitude + 180.0) / 360.0 * width) % width;
    // A cell is a tile only when x + y is even. Odd cells move one column west, with column 0
    // wrapping to 149: the Sahara's 79 + 44 is odd, so it becomes tile 78,44.
    if ((x + y) % 2 != 0)
        x = x == 0 ? width - 1 : x - 1;
    return {x, y};
}

} // namespace

TEST(MakeEarth, PlacesEveryEarthMapMustGetRight)
{
    const TempDir dir;
    // CIV2_EXAMPLES_DIR is pasted to the literal path at compile time.
    const RunResult run = fixture::civ2maps(
        {"make", CIV2_EXAMPLES_DIR "/earth-heights.png", dir.path("earth.mp"), "--size", "150x120", "--land", "30"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::unique_ptr<Civ2SavedGame> earth = loaded(dir.path("earth.mp"));
    const Civ2Map& map = *earth->getMap(0);
    const std::set<int> wet = {FOREST, JUNGLE, SWAMP};
    const std::set<int> high = {HILLS, MOUNTAINS};
    const std::set<int> water = {OCEAN};
    const std::set<int> cold = {TUNDRA, GLACIER};
    std::set<int> land;
    // Every code from DESERT up to, but not including, OCEAN counts as land.
    for (int code = DESERT; code < OCEAN; ++code)
        land.insert(code);
    struct Place {
        const char* name;
        double latitude;
        double longitude;
        std::set<int> terrains;
    };
    const Place places[] = {
        {"Sahara", 23, 10, {DESERT}},
        {"Rub' al Khali", 20, 50, {DESERT}},
        {"Greenland", 75, -40, {GLACIER}},
        {"Antarctica", -80, 0, {GLACIER}},
        {"Himalaya", 29, 85, high},
        {"Tibet", 33, 88, high},
        // Lowlands a few metres above the sea, under it were the polar
        // rows' stretched land to count as much as the tropics'.
        {"western Amazon", -5, -70, wet},
        {"lower Amazon", -3, -60, wet},
        {"Amazon mouth", -1, -51, wet},
        {"Netherlands", 52, 5.5, land},
        {"Congo", 0, 22, wet},
        {"Taymyr", 72, 100, cold},
        {"Australia", -25, 135, land},
        {"France", 47, 2, {PLAINS, GRASSLAND, FOREST, HILLS}},
        {"mid-Atlantic", 30, -40, water},
        {"Pacific", 0, -150, water},
        {"Indian Ocean", -20, 75, water},
        {"Mediterranean", 35, 18, water},
        {"Hudson Bay", 60, -85, water},
        {"Caspian", 42, 51, water},
    };
    // Each place's terrain must be one of its set. On failure the message names the place, its
    // tile and its terrain.
    for (const Place& place : places) {
        const auto [x, y] = tileAt(place.latitude, place.longitude);
        const int terrain = map.getTerrainType(x, y);
        EXPECT_TRUE(place.terrains.count(terrain) == 1)
            << place.name << " at " << x << "," << y << " is terrain " << terrain;
    }
}
