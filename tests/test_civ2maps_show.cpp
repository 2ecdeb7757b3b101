// civ2maps show, run in the test process: the summary it prints and the
// picture it draws (decoded again by the tests' own reader).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iomanip>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "PictureStyles.h"
#include "civ2maps_run.h"
#include "civ2gamebodies.h"
#include "civ2gamefert.h"
#include "civ2map.h"
#include "civ2sav.h"
#include "civ2wholemap.h"
#include "fixture.h"
#include "png_fixture.h"

void PrintTo(const Rgb& colour, std::ostream* os)
{
    *os << "rgb(" << int(colour.red) << ", " << int(colour.green) << ", " << int(colour.blue) << ")";
}

namespace {

using fixture::Bytes;
using fixture::FileLayout;
using fixture::MapBlocks;
using fixture::RunResult;
using fixture::civ2maps;
using fixture::listDirectory;
using fixture::contains;
using Civ2WholeMap::forEachTile;


const int PLAINS_CODE = 1;
const int OCEAN_CODE = 10;
const int ANIMATED_OCEAN_CODE = 0x2A; // ToT: ocean with the animation flag in bit 5
const int TERRAIN_CODE_BITS = 0x3f;    // of a tile record's terrain byte
const std::uint8_t CITY = 0x02;

// ---------------------------------------------------------------------------
// Pictures

struct Picture : fixture::RgbPicture {
    Rgb at(int x, int y) const
    {
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x) * 3;
        return Rgb{rgb.at(i), rgb.at(i + 1), rgb.at(i + 2)};
    }
};

Picture decodePng(const std::string& path)
{
    Picture picture;
    static_cast<fixture::RgbPicture&>(picture) = fixture::readPng(path);
    return picture;
}

// The pixel at (dx, dy) within tile (x, y), whose two columns x and x + 1
// are each scale pixels wide; the right half of the last tile of an odd row
// lies in column 0.
Rgb tilePixel(const Picture& picture, int mapWidth, int scale, int x, int y, int dx, int dy)
{
    return picture.at((x * scale + dx) % (mapWidth * scale), y * scale + dy);
}

const int PICTURE_WIDTH = 60;
const int PICTURE_HEIGHT = 10;

int patternFertility(int x, int y)
{
    return (x / 2 + y) % 16;
}

// Every tile plains without improvements, fertility patternFertility, except
// a few tiles the picture tests look at.
FileLayout pictureLayout(int version = fixture::MAP_ONLY, int flatEarth = 0)
{
    FileLayout layout = fixture::makeLayout(version, PICTURE_WIDTH, PICTURE_HEIGHT);
    layout.flatEarth = static_cast<std::uint16_t>(flatEarth);
    MapBlocks& map = layout.maps[0];
    forEachTile(PICTURE_WIDTH, PICTURE_HEIGHT, [&](int x, int y) {
        fixture::setTerrainByte(map, PICTURE_WIDTH, x, y, 0, PLAINS_CODE);
        fixture::setTerrainByte(map, PICTURE_WIDTH, x, y, 1, 0);
        fixture::setFertility(map, PICTURE_WIDTH, x, y, static_cast<std::uint8_t>(patternFertility(x, y)));
    });
    fixture::setTerrainByte(map, PICTURE_WIDTH, 6, 2, 0, OCEAN_CODE);
    fixture::setTerrainByte(map, PICTURE_WIDTH, 8, 2, 0, ANIMATED_OCEAN_CODE);
    fixture::setTerrainByte(map, PICTURE_WIDTH, 10, 4, 1, CITY);
    return layout;
}

struct TileColourCase {
    int x;
    int y;
    Rgb colour;
};

