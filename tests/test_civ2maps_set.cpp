// civ2maps set, run in the test process: each way of choosing tiles, checked byte by
// byte against the input with only the chosen tiles' fertility nibbles
// changed; masks painted over the pictures civ2maps show draws; and the
// refusals and dry runs, which must write nothing.

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "civ2wholemap.h"
#include "fixture.h"
#include "png_fixture.h"
#include "civ2maps_run.h"

namespace {

using fixture::Bytes;
using fixture::FileLayout;
using fixture::RunResult;
using Tile = std::pair<int, int>;
using TileSet = std::set<Tile>;

const int WIDTH = 20;  // game columns: 10 tiles a row
const int HEIGHT = 10;
const int DESERT_CODE = 0;
const int HILLS_CODE = 4;
const int OCEAN_CODE = 10;
const int ANIMATED_OCEAN_CODE = 0x2A; // ToT: ocean with the animation flag in bit 5
const int TOT_ONLY_CODE = 0x0B;       // low four bits 11: no terrain of ours

using fixture::civ2maps;

using fixture::listDirectory;
using fixture::contains;

using Civ2WholeMap::forEachTile;

TileSet tilesWhere(const std::function<bool(int x, int y)>& wanted)
{
    TileSet tiles;
    forEachTile(WIDTH, HEIGHT, [&](int x, int y) {
        if (wanted(x, y))
            tiles.insert({x, y});
    });
    return tiles;
}

// The fixture's pattern (every terrain in turn, fertility 0 to 15, other
// bytes all different) with a few terrain codes as ToT writes them.
FileLayout setLayout(int version, int flatEarth = 0)
{
    FileLayout layout = fixture::makeLayout(version, WIDTH, HEIGHT, version == fixture::TOT11 ? 2 : 1);
    layout.flatEarth = static_cast<std::uint16_t>(flatEarth);
    for (fixture::MapBlocks& map : layout.maps) {
        fixture::setTerrainByte(map, WIDTH, 4, 2, 0, ANIMATED_OCEAN_CODE);
        fixture::setTerrainByte(map, WIDTH, 6, 2, 0, TOT_ONLY_CODE);
        fixture::setTerrainByte(map, WIDTH, 8, 2, 0, 0x80 | HILLS_CODE); // river on hills
    }
    if (version == fixture::MAP_ONLY)
        layout.trailing = {9, 8, 7, 6, 5};
    return layout;
}

int terrainOf(const FileLayout& layout, int mapIndex, int x, int y)
{
    return layout.maps.at(static_cast<std::size_t>(mapIndex)).terrain.at(6 * fixture::tileOffset(WIDTH, x, y)) & 0x0f;
}

// The layout with value stored in the fertility nibble of tiles of one map.
FileLayout withFertility(FileLayout layout, int mapIndex, const TileSet& tiles, int value)
{
    for (const Tile& tile : tiles)
        fixture::setFertility(layout.maps.at(static_cast<std::size_t>(mapIndex)), WIDTH, tile.first, tile.second,
                              static_cast<std::uint8_t>(value));
    return layout;
}

long changedCount(const FileLayout& layout, int mapIndex, const TileSet& tiles, int value)
{
    long changed = 0;
    for (const Tile& tile : tiles)
        if (fixture::fertilityOf(layout.maps.at(static_cast<std::size_t>(mapIndex)), WIDTH, tile.first,
                                 tile.second) != value)
            ++changed;
    return changed;
}

// Runs set on the layout written as name and checks that OUT is the input
// with exactly the expected tiles' fertility changed.
void expectSet(const FileLayout& layout, const std::string& name, const std::vector<std::string>& where,
               int mapIndex, const TileSet& expected, int value = 0)
{
    fixture::TempDir dir;
    const std::string input = fixture::writeLayout(dir, name, layout);
    const std::string out = dir.path("out-" + name);
    std::vector<std::string> args = {"set", input, out, "--value", std::to_string(value)};
    if (mapIndex != 0)
        args.insert(args.end(), {"--map", std::to_string(mapIndex)});
    args.insert(args.end(), where.begin(), where.end());

    const RunResult result = civ2maps(args);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(fixture::readFile(out), fixture::build(withFertility(layout, mapIndex, expected, value)));
    const auto tiles = [](long count) { return std::to_string(count) + (count == 1 ? " tile" : " tiles"); };
    EXPECT_EQ(result.out, "Map " + std::to_string(mapIndex) + ": " + tiles(static_cast<long>(expected.size())) +
                              " chosen\n" + tiles(changedCount(layout, mapIndex, expected, value)) + " changed; wrote " +
                              out + "\n");
}

struct SelectorCase {
    const char* name;
    std::vector<std::string> where;
    std::function<bool(const FileLayout& layout, int mapIndex, int x, int y)> chosen;
};

const std::vector<SelectorCase>& selectorCases()
{
    static const std::vector<SelectorCase> cases = {
        {"tiles", {"--tile", "3,1", "--tile=0,0", "--tile", "19,9"},
         [](const FileLayout&, int, int x, int y) {
             return (x == 3 && y == 1) || (x == 0 && y == 0) || (x == 19 && y == 9);
         }},
        {"area", {"--area", "2,1,7,4"},
         [](const FileLayout&, int, int x, int y) { return x >= 2 && x <= 7 && y >= 1 && y <= 4; }},
        {"area across the seam", {"--area", "16,3,2,6"},
         [](const FileLayout&, int, int x, int y) { return (x >= 16 || x <= 2) && y >= 3 && y <= 6; }},
        {"terrains by their low four bits", {"--terrain", "ocean", "--terrain", "Hills"},
         [](const FileLayout& layout, int mapIndex, int x, int y) {
             const int terrain = terrainOf(layout, mapIndex, x, y);
             return terrain == OCEAN_CODE || terrain == HILLS_CODE;
         }},
        // Kinds narrow each other; several of one kind add up.
        {"terrains within areas",
         {"--terrain", "desert", "--area", "0,0,9,4", "--terrain", "hills", "--area", "14,5,3,9"},
         [](const FileLayout& layout, int mapIndex, int x, int y) {
             const int terrain = terrainOf(layout, mapIndex, x, y);
             const bool inAreas = (x <= 9 && y <= 4) || ((x >= 14 || x <= 3) && y >= 5);
             return inAreas && (terrain == DESERT_CODE || terrain == HILLS_CODE);
         }},
        {"tiles within an area", {"--tile", "4,2", "--area", "0,0,5,1", "--tile", "5,1", "--tile", "11,1"},
         [](const FileLayout&, int, int x, int y) { return x == 5 && y == 1; }},
    };
    return cases;
}

TEST(Civ2MapsSet, EachSelectorChangesOnlyTheChosenTilesFertility)
{
    struct FileCase {
        const char* name;
        FileLayout layout;
        std::string fileName;
        int mapIndex;
    };
    const FileCase files[] = {
        {"MGE game", setLayout(fixture::MGE), "game.sav", 0},
        {"map-only file with bytes after the map", setLayout(fixture::MAP_ONLY), "world.mp", 0},
        {"second map of a ToT game", setLayout(fixture::TOT11), "game.sav", 1},
    };
    for (const FileCase& file : files) {
        for (const SelectorCase& c : selectorCases()) {
            SCOPED_TRACE(std::string(file.name) + ": " + c.name);
            const TileSet expected = tilesWhere(
                [&](int x, int y) { return c.chosen(file.layout, file.mapIndex, x, y); });
            ASSERT_FALSE(expected.empty());
            ASSERT_GT(changedCount(file.layout, file.mapIndex, expected, 0), 0);
            expectSet(file.layout, file.fileName, c.where, file.mapIndex, expected);
        }
    }
}

TEST(Civ2MapsSet, WritesInPlaceAndCountsOnlyTilesThatChange)
{
    fixture::TempDir dir;
    const FileLayout layout = setLayout(fixture::MAP_ONLY);
    const std::string input = fixture::writeLayout(dir, "world.mp", layout);
    // Tile 0,0 holds fertility 0 already, tile 2,0 holds 1.
    ASSERT_EQ(fixture::fertilityOf(layout.maps[0], WIDTH, 0, 0), 0);
    const RunResult result = civ2maps({"set", input, input, "--value", "0", "--tile", "0,0", "--tile", "2,0"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "Map 0: 2 tiles chosen\n1 tile changed; wrote " + input + "\n");
    EXPECT_EQ(fixture::readFile(input), fixture::build(withFertility(layout, 0, {{2, 0}}, 0)));
    EXPECT_EQ(listDirectory(dir.root()), std::vector<std::string>{"world.mp"});
}

TEST(Civ2MapsSet, DryRunListsTheChangesAndWritesNothing)
{
    fixture::TempDir dir;
    const FileLayout layout = setLayout(fixture::MGE);
    const std::string input = fixture::writeLayout(dir, "game.sav", layout);
    const Bytes original = fixture::readFile(input);
    const std::string out = dir.path("out.sav");
    // The lines refresh --dry-run prints too.
    const std::string expected = "Map 0 tile 0,0: 0 -> 15\n"
                                 "Map 0 tile 2,0: 1 -> 15\n"
                                 "Map 0: 3 tiles chosen\n"
                                 "2 tiles would change; nothing written\n";
    ASSERT_EQ(fixture::fertilityOf(layout.maps[0], WIDTH, 11, 1), 15);

    for (const std::vector<std::string>& outArgs : {std::vector<std::string>{out}, std::vector<std::string>{}}) {
        std::vector<std::string> args = {"set", input};
        args.insert(args.end(), outArgs.begin(), outArgs.end());
        args.insert(args.end(), {"--dry-run", "--value", "15", "--tile", "2,0", "--tile", "0,0", "--tile", "11,1"});
        const RunResult result = civ2maps(args);
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, expected);
        EXPECT_EQ(listDirectory(dir.root()), std::vector<std::string>{"game.sav"});
        EXPECT_EQ(fixture::readFile(input), original);
    }
}

// ---------------------------------------------------------------------------
// Masks

using Picture = fixture::RgbPicture;

// Paints the pixels (dx, dy) of tile (x, y) at this scale for which paint
// says so; the right half of the last tile of an odd row lies in column 0.
void paintTile(Picture& picture, int scale, int x, int y, const unsigned char colour[3],
               const std::function<bool(int dx, int dy)>& paint)
{
    for (int dy = 0; dy < scale; ++dy)
        for (int dx = 0; dx < 2 * scale; ++dx)
            if (paint(dx, dy))
                std::memcpy(picture.at((x * scale + dx) % (WIDTH * scale), y * scale + dy), colour, 3);
}

// Paints the first count pixels of tile (x, y), row by row.
void paintTile(Picture& picture, int scale, int x, int y, int count, const unsigned char colour[3])
{
    paintTile(picture, scale, x, y, colour, [&](int dx, int dy) { return dy * 2 * scale + dx < count; });
}

Picture cropped(const Picture& picture, int width, int height)
{
    Picture part;
    part.width = width;
    part.height = height;
    for (int y = 0; y < height; ++y)
        part.rgb.insert(part.rgb.end(), picture.rgb.begin() + static_cast<long>(y) * picture.width * 3,
                        picture.rgb.begin() + (static_cast<long>(y) * picture.width + width) * 3);
    return part;
}

const unsigned char MAGENTA[3] = {255, 0, 255};
const unsigned char TEAL[3] = {0, 128, 128};

TEST(Civ2MapsSetMask, ChoosesTilesMostlyPaintedInTheMaskColourAtAnyScale)
{
    struct MaskCase {
        const char* name;
        int scale;
        bool mapPartOnly; // cropped to the map, legend and all
        bool interlaced;
        const unsigned char* colour;
        std::vector<std::string> colourOption;
    };
    const MaskCase cases[] = {
        {"scale 1", 1, false, false, MAGENTA, {}},
        {"scale 4", 4, false, false, MAGENTA, {}},
        {"scale 4, map part only", 4, true, false, MAGENTA, {}},
        {"scale 3, interlaced", 3, false, true, MAGENTA, {}},
        {"scale 2, another colour", 2, false, false, TEAL, {"--mask-colour", "#008080"}},
    };
    const FileLayout layout = setLayout(fixture::MGE);
    for (const MaskCase& c : cases) {
        SCOPED_TRACE(c.name);
        fixture::TempDir dir;
        const std::string input = fixture::writeLayout(dir, "game.sav", layout);
        const std::string drawn = dir.path("drawn.png");
        ASSERT_EQ(civ2maps({"show", input, "--png", drawn, "--scale", std::to_string(c.scale)}).status, 0);
        Picture picture = fixture::readPng(drawn);

        const int pixels = 2 * c.scale * c.scale;
        paintTile(picture, c.scale, 4, 2, pixels, c.colour);
        // Across the seam: its right half in column 0 and one more pixel.
        paintTile(picture, c.scale, 19, 3, c.colour,
                  [&](int dx, int dy) { return dx >= c.scale || (dx == 0 && dy == 0); });
        paintTile(picture, c.scale, 10, 6, pixels / 2 + 1, c.colour); // most of it
        paintTile(picture, c.scale, 12, 6, pixels / 2, c.colour);     // half is not most
        paintTile(picture, c.scale, 14, 8, pixels, c.colour == MAGENTA ? TEAL : MAGENTA);
        if (c.mapPartOnly)
            picture = cropped(picture, WIDTH * c.scale, HEIGHT * c.scale);
        // The legend is ignored, painted or not.
        for (int y = HEIGHT * c.scale; y < picture.height; ++y)
            std::memcpy(picture.at(0, y), c.colour, 3);
        const std::string mask = dir.path("mask.png");
        fixture::writePng(mask, picture, c.interlaced);

        std::vector<std::string> where = {"--mask", mask};
        where.insert(where.end(), c.colourOption.begin(), c.colourOption.end());
        expectSet(layout, "game.sav", where, 0, {{4, 2}, {19, 3}, {10, 6}});
    }
}

// A mask painted in a colour a little off the mask colour chooses nothing:
// set refuses, counting the pixels of the mask colour and naming the colour
// used; given that colour, it chooses the painted tiles.
TEST(Civ2MapsSetMask, NamesTheNearColourOfAMaskThatChoseNothing)
{
    const FileLayout layout = setLayout(fixture::MGE);
    fixture::TempDir dir;
    const std::string input = fixture::writeLayout(dir, "game.sav", layout);
    const std::string drawn = dir.path("drawn.png");
    ASSERT_EQ(civ2maps({"show", input, "--png", drawn}).status, 0);
    Picture picture = fixture::readPng(drawn);
    const unsigned char nearMagenta[3] = {0xFA, 0x04, 0xFC};
    paintTile(picture, 4, 4, 2, 32, nearMagenta);
    const std::string mask = dir.path("mask.png");
    fixture::writePng(mask, picture);
    std::filesystem::remove(drawn);

    fixture::expectRefusal(dir.root(), {"set", input, dir.path("out.sav"), "--value", "0", "--mask", mask}, 1,
                           "civ2maps: " + input + ": WHERE chose no tile of map 0, so nothing was written; mask " +
                               mask + " has 0 pixels of #FF00FF; the nearest colour it uses is #FA04FC "
                                      "(give --mask-colour FA04FC to choose the tiles painted in it)\n");
    expectSet(layout, "game.sav", {"--mask", mask, "--mask-colour", "FA04FC"}, 0, {{4, 2}});

    // Kinds that narrow each other to nothing are named as the reason.
    fixture::expectRefusal(dir.root(), {"set", input, dir.path("out.sav"), "--value", "0", "--tile", "0,0", "--area",
                                        "4,4,9,7"},
                           1, "different kinds of selector narrow each other");
}

TEST(Civ2MapsSetMask, AcceptsPicturesWithTheirLegendOrLabelsCroppedAndOtherMasksBesideIt)
{
    fixture::TempDir dir;
    const FileLayout layout = setLayout(fixture::MAP_ONLY);
    const std::string input = fixture::writeLayout(dir, "world.mp", layout);
    const std::string drawn = dir.path("drawn.png");
    // At scale 12 the map is wider than the legend, so the width tells the
    // scale whatever is left of the legend.
    ASSERT_EQ(civ2maps({"show", input, "--png", drawn, "--scale", "12"}).status, 0);
    Picture picture = fixture::readPng(drawn);
    ASSERT_EQ(picture.width, WIDTH * 12);
    paintTile(picture, 12, 0, 0, 2 * 12 * 12, MAGENTA);
    Picture firstMask = cropped(picture, picture.width, HEIGHT * 12 + 5);
    const std::string first = dir.path("first.png");
    fixture::writePng(first, firstMask);

    ASSERT_EQ(civ2maps({"show", input, "--png", drawn, "--scale", "1"}).status, 0);
    picture = fixture::readPng(drawn);
    paintTile(picture, 1, 3, 9, 2, MAGENTA);
    const std::string second = dir.path("second.png");
    fixture::writePng(second, picture);

    // With a grid, the legend and part of the labels below the map cropped.
    ASSERT_EQ(civ2maps({"show", input, "--png", drawn, "--scale", "12", "--grid", "2"}).status, 0);
    picture = fixture::readPng(drawn);
    ASSERT_GT(picture.width, WIDTH * 12);
    paintTile(picture, 12, 6, 2, 2 * 12 * 12, MAGENTA);
    const std::string third = dir.path("third.png");
    fixture::writePng(third, cropped(picture, picture.width, HEIGHT * 12 + 3));

    expectSet(layout, "world.mp", {"--mask", first, "--mask", second, "--mask", third}, 0, {{0, 0}, {3, 9}, {6, 2}},
              9);
}

// 64 MiB from a file of about 400 KiB: only the rows the header declares are
// unpacked, one at a time, and the rest of the data is never read.
TEST(Civ2MapsSetMask, UnpacksOnlyThePicturesRowsOfAMaskWhoseDataGoesOnFarBeyond)
{
    fixture::TempDir dir;
    const FileLayout layout = setLayout(fixture::MGE);
    const std::string mask = dir.path("mask.png");
    fixture::writeInflatingPng(mask, 200, 48, std::size_t{64} << 20);
    const std::string input = fixture::writeLayout(dir, "game.sav", layout);
    fixture::expectRefusal(dir.root(), {"set", input, dir.path("out.sav"), "--value", "0", "--mask", mask}, 1,
                           "mask " + mask + " has 0 pixels of #FF00FF");
}

// 68 bytes whose header claims the scale-32 picture of a 408 x 146 map,
// 13,056 x 5,280 pixels (275 MB as whole RGBA rows), interlaced or not: the
// size is accepted, the rows are read a pass and a row at a time, and the
// missing data is refused without the picture ever being held.
TEST(Civ2MapsSetMask, RefusesAPictureClaimingMoreThanItHoldsInLittleMemory)
{
#ifdef _WIN32
    GTEST_SKIP() << "measures the peak memory of civ2maps's process with getrusage";
#else
    const long peakLimitKb = 64 * 1024;
    fixture::TempDir dir;
    const std::string input = fixture::writeLayout(dir, "big.sav", fixture::makeLayout(fixture::MGE, 408, 146));
    for (bool interlaced : {true, false}) {
        SCOPED_TRACE(interlaced ? "interlaced" : "not interlaced");
        const std::string mask = dir.path("mask.png");
        const Bytes bytes = fixture::claimingPng(13056, 5280, interlaced);
        ASSERT_LE(bytes.size(), 68u);
        fixture::writeFile(mask, bytes);
        const RunResult result = fixture::civ2mapsProcess(
            {"set", input, dir.path("out.sav"), "--value", "0", "--mask", mask, "--dry-run"});
        EXPECT_EQ(result.status, 1);
        EXPECT_TRUE(contains(result.err, "Could not read mask " + mask + " as a PNG picture: ")) << result.err;
    }
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    EXPECT_LT(usage.ru_maxrss, peakLimitKb);
#endif
}

// A picture with a grid and outlines, painted where the designer sees the
// tiles, chooses exactly those; its outlines alone, magenta as the default
// mask colour, choose none.
TEST(Civ2MapsSetMask, ReadsAPictureWithAGridAndOutlinesAsTheTilesDrawnThere)
{
    const FileLayout layout = setLayout(fixture::MGE);
    FileLayout stale = layout;
    Civ2WholeMap::forEachTile(WIDTH, HEIGHT, [&](int x, int y) {
        fixture::setFertility(stale.maps[0], WIDTH, x, y, 15);
    });
    for (int scale : {1, 2, 4, 9}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        fixture::TempDir dir;
        const std::string input = fixture::writeLayout(dir, "game.sav", layout);
        const std::string other = fixture::writeLayout(dir, "other.sav", stale);
        const std::string drawn = dir.path("drawn.png");
        ASSERT_EQ(civ2maps({"show", input, "--png", drawn, "--scale", std::to_string(scale), "--grid", "3",
                            "--against", other})
                      .status,
                  0);
        Picture picture = fixture::readPng(drawn);
        const std::string unpainted = dir.path("unpainted.png");
        fixture::writePng(unpainted, picture);
        fixture::expectRefusal(dir.root(), {"set", input, dir.path("out.sav"), "--value", "0", "--mask", unpainted},
                               1, "too few to cover more than half of any tile");

        const int pixels = 2 * scale * scale;
        paintTile(picture, scale, 4, 2, pixels, MAGENTA);
        paintTile(picture, scale, 19, 3, pixels, MAGENTA); // across the seam
        const std::string mask = dir.path("mask.png");
        fixture::writePng(mask, picture);
        expectSet(layout, "game.sav", {"--mask", mask}, 0, {{4, 2}, {19, 3}});
    }
}

// ---------------------------------------------------------------------------
// Refusals: nothing is written, an existing OUT is left as it was.

void writeMaskOfSize(const std::string& path, int width, int height)
{
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.rgb.assign(static_cast<std::size_t>(width) * height * 3, 255);
    fixture::writePng(path, picture);
}

struct RefusalCase {
    const char* name;
    std::vector<std::string> args; // IN, OUT and MASK stand for the paths
    std::function<void(const std::string& mask)> makeMask;
    int status;
    std::string errorPart;
};

TEST(Civ2MapsSetRefusal, WritesNothing)
{
    const char* const usage = "Usage: civ2maps";
    const std::vector<RefusalCase> cases = {
        {"value above 15", {"set", "IN", "OUT", "--value", "16", "--tile", "0,0"}, nullptr, 2,
         "invalid value '16' for --value"},
        {"negative value", {"set", "IN", "OUT", "--value", "-1", "--tile", "0,0"}, nullptr, 2, "--value"},
        {"no value", {"set", "IN", "OUT", "--tile", "0,0"}, nullptr, 2, "set needs --value V"},
        {"nothing chosen", {"set", "IN", "OUT", "--value", "0"}, nullptr, 2, "at least one of"},
        {"missing OUT", {"set", "IN", "--value", "0", "--tile", "0,0"}, nullptr, 2, usage},
        {"tile with x + y odd", {"set", "IN", "OUT", "--value", "0", "--tile", "0,0", "--tile", "3,2"}, nullptr, 2,
         "tile 3,2 is not on the grid"},
        {"tile off the map", {"set", "IN", "OUT", "--value", "0", "--tile", "20,0"}, nullptr, 2,
         "tile 20,0 is off the map"},
        {"tile below the map", {"set", "IN", "OUT", "--value", "0", "--tile", "1,11"}, nullptr, 2,
         "tile 1,11 is off the map"},
        {"tile not a pair", {"set", "IN", "OUT", "--value", "0", "--tile", "1,1,1"}, nullptr, 2,
         "invalid value '1,1,1' for --tile"},
        {"negative tile", {"set", "IN", "OUT", "--value", "0", "--tile", "-1,1"}, nullptr, 2, "--tile"},
        {"area off the map", {"set", "IN", "OUT", "--value", "0", "--area", "0,0,20,3"}, nullptr, 2,
         "area 0,0,20,3 is off the map"},
        {"area upside down", {"set", "IN", "OUT", "--value", "0", "--area", "0,5,4,3"}, nullptr, 2, "Y0 > Y1"},
        {"unknown terrain", {"set", "IN", "OUT", "--value", "0", "--terrain", "lava"}, nullptr, 2,
         "unknown terrain 'lava'"},
        {"bad mask colour", {"set", "IN", "OUT", "--value", "0", "--mask", "MASK", "--mask-colour", "FF00F"},
         [](const std::string& mask) { writeMaskOfSize(mask, 200, 48); }, 2, "--mask-colour"},
        {"mask of the wrong size", {"set", "IN", "OUT", "--value", "0", "--tile", "0,0", "--mask", "MASK"},
         [](const std::string& mask) { writeMaskOfSize(mask, 40, 11); }, 1,
         "is 40 x 11 pixels, not the size of a picture"},
        // On a map narrower than the legend, a picture of the legend's width
        // with part of the legend cropped would fit scales 5 to 8 (200 x 85
        // is the whole picture with a grid at scale 4).
        {"mask whose scale is ambiguous", {"set", "IN", "OUT", "--value", "0", "--mask", "MASK"},
         [](const std::string& mask) { writeMaskOfSize(mask, 200, 86); }, 1, "fits more than one --scale (5 to 8)"},
        {"mask that is not a PNG", {"set", "IN", "OUT", "--value", "0", "--mask", "MASK"},
         [](const std::string& mask) { fixture::writeFile(mask, {'G', 'I', 'F', '8', '9', 'a', 0, 0}); }, 1,
         "as a PNG picture"},
        {"mask cut short", {"set", "IN", "OUT", "--value", "0", "--mask", "MASK"},
         [](const std::string& mask) {
             writeMaskOfSize(mask, 200, 48);
             Bytes bytes = fixture::readFile(mask);
             bytes.resize(bytes.size() / 2);
             fixture::writeFile(mask, bytes);
         },
         1, "as a PNG picture"},
        {"missing mask", {"set", "IN", "OUT", "--value", "0", "--mask", "MASK"}, nullptr, 1, "Could not open mask"},
        {"map not in the file", {"set", "IN", "OUT", "--value", "0", "--map", "1", "--tile", "0,0"}, nullptr, 2,
         "has only map 0; there is no map 1"},
    };
    for (const RefusalCase& c : cases) {
        for (bool outExists : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (outExists ? ", OUT exists" : ", no OUT"));
            fixture::TempDir dir;
            const std::string in = fixture::writeLayout(dir, "in.sav", setLayout(fixture::MGE));
            const std::string out = dir.path("out.sav");
            const std::string mask = dir.path("mask.png");
            if (c.makeMask)
                c.makeMask(mask);
            if (outExists)
                fixture::writeFile(out, {'k', 'e', 'e', 'p'});

            std::vector<std::string> args;
            for (const std::string& arg : c.args)
                args.push_back(arg == "IN" ? in : arg == "OUT" ? out : arg == "MASK" ? mask : arg);
            fixture::expectRefusal(dir.root(), args, c.status, c.errorPart);
        }
    }
}

TEST(Civ2MapsSetRefusal, AreasWrapOnlyOnRoundMaps)
{
    fixture::TempDir dir;
    const std::string in = fixture::writeLayout(dir, "flat.sav", setLayout(fixture::MGE, 1));
    const RunResult result = civ2maps({"set", in, dir.path("out.sav"), "--value", "0", "--area", "16,0,2,2"});
    EXPECT_EQ(result.status, 2);
    EXPECT_TRUE(contains(result.err, "area 16,0,2,2 has X0 > X1")) << result.err;
    EXPECT_EQ(listDirectory(dir.root()), std::vector<std::string>{"flat.sav"});
}

} // namespace
