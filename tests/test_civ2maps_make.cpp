// civ2maps make from a picture: heightmaps of 8 and 16 bits and colour ones
// by luminance, pictures of terrain turned back into their terrain, colours
// far from the table reported, hostile pictures refused; and the Earth
// example, whose places any Earth map must get right.
#include <gtest/gtest.h>

#include <cstdio>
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
    std::vector<std::uint16_t> samples;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            samples.push_back(static_cast<std::uint16_t>(maxSample * x / (width - 1)));
    return samples;
}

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

std::string lastLine(const std::string& text)
{
    const std::size_t end = text.find_last_not_of('\n');
    return text.substr(text.rfind('\n', end) + 1, end - text.rfind('\n', end));
}

} // namespace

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
    const Case cases[] = {{"grey8.png", {}}, {"grey16.png", {}}, {"rgb.png", {"--heights"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clear of the poles, whose glacier rows would add land.
        std::vector<std::string> args = {"make",  dir.path(c.name), dir.path(std::string(c.name) + ".mp"), "--size",
                                         "40x20", "--land",         "25",     "--latitudes",  "40,-40"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const RunResult run = fixture::civ2maps(args);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(contains(run.out, "From heightmap ")) << run.out;
        EXPECT_TRUE(contains(run.out, "400 tiles, 100 land (25%)")) << run.out;
        EXPECT_TRUE(contains(run.out, "Editions: fits every edition")) << run.out;
        EXPECT_EQ(lastLine(run.out).rfind("Verdict: ", 0), 0u) << run.out;
        // Land rises to the east: the west edge is sea, the east edge land.
        const std::unique_ptr<Civ2SavedGame> made = loaded(dir.path(std::string(c.name) + ".mp"));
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
    for (const Case& c : {Case{"1", "0", "0"}, Case{"2", "6", "0"}, Case{"5", "6", "4"}}) {
        SCOPED_TRACE(c.scale);
        const TempDir dir;
        ASSERT_EQ(fixture::civ2maps({"make", dir.path("seeded.mp"), "--size", "60x40", "--seed", "5", "--rivers", c.rivers})
                      .status,
                  0);
        std::vector<std::string> show = {"show", dir.path("seeded.mp"), "--style", "terrain", "--scale", c.scale,
                                         "--png", dir.path("terrain.png")};
        if (std::string(c.grid) != "0")
            show.insert(show.end(), {"--grid", c.grid});
        ASSERT_EQ(fixture::civ2maps(show).status, 0);
        const RunResult run = fixture::civ2maps({"make", dir.path("terrain.png"), dir.path("again.mp"), "--size", "60x40"});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(contains(run.out, "From picture of terrain ")) << run.out;
        const std::unique_ptr<Civ2SavedGame> seeded = loaded(dir.path("seeded.mp"));
        const std::unique_ptr<Civ2SavedGame> again = loaded(dir.path("again.mp"));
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
            const std::uint32_t rgb = x < 5 ? 0xff00ffu : ocean;
            picture.rgb.insert(picture.rgb.end(), {static_cast<unsigned char>(rgb >> 16),
                                                   static_cast<unsigned char>(rgb >> 8), static_cast<unsigned char>(rgb)});
        }
    fixture::writePng(dir.path("drawn.png"), picture);
    char oceanLine[32];
    std::snprintf(oceanLine, sizeof oceanLine, "#%06X Ocean\n", static_cast<unsigned>(ocean));
    const std::string table = std::string("; names in any case\n") + oceanLine + "#FF00FF desert\n";
    fixture::writeFile(dir.path("table.txt"), fixture::Bytes(table.begin(), table.end()));
    const RunResult styled = fixture::civ2maps({"make", dir.path("drawn.png"), dir.path("a.mp"), "--size", "20x10"});
    ASSERT_EQ(styled.status, 0) << styled.err;
    EXPECT_TRUE(contains(styled.out, "Colours far from every table entry: 50 of 200 pixels"))
        << styled.out;
    EXPECT_TRUE(contains(styled.out, "  #FF00FF: 50 pixels\n")) << styled.out;

    const RunResult tabled = fixture::civ2maps(
        {"make", dir.path("drawn.png"), dir.path("b.mp"), "--size", "20x10", "--colours", dir.path("table.txt")});
    ASSERT_EQ(tabled.status, 0) << tabled.err;
    EXPECT_FALSE(contains(tabled.out, "Colours far from")) << tabled.out;
    // Tiles half magenta, half ocean tie, and ties go to the lower code: desert.
    EXPECT_TRUE(contains(tabled.out, "30 land (30%)")) << tabled.out;
    EXPECT_EQ(loaded(dir.path("b.mp"))->getMap(0)->getTerrainType(2, 4), DESERT);
}

TEST(MakeFromPicture, HostilePicturesAndWrongOptionsAreRefused)
{
    const TempDir dir;
    fixture::writeFile(dir.path("text.png"), fixture::Bytes{'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'});
    fixture::writeFile(dir.path("huge.png"), fixture::claimingPng(2000000, 2000000, false));
    fixture::writeFile(dir.path("short.png"), fixture::claimingPng(300, 200, false));
    fixture::writeFile(dir.path("interlaced.png"), fixture::claimingPng(30, 20, true));
    const std::string out = dir.path("out.mp");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string errorPart;
    };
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
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"make"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.insert(args.end(), {"--size", "20x10"});
        SCOPED_TRACE(c.errorPart);
        fixture::expectRefusal(dir.root(), args, c.status, c.errorPart);
    }
}

TEST(MakeSeeded, AnExistingGameIsReplacedOnlyWithForce)
{
    const TempDir dir;
    const std::string out = dir.path("world.mp");
    const std::vector<std::string> make = {"make", out, "--size", "20x10", "--seed", "1"};
    ASSERT_EQ(fixture::civ2maps(make).status, 0);
    std::vector<std::string> again = make;
    again.back() = "2";
    fixture::expectRefusal(dir.root(), again, 2,
                           "refusing to write the new map over " + out + ": it is an existing game; give --force");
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
    const int y = std::min(height - 1, static_cast<int>((90.0 - latitude) / 180.0 * height));
    int x = static_cast<int>((longitude + 180.0) / 360.0 * width) % width;
    if ((x + y) % 2 != 0)
        x = x == 0 ? width - 1 : x - 1;
    return {x, y};
}

} // namespace

TEST(MakeEarth, PlacesEveryEarthMapMustGetRight)
{
    const TempDir dir;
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
        // The lower Amazon lies below the sea that leaves 30% of the tiles
        // dry (the picture stretches the polar land), the western basin not.
        {"Amazon", -5, -70, wet},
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
    for (const Place& place : places) {
        const auto [x, y] = tileAt(place.latitude, place.longitude);
        const int terrain = map.getTerrainType(x, y);
        EXPECT_TRUE(place.terrains.count(terrain) == 1)
            << place.name << " at " << x << "," << y << " is terrain " << terrain;
    }
}