TEST(Civ2MapsPicture, ColoursEveryTileByFertilityInItsPlaceOnTheStaggeredGrid)
{
    fixture::TempDir dir;
    const std::string input = fixture::writeLayout(dir, "world.mp", pictureLayout());
    const std::string png = dir.path("world.png");
    const int scale = 4;

    RunResult result = civ2maps({"show", input, "--png", png, "--scale", "4"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(contains(result.out, "Picture: " + png + " (240 x 78 pixels)")) << result.out;
    const Picture picture = decodePng(png);
    ASSERT_EQ(picture.width, 240);
    // The file ends with the end chunk: empty IEND and its CRC. Readers
    // that stop at the last row do not miss it; others refuse the file.
    const Bytes file = fixture::readFile(png);
    const Bytes end = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xae, 0x42, 0x60, 0x82};
    ASSERT_GE(file.size(), end.size());
    EXPECT_EQ(Bytes(file.end() - static_cast<std::ptrdiff_t>(end.size()), file.end()), end);

    const TileColourCase tiles[] = {
        {0, 0, landColour(patternFertility(0, 0))},
        {1, 1, landColour(patternFertility(1, 1))},
        {30, 6, landColour(patternFertility(30, 6))},
        {6, 2, oceanColour(patternFertility(6, 2))},
        {8, 2, oceanColour(patternFertility(8, 2))},
    };
    for (const TileColourCase& tile : tiles) {
        SCOPED_TRACE("tile " + std::to_string(tile.x) + "," + std::to_string(tile.y));
        EXPECT_EQ(tilePixel(picture, PICTURE_WIDTH, scale, tile.x, tile.y, 0, 0), tile.colour);
        EXPECT_EQ(tilePixel(picture, PICTURE_WIDTH, scale, tile.x, tile.y, 2 * scale - 1, scale - 1), tile.colour);
    }
    // Neighbours on the grid really differ, so the checks above place tiles.
    EXPECT_NE(landColour(patternFertility(0, 0)), landColour(patternFertility(2, 0)));
    EXPECT_NE(landColour(patternFertility(6, 2)), oceanColour(patternFertility(6, 2)));

    // The legend strip starts below the map.
    EXPECT_EQ(picture.at(0, PICTURE_HEIGHT * scale), BACKGROUND_COLOUR);
}

struct PixelCase {
    int px;
    int py;
    Rgb colour;
};

void expectPixels(const Picture& picture, const std::vector<PixelCase>& pixels)
{
    for (const PixelCase& pixel : pixels) {
        SCOPED_TRACE("pixel " + std::to_string(pixel.px) + "," + std::to_string(pixel.py));
        EXPECT_EQ(picture.at(pixel.px, pixel.py), pixel.colour);
    }
}

const Rgb WHITE{255, 255, 255};
const Rgb CITY_BORDER{16, 16, 16};
const Rgb BACKGROUND{96, 96, 104};

TEST(Civ2MapsPicture, ACityIsAWhiteBoxWithADarkBorderAmidItsTile)
{
    // The city stands on tile 10,4 (fertility 9, pale green); its neighbours
    // 8,4 and 12,4 hold 8 and 10, tile 9,3 above it 7.
    const Rgb cityTile{216, 236, 120};
    const Rgb west{252, 248, 164};
    const Rgb east{172, 220, 92};
    const Rgb above{248, 212, 128};
    // Tile 10,4 covers pixels 10 x scale to 12 x scale - 1 of rows 4 x scale
    // to 5 x scale - 1.
    const std::pair<int, std::vector<PixelCase>> cases[] = {
        {2,
         {{19, 8, west}, {20, 8, CITY_BORDER}, {21, 8, WHITE}, {22, 9, WHITE}, {23, 9, CITY_BORDER}, {24, 8, east},
          {21, 7, above}}},
        {4,
         {{39, 16, west}, {40, 16, cityTile}, {41, 16, CITY_BORDER}, {44, 16, CITY_BORDER}, {42, 17, WHITE},
          {45, 18, WHITE}, {46, 19, CITY_BORDER}, {47, 19, cityTile}, {48, 16, east}, {42, 15, above}}},
    };
    fixture::TempDir dir;
    const std::string input = fixture::writeLayout(dir, "world.mp", pictureLayout());
    for (const auto& [scale, pixels] : cases) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        const std::string png = dir.path("city" + std::to_string(scale) + ".png");
        RunResult result = civ2maps({"show", input, "--png", png, "--scale", std::to_string(scale)});
        ASSERT_EQ(result.status, 0) << result.err;
        expectPixels(decodePng(png), pixels);
    }
}

TEST(Civ2MapsPicture, TheSeamTileOfAnOddRowIsWholeOnARoundMapAndHalfOnAFlatOne)
{
    // At scale 4, the last column of row 1 (pixels 236-239) is the left
    // half of tile 59,1 (fertility 14). Its right half lies beyond the
    // picture: on a round map it is column 0 of row 1 (pixels 0-3, rows
    // 4-7); on a flat map that half column is background.
    const Rgb seam{16, 108, 56};
    const std::vector<PixelCase> common = {
        {0, 0, {64, 24, 72}},    // tile 0,0: fertility 0
        {4, 4, {104, 32, 88}},   // tile 1,1: fertility 1
        {236, 4, seam},          {239, 7, seam},
        {239, 0, {36, 140, 60}}, // right half of tile 58,0: fertility 13
    };
    fixture::TempDir dir;
    for (int flatEarth : {0, 1}) {
        SCOPED_TRACE(flatEarth ? "flat" : "round");
        const std::string input = fixture::writeLayout(dir, "edges.mp", pictureLayout(fixture::MAP_ONLY, flatEarth));
        const std::string png = dir.path("edges.png");
        ASSERT_EQ(civ2maps({"show", input, "--png", png}).status, 0);
        std::vector<PixelCase> pixels = common;
        const Rgb leftEdge = flatEarth ? BACKGROUND : seam;
        pixels.push_back({0, 4, leftEdge});
        pixels.push_back({3, 7, leftEdge});
        expectPixels(decodePng(png), pixels);
    }
}

TEST(Civ2MapsPicture, NeighbouringFertilityColoursAreFarApart)
{
    for (int value = 0; value < 15; ++value) {
        const Rgb a = landColour(value);
        const Rgb b = landColour(value + 1);
        const int distance = std::abs(a.red - b.red) + std::abs(a.green - b.green) + std::abs(a.blue - b.blue);
        EXPECT_GE(distance, 40) << value << " and " << value + 1;
    }
}

TEST(Civ2MapsPicture, TerrainStyleColoursTerrainsDrawsRiversAndKeepsCitiesAndOutlines)
{
    fixture::TempDir dir;
    FileLayout layout = pictureLayout();
    fixture::setTerrainByte(layout.maps[0], PICTURE_WIDTH, 20, 6, 0, 0x80 | PLAINS_CODE); // a river
    fixture::setTerrainByte(layout.maps[0], PICTURE_WIDTH, 30, 8, 0, 2);                  // grassland
    const std::string input = fixture::writeLayout(dir, "world.mp", layout);
    FileLayout changed = layout;
    fixture::setFertility(changed.maps[0], PICTURE_WIDTH, 4, 2, 15);
    const std::string other = fixture::writeLayout(dir, "changed.mp", changed);
    const std::string png = dir.path("terrain.png");

    RunResult result = civ2maps({"show", input, "--png", png, "--style", "terrain", "--against", other});
    ASSERT_EQ(result.status, 0) << result.err;
    const Rgb plains{196, 184, 88};
    const Rgb ocean{32, 80, 176};
    const Rgb river{64, 160, 255};
    expectPixels(decodePng(png), {
                                     {0, 0, plains},
                                     {120, 32, {104, 180, 64}},               // grassland at 30,8
                                     {24, 8, ocean},   {39, 11, ocean},       // ocean, and ToT's flagged ocean
                                     {80, 25, plains}, {80, 26, river},       // the river's band across 20,6
                                     {87, 26, river},  {87, 27, plains},
                                     {42, 17, WHITE},  {41, 16, CITY_BORDER}, // the city at 10,4
                                     {16, 8, {255, 0, 255}}, {20, 9, plains}, // tile 4,2 differs
                                     {3, 43, {232, 212, 140}},                // legend's first swatch: desert
                                 });
}

struct SizeCase {
    int scale;
    int width;
    int height;
};

TEST(Civ2MapsPicture, IsTheMapTimesTheScaleWithALegendStripBelow)
{
    // 60 x 10 map: width x scale, at least the legend's 200 units wide; the
    // legend is 38 units high, a unit growing to half the scale while the
    // map's width leaves room.
    const SizeCase cases[] = {{1, 200, 48}, {4, 240, 78}, {8, 480, 156}, {32, 1920, 662}};
    fixture::TempDir dir;
    const std::string input = fixture::writeLayout(dir, "world.mp", pictureLayout());
    for (const SizeCase& c : cases) {
        SCOPED_TRACE("scale " + std::to_string(c.scale));
        const std::string png = dir.path("scale" + std::to_string(c.scale) + ".png");
        RunResult result = civ2maps({"show", input, "--png", png, "--scale=" + std::to_string(c.scale)});
        ASSERT_EQ(result.status, 0) << result.err;
        const Picture picture = decodePng(png);
        EXPECT_EQ(picture.width, c.width);
        EXPECT_EQ(picture.height, c.height);
        // The last tile of row 0 ends at the map's right edge.
        EXPECT_EQ(picture.at(PICTURE_WIDTH * c.scale - 1, 0), landColour(patternFertility(58, 0)));
    }
}

TEST(Civ2MapsPicture, OutlinesTilesWhoseFertilityDiffersAndRefusesAMapOfAnotherSize)
{
    fixture::TempDir dir;
    const std::string input = fixture::writeLayout(dir, "world.mp", pictureLayout());
    FileLayout changed = pictureLayout();
    fixture::setFertility(changed.maps[0], PICTURE_WIDTH, 4, 2, 15);
    const std::string other = fixture::writeLayout(dir, "changed.mp", changed);
    const int scale = 4;

    const std::string png = dir.path("diff.png");
    RunResult result = civ2maps({"show", input, "--png", png, "--against", other});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(contains(result.out, "Tiles differing from " + other + ": 1\n")) << result.out;
    Picture picture = decodePng(png);
    EXPECT_EQ(tilePixel(picture, PICTURE_WIDTH, scale, 4, 2, 0, 0), DIFFERENCE_OUTLINE_COLOUR);
    EXPECT_EQ(tilePixel(picture, PICTURE_WIDTH, scale, 4, 2, 2 * scale - 1, scale - 1), DIFFERENCE_OUTLINE_COLOUR);
    EXPECT_EQ(tilePixel(picture, PICTURE_WIDTH, scale, 4, 2, scale, scale / 2), landColour(patternFertility(4, 2)));
    EXPECT_EQ(tilePixel(picture, PICTURE_WIDTH, scale, 2, 2, 0, 0), landColour(patternFertility(2, 2)));


    // Another size, narrower or shorter: refused, naming both sizes.
    for (const auto& [width, height] : {std::pair<int, int>{20, PICTURE_HEIGHT}, {PICTURE_WIDTH, 4}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        const std::string smaller =
            fixture::writeLayout(dir, "small.mp", fixture::makeLayout(fixture::MAP_ONLY, width, height));
        fixture::expectRefusal(dir.root(), {"show", input, "--against", smaller}, 1,
                               "cannot compare maps of different sizes: " + input + " is " +
                                   std::to_string(PICTURE_WIDTH) + " x " + std::to_string(PICTURE_HEIGHT) + ", " +
                                   smaller + " is " + std::to_string(width) + " x " + std::to_string(height) +
                                   " (game coordinates)");
    }
}

// ---------------------------------------------------------------------------
// Summary

std::string expectedTable(const std::map<int, long>& tilesByFertility)
{
    std::ostringstream out;
    out << "Fertility  Tiles\n";
    long sites = 0;
    for (int value = 0; value <= Civ2Map::MAX_FERTILITY; ++value) {
        const long count = tilesByFertility.count(value) ? tilesByFertility.at(value) : 0;
        out << std::setw(9) << value << "  " << std::setw(5) << count << "\n";
        if (value > Civ2Map::HIGHEST_NON_SITE_FERTILITY)
            sites += count;
    }
    out << "Possible city sites (fertility above 7): " << sites << "\n";
    return out.str();
}

// The lines show prints of the tiles of map mapIndex of the file at path whose
// stored value is not the game's rating, and whose body counter is not the
// game's numbering.
std::string expectedStaleLine(const std::string& path, int version, int mapIndex)
{
    Civ2SavedGame game;
    game.load(path, fixture::loadOptionsFor(version));
    const Civ2Map& map = *game.getMap(mapIndex);
    long tiles = 0;
    long stale = 0;
    forEachTile(map, [&](int x, int y) {
        ++tiles;
        stale += map.getFertility(x, y) != Civ2GameFertility::gameFertility(map, x, y);
    });
    // The numbering is the library's, tested on its own.
    return "Stale fertility: " + std::to_string(stale) + " of " + std::to_string(tiles) +
           " tiles differ from the game's rating\n"
           "Body counters: numbered as a drawn map\n"
           "Stale body counters: " + std::to_string(Civ2GameBodies::countStaleCounters(map)) + " of " +
           std::to_string(tiles) + " tiles differ from the game's numbering\n";
}

TEST(Civ2MapsSummary, CountsTheTilesOfEachFertilityValue)
{
    fixture::TempDir dir;
    const std::string input = fixture::writeLayout(dir, "world.mp", pictureLayout(fixture::MAP_ONLY, 1));
    std::map<int, long> counts;
    forEachTile(PICTURE_WIDTH, PICTURE_HEIGHT, [&](int x, int y) { ++counts[patternFertility(x, y)]; });

    RunResult result = civ2maps({"show", input});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, "File: " + input + "\n"
                          "Edition: map-only file (.mp)\n"
                          "Size: 60 x 10 (game coordinates), 300 tiles\n"
                          "Maps: 1 (showing map 0)\n"
                          "Shape: flat\n" +
                              expectedTable(counts) + "Tiles with a city: 1\n" +
                              expectedStaleLine(input, fixture::MAP_ONLY, 0));
}

TEST(Civ2MapsSummary, ShowsTheChosenMapOfAToTGame)
{
    struct Case {
        int version;
        int numMaps;
        int mapIndex;
        std::string edition;
    };
    fixture::TempDir dir;
    for (const Case& c : {Case{fixture::TOT11, 3, 1, "ToT 1.1"}, Case{fixture::TOT11_V51, 2, 0, "ToT 1.1 (version 51)"},
                          Case{fixture::TOT11_V51, 2, 1, "ToT 1.1 (version 51)"}}) {
        SCOPED_TRACE(std::to_string(c.version) + " map " + std::to_string(c.mapIndex));
        FileLayout layout = fixture::makeLayout(c.version, 20, 8, c.numMaps);
        layout.transporters = 2;
        const std::string input = fixture::writeLayout(dir, "game.sav", layout);
        const MapBlocks& shown = layout.maps.at(static_cast<std::size_t>(c.mapIndex));
        std::map<int, long> counts;
        long cities = 0;
        forEachTile(20, 8, [&](int x, int y) {
            ++counts[fixture::fertilityOf(shown, 20, x, y)];
            if (shown.terrain.at(6 * fixture::tileOffset(20, x, y) + 1) & CITY)
                ++cities;
        });
        ASSERT_GT(cities, 0);
        std::string mapList = "Maps in the file:\n";
        for (std::size_t index = 0; index < layout.maps.size(); ++index) {
            const MapBlocks& map = layout.maps[index];
            long land = 0, mapCities = 0, sites = 0;
            forEachTile(20, 8, [&](int x, int y) {
                const std::size_t record = 6 * fixture::tileOffset(20, x, y);
                land += !isOceanCode(map.terrain.at(record) & TERRAIN_CODE_BITS);
                mapCities += (map.terrain.at(record + 1) & CITY) != 0;
                sites += fixture::fertilityOf(map, 20, x, y) > Civ2Map::HIGHEST_NON_SITE_FERTILITY;
            });
            mapList += "  Map " + std::to_string(index) + ": 20 x 8, " + std::to_string(land) + " land tiles, " +
                       std::to_string(mapCities) + (mapCities == 1 ? " city, " : " cities, ") +
                       std::to_string(sites) + " possible city sites\n";
        }

        RunResult result = civ2maps({"show", "--map", std::to_string(c.mapIndex), input});
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, "File: " + input + "\n"
                              "Edition: " + c.edition + "\n"
                              "Size: 20 x 8 (game coordinates), 80 tiles\n"
                              "Maps: " + std::to_string(c.numMaps) + " (showing map " + std::to_string(c.mapIndex) + ")\n"
                              "Shape: round\n" +
                                  expectedTable(counts) + "Tiles with a city: " + std::to_string(cities) + "\n" +
                                  expectedStaleLine(input, c.version, c.mapIndex) + mapList);
    }
}

TEST(Civ2MapsSummary, CountsAndOutlinesTilesWhoseValueIsNotTheGamesRating)
{
    // Sea storing 0, as the game stores on ocean, but for (8, 0); plains
    // storing 0, which the game rates 8 or more.
    fixture::TempDir dir;
    FileLayout layout = fixture::seaWithLand(fixture::MAP_ONLY, 20, 10, true, {{4, 4}, {10, 6}});
    fixture::setFertility(layout.maps[0], 20, 8, 0, 5);
    const std::string input = fixture::writeLayout(dir, "sea.mp", layout);
    const std::string png = dir.path("stale.png");
    const int scale = 4;

    RunResult result = civ2maps({"show", input, "--png", png, "--stale"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(contains(result.out, "Stale fertility: 3 of 100 tiles differ from the game's rating\n")) << result.out;
    const Picture picture = decodePng(png);
    for (const fixture::Tile& tile : {fixture::Tile{4, 4}, fixture::Tile{10, 6}, fixture::Tile{8, 0}})
        EXPECT_EQ(tilePixel(picture, 20, scale, tile.x, tile.y, 0, 0), DIFFERENCE_OUTLINE_COLOUR)
            << tile.x << "," << tile.y;
    EXPECT_EQ(tilePixel(picture, 20, scale, 6, 0, 0, 0), oceanColour(0));

    // Once refreshed, nothing is stale.
    const std::string refreshed = dir.path("refreshed.mp");
    ASSERT_EQ(civ2maps({"refresh", input, refreshed}).status, 0);
    result = civ2maps({"show", refreshed});
    EXPECT_TRUE(contains(result.out, "Stale fertility: 0 of 100 tiles differ from the game's rating\n")) << result.out;

    // A map-only file storing 0 on every tile, as map editors write them,
    // stores no fertility: none of its tiles is stale.
    const std::string bare = fixture::writeLayout(dir, "bare.mp", fixture::seaWithLand(fixture::MAP_ONLY, 20, 10, true,
                                                                                        {{4, 4}, {10, 6}}));
    result = civ2maps({"show", bare});
    EXPECT_TRUE(contains(result.out, "Stale fertility: none counted; this map-only file stores no fertility (0 on "
                                     "every tile)")) << result.out;

    // A map without terrain rules has no game rating to compare with.
    const std::string fiveMaps = dir.path("five.sav");
    fixture::writeFile(fiveMaps, fixture::build(fixture::makeLayout(fixture::TOT11, 20, 8, 5)));
    result = civ2maps({"show", fiveMaps, "--map", "4"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(contains(result.out, "Stale fertility: not known (map 4 has no terrain rules)\n")) << result.out;
}

TEST(Civ2MapsSummary, CountsTilesWhoseBodyCounterIsNotTheGamesNumbering)
{
    // Every counter 0, where the game numbers the sea 1 and the islands 1
    // and 2: every tile is stale but (4, 4), given its number by hand.
    fixture::TempDir dir;
    FileLayout layout = fixture::seaWithLand(fixture::MAP_ONLY, 20, 10, true, {{4, 4}, {10, 6}});
    fixture::setTerrainByte(layout.maps[0], 20, 4, 4, 3, 1);
    const std::string input = fixture::writeLayout(dir, "sea.mp", layout);
    RunResult result = civ2maps({"show", input});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(contains(result.out, "\nStale body counters: 99 of 100 tiles differ from the game's numbering\n"))
        << result.out;

    // A map-only file storing 0 on every tile stores no numbering at all, as
    // map editors write them: nothing is counted stale.
    fixture::setTerrainByte(layout.maps[0], 20, 4, 4, 3, 0);
    const std::string unnumbered = fixture::writeLayout(dir, "unnumbered.mp", layout);
    result = civ2maps({"show", unnumbered});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(contains(result.out, "\nStale body counters: none counted; this map-only file stores no body "
                                     "counters (0 on every tile)"))
        << result.out;

    // A refresh of fertility alone leaves them; refresh --bodies renumbers.
    const std::string refreshed = dir.path("refreshed.mp");
    for (const auto& [bodies, stale] : {std::pair<bool, int>{false, 99}, {true, 0}}) {
        std::vector<std::string> args = {"refresh", input, refreshed, "--force"};
        if (bodies)
            args.push_back("--bodies");
        ASSERT_EQ(civ2maps(args).status, 0);
        result = civ2maps({"show", refreshed});
        EXPECT_TRUE(contains(result.out, "\nStale body counters: " + std::to_string(stale) +
                                             " of 100 tiles differ from the game's numbering\n"))
            << result.out;
    }
}

TEST(Civ2MapsSummary, AGeneratedWorldIsJudgedAndRenumberedInItsOwnFormByEveryCommand)
{
    // The game's counters of a generated world but one, painted over with
    // 63; the drawn form would call 14 of them stale.
    fixture::TempDir dir;
    FileLayout layout = fixture::generatedWorld(fixture::MAP_ONLY);
    fixture::setTerrainByte(layout.maps[0], layout.xDim, 4, 0, fixture::BODY_COUNTER_BYTE, 63);
    const std::string input = fixture::writeLayout(dir, "world.mp", layout);
    const std::string generated = "numbered as a generated world";

    RunResult result = civ2maps({"show", input});
    EXPECT_TRUE(contains(result.out, "\nBody counters: " + generated +
                                         "\nStale body counters: 1 of 25 tiles differ from the game's numbering\n"))
        << result.out;
    result = civ2maps({"tile", input, "4,0"});
    EXPECT_TRUE(contains(result.out, "\nBody counter: 63; the game's, " + generated + ": 2\n")) << result.out;
    result = civ2maps({"analyze", input});
    EXPECT_TRUE(contains(result.out, "\nBody counters: " + generated + ", 1 of 25 stale\n")) << result.out;

    const std::string out = dir.path("out.mp");
    result = civ2maps({"refresh", input, out, "--bodies"});
    EXPECT_TRUE(contains(result.out, "\nMap 0: 1 of 25 body counters changed (" + generated + ")\n")) << result.out;
    Civ2SavedGame written;
    written.load(out);
    EXPECT_EQ(written.getMap(0)->getBodyCounter(4, 0), 2);
    EXPECT_EQ(Civ2GameBodies::countStaleCounters(*written.getMap(0)), 0);
}

TEST(Civ2MapsSummary, AMapOnlyFileStoringNoFertilityOutlinesNoTileAsStale)
{
    // Plains storing 0 would be stale against the game's rating, but the
    // file stores no fertility at all: the text counts none and the picture
    // is the one drawn without --stale.
    fixture::TempDir dir;
    const std::string input =
        fixture::writeLayout(dir, "unrated.mp", fixture::seaWithLand(fixture::MAP_ONLY, 20, 10, true, {{4, 4}}));
    const std::string plain = dir.path("plain.png");
    const std::string stale = dir.path("stale.png");
    ASSERT_EQ(civ2maps({"show", input, "--png", plain}).status, 0);
    const RunResult result = civ2maps({"show", input, "--png", stale, "--stale"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(contains(result.out, "\nStale fertility: none counted; ")) << result.out;
    EXPECT_EQ(fixture::readFile(stale), fixture::readFile(plain));
}

} // namespace
