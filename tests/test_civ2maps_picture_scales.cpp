// civ2maps's pictures pinned by literals a reader can check against the
// README's legend: RGB values and pixel positions, at several scales, so that
// no change of palette, mark, outline or legend layout passes unnoticed.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "civ2wholemap.h"
#include "fixture.h"
#include "png_fixture.h"
#include "civ2maps_run.h"

namespace {

using fixture::FileLayout;
using fixture::MapBlocks;

struct Colour {
    int red;
    int green;
    int blue;
    bool operator==(const Colour& other) const
    {
        return red == other.red && green == other.green && blue == other.blue;
    }
};

void PrintTo(const Colour& colour, std::ostream* os)
{
    *os << "rgb(" << colour.red << ", " << colour.green << ", " << colour.blue << ")";
}

// The README's legend, as literals.
const Colour LAND_0{64, 24, 72};
const Colour LAND_8{252, 248, 164};
const Colour LAND_12{76, 172, 64};
const Colour OCEAN_15{16, 48, 128};
const Colour BACKGROUND{96, 96, 104};
const Colour CITY_FILL{255, 255, 255};
const Colour CITY_BORDER{16, 16, 16};
const Colour DIFFERS{255, 0, 255};
const Colour LEGEND_TEXT{255, 255, 255};
const Colour PLAINS{196, 184, 88};

const int HEIGHT = 6;
const int PLAINS_CODE = 1;
const int OCEAN_CODE = 10;
const std::uint8_t CITY = 0x02;

// The tiles the tests look at; every other tile is plains of fertility 8.
const int POOR_X = 4, POOR_Y = 0;       // fertility 0
const int SEA_X = 6, SEA_Y = 0;         // ocean, fertility 15
const int CITY_X = 10, CITY_Y = 2;      // a city on fertility 12
const int CHANGED_X = 20, CHANGED_Y = 2; // 8 here, 9 in the other file

// A flat map of width x HEIGHT tiles (game coordinates).
FileLayout sceneLayout(int width, int changedFertility)
{
    FileLayout layout = fixture::makeLayout(fixture::MAP_ONLY, width, HEIGHT);
    layout.flatEarth = 1;
    MapBlocks& map = layout.maps[0];
    Civ2WholeMap::forEachTile(width, HEIGHT, [&](int x, int y) {
        fixture::setTerrainByte(map, width, x, y, 0, PLAINS_CODE);
        fixture::setTerrainByte(map, width, x, y, 1, 0);
        fixture::setFertility(map, width, x, y, 8);
    });
    fixture::setFertility(map, width, POOR_X, POOR_Y, 0);
    fixture::setTerrainByte(map, width, SEA_X, SEA_Y, 0, OCEAN_CODE);
    fixture::setFertility(map, width, SEA_X, SEA_Y, 15);
    fixture::setFertility(map, width, CITY_X, CITY_Y, 12);
    fixture::setTerrainByte(map, width, CITY_X, CITY_Y, 1, CITY);
    fixture::setFertility(map, width, CHANGED_X, CHANGED_Y, static_cast<std::uint8_t>(changedFertility));
    return layout;
}

struct Picture {
    fixture::RgbPicture png;

    Colour at(long x, long y)
    {
        const unsigned char* rgb = png.at(static_cast<int>(x), static_cast<int>(y));
        return Colour{rgb[0], rgb[1], rgb[2]};
    }
};

// A rectangle of pixels within a tile, from its top left corner.
struct Box {
    int left;
    int top;
    int width;
    int height;
    bool holds(int x, int y) const { return x >= left && x < left + width && y >= top && y < top + height; }
};

struct ScaleCase {
    int scale;
    int mapWidth;      // the legend grows with the scale as far as the map's width leaves room
    long pictureWidth;
    long pictureHeight;
    Box cityFill;      // the white box, within the city's tile (2 x scale by scale pixels)
    int cityBorder;    // the dark border's width around it
    int outline;       // the width of a differing tile's outline
    bool frame;        // outlined on all four sides, not only left and right
    int legendUnit;    // pixels per legend unit
};

// Scale 1: the tile's two columns are the white box and its border; an
// outline is the tile's left pixel.
// Scale 2: border, white, white, border.
// Up to scale 5 an outline is the tile's left and right sides: a frame would
// cover half the tile or more.
const ScaleCase SCALES[] = {
    {1, 40, 200, 44, {0, 0, 1, 1}, 1, 1, false, 1},
    {2, 120, 240, 50, {1, 0, 2, 2}, 1, 1, false, 1},
    {4, 120, 480, 100, {2, 1, 4, 2}, 1, 1, false, 2},
    {7, 40, 280, 80, {3, 1, 7, 5}, 1, 1, true, 1},
    {10, 120, 1200, 250, {5, 2, 10, 6}, 1, 1, true, 5},
    {32, 40, 1280, 420, {16, 8, 32, 16}, 4, 4, true, 6},
};

// Legend labels in legend units from the legend's top left corner, drawn in
// a 3 x 5 font ('#' lit): the number under a swatch is centred below it.
struct Label {
    const char* what;
    int left;
    int top;
    std::vector<std::string> rows;
};

const Label LABELS[] = {
    {"LAND", 2, 2, {"#....#..##..##.", "#...#.#.#.#.#.#", "#...###.#.#.#.#", "#...#.#.#.#.#.#", "###.#.#.#.#.##."}},
    {"SEA", 2, 16, {"###.###..#.", "#...#...#.#", "###.##..###", "..#.#...#.#", "###.###.#.#"}},
    {"1 under land swatch 1", 36, 9, {".#.", "##.", ".#.", ".#.", "###"}},
    {"8 under land swatch 8", 113, 9, {"###", "#.#", "###", "#.#", "###"}},
    {"15 under land swatch 15", 188, 9, {".#..###", "##..#..", ".#..###", ".#....#", "###.###"}},
    {"7 under sea swatch 7", 102, 23, {"###", "..#", "..#", ".#.", ".#."}},
};

// Swatches in legend units: their middle unit.
struct Swatch {
    const char* what;
    int x;
    int y;
    Colour colour;
};

const Swatch SWATCHES[] = {
    {"land 0", 26, 4, LAND_0},
    {"land 8", 114, 4, LAND_8},
    {"land 12", 158, 4, LAND_12},
    {"sea 15", 191, 19, OCEAN_15},
};

class PictureAtScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(PictureAtScale, DrawsTilesMarksOutlinesAndLegendWhereTheLegendSays)
{
    const ScaleCase& c = GetParam();
    const int s = c.scale;
    fixture::TempDir dir;
    const std::string input = fixture::writeLayout(dir, "scene.mp", sceneLayout(c.mapWidth, 8));
    const std::string other = fixture::writeLayout(dir, "other.mp", sceneLayout(c.mapWidth, 9));
    const std::string png = dir.path("scene.png");
    const fixture::RunResult result = fixture::civ2maps(
        {"show", input, "--png", png, "--scale", std::to_string(s), "--against", other});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("(" + std::to_string(c.pictureWidth) + " x " + std::to_string(c.pictureHeight) +
                              " pixels)"),
              std::string::npos)
        << result.out;
    Picture picture{fixture::readPng(png)};
    ASSERT_EQ(picture.png.width, c.pictureWidth);
    ASSERT_EQ(picture.png.height, c.pictureHeight);

    // Tiles: (x, y) covers columns x and x + 1 of row y, s pixels each.
    auto tilePixel = [&](int x, int y, int dx, int dy) { return picture.at(x * s + dx, y * s + dy); };
    EXPECT_EQ(tilePixel(POOR_X, POOR_Y, 0, 0), LAND_0);
    EXPECT_EQ(tilePixel(POOR_X, POOR_Y, 2 * s - 1, s - 1), LAND_0);
    EXPECT_EQ(tilePixel(SEA_X, SEA_Y, s, s / 2), OCEAN_15);
    EXPECT_EQ(tilePixel(2, 0, 0, 0), LAND_8);
    // The empty half column at the start of an odd row, and beyond the map.
    EXPECT_EQ(picture.at(0, s), BACKGROUND);
    EXPECT_EQ(picture.at(s - 1, 2 * s - 1), BACKGROUND);
    if (c.pictureWidth > c.mapWidth * s) {
        EXPECT_EQ(picture.at(c.mapWidth * s, 0), BACKGROUND);
    }

    // The city: every pixel of its tile.
    const Box& fill = c.cityFill;
    const int b = c.cityBorder;
    const Box border{fill.left - b, fill.top - b, fill.width + 2 * b, fill.height + 2 * b};
    for (int dy = 0; dy < s; ++dy)
        for (int dx = 0; dx < 2 * s; ++dx) {
            const Colour expected = fill.holds(dx, dy) ? CITY_FILL : border.holds(dx, dy) ? CITY_BORDER : LAND_12;
            ASSERT_EQ(tilePixel(CITY_X, CITY_Y, dx, dy), expected) << "city tile pixel " << dx << "," << dy;
        }

    // The differing tile: an outline c.outline pixels wide, fertility 8
    // inside, and always less than half the tile in magenta, so that the
    // tile's colour shows and a mask painted in magenta does not choose it.
    int outlinePixels = 0;
    for (int dy = 0; dy < s; ++dy)
        for (int dx = 0; dx < 2 * s; ++dx) {
            const bool onSide = s == 1 ? dx == 0 : dx < c.outline || dx >= 2 * s - c.outline;
            const bool onOutline = onSide || (c.frame && (dy < c.outline || dy >= s - c.outline));
            outlinePixels += onOutline ? 1 : 0;
            ASSERT_EQ(tilePixel(CHANGED_X, CHANGED_Y, dx, dy), onOutline ? DIFFERS : LAND_8)
                << "outlined tile pixel " << dx << "," << dy;
        }
    EXPECT_LE(2 * outlinePixels, 2 * s * s);

    // The legend: 200 x 38 units below the map, each unit c.legendUnit pixels.
    const long legendTop = static_cast<long>(HEIGHT) * s;
    const int unit = c.legendUnit;
    auto legendUnitColour = [&](int ux, int uy) {
        return picture.at(static_cast<long>(ux) * unit + unit / 2, legendTop + static_cast<long>(uy) * unit + unit / 2);
    };
    EXPECT_EQ(legendUnitColour(0, 0), BACKGROUND);
    EXPECT_EQ(legendUnitColour(199, 37), BACKGROUND);
    for (const Swatch& swatch : SWATCHES) {
        EXPECT_EQ(legendUnitColour(swatch.x, swatch.y), swatch.colour) << swatch.what;
    }
    for (const Label& label : LABELS) {
        for (std::size_t row = 0; row < label.rows.size(); ++row)
            for (std::size_t column = 0; column < label.rows[row].size(); ++column) {
                const bool lit = label.rows[row][column] == '#';
                const Colour colour = legendUnitColour(label.left + static_cast<int>(column),
                                                       label.top + static_cast<int>(row));
                EXPECT_EQ(colour == LEGEND_TEXT, lit) << label.what << ", unit " << column << "," << row;
            }
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, PictureAtScale, ::testing::ValuesIn(SCALES),
                         [](const ::testing::TestParamInfo<ScaleCase>& info) {
                             return "Scale" + std::to_string(info.param.scale);
                         });

// The terrain style keeps the geometry: the same city box on plains.
TEST(PictureTerrainStyle, ColoursTheTerrainAndKeepsTheCityBox)
{
    fixture::TempDir dir;
    const std::string input = fixture::writeLayout(dir, "scene.mp", sceneLayout(40, 8));
    const std::string png = dir.path("terrain.png");
    const fixture::RunResult result =
        fixture::civ2maps({"show", input, "--png", png, "--scale", "4", "--style", "terrain"});
    ASSERT_EQ(result.status, 0) << result.err;
    Picture picture{fixture::readPng(png)};
    EXPECT_EQ(picture.at(POOR_X * 4, 0), PLAINS);
    EXPECT_EQ(picture.at(CITY_X * 4 + 2, CITY_Y * 4 + 1), CITY_FILL);
    EXPECT_EQ(picture.at(CITY_X * 4 + 1, CITY_Y * 4 + 1), CITY_BORDER);
    EXPECT_EQ(picture.at(CITY_X * 4, CITY_Y * 4 + 1), PLAINS);
}

// --grid 5 at scale 8: lines before tiles x = 0, 10, 20, ... and rows 0 and
// 5, black and one pixel wide; labels in the legend's font, 2 pixels a unit,
// below the map (game x) and right of it (rows). --marks: a start position
// of the map-only file as a red cross; special resources as cyan squares,
// only with --marks and only from scale 4.
TEST(PictureGridAndMarks, LabelsTheLinesAndMarksStartsAndResources)
{
    const Colour GRID{0, 0, 0};
    const Colour START{255, 0, 0};
    const Colour RESOURCE{0, 255, 255};
    const int START_X = 14, START_Y = 4;
    fixture::TempDir dir;
    FileLayout layout = sceneLayout(40, 8);
    layout.startPositions.assign(fixture::START_POSITIONS_SIZE, 0xff);
    layout.startPositions[0] = START_X; // x of the first start, little-endian
    layout.startPositions[1] = 0;
    layout.startPositions[42] = START_Y; // its y, after the 21 x values
    layout.startPositions[43] = 0;
    const std::string input = fixture::writeLayout(dir, "scene.mp", layout);
    const std::string png = dir.path("grid.png");
    auto draw = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = {"show", input, "--png", png};
        args.insert(args.end(), extra.begin(), extra.end());
        const fixture::RunResult result = fixture::runProgram(CIV2MAPS_PATH, args);
        EXPECT_EQ(result.status, 0) << result.err;
        return Picture{fixture::readPng(png)};
    };
    auto count = [](Picture& picture, const Colour& colour) {
        int found = 0;
        for (int y = 0; y < picture.png.height; ++y)
            for (int x = 0; x < picture.png.width; ++x)
                found += picture.at(x, y) == colour ? 1 : 0;
        return found;
    };

    Picture picture = draw({"--scale", "8", "--grid", "5", "--marks"});
    // The map's 320 x 48 pixels, a label column of 10 for one digit, a label
    // strip of 14, the legend of 200 x 38.
    ASSERT_EQ(picture.png.width, 330);
    ASSERT_EQ(picture.png.height, 48 + 14 + 38);
    EXPECT_EQ(picture.at(80, 3), GRID);
    EXPECT_EQ(picture.at(81, 3), LAND_8);
    EXPECT_EQ(picture.at(11, 40), GRID);
    EXPECT_EQ(picture.at(11, 41), LAND_8);
    EXPECT_EQ(picture.at(80, 49), GRID); // the line's tick in the label strip
    // "10" from (82, 50): the 1's top row is .#.
    EXPECT_EQ(picture.at(82, 50), BACKGROUND);
    EXPECT_EQ(picture.at(84, 50), LEGEND_TEXT);
    // "5" from (322, 40): rows ### and #..
    EXPECT_EQ(picture.at(322, 40), LEGEND_TEXT);
    EXPECT_EQ(picture.at(326, 40), LEGEND_TEXT);
    EXPECT_EQ(picture.at(324, 42), BACKGROUND);
    // The start's cross through the tile's middle.
    EXPECT_EQ(picture.at(START_X * 8 + 8, START_Y * 8 + 4), START);
    EXPECT_EQ(picture.at(START_X * 8 + 8, START_Y * 8 + 1), START);
    EXPECT_EQ(picture.at(START_X * 8 + 1, START_Y * 8 + 1), LAND_8);
    EXPECT_GT(count(picture, RESOURCE), 0);

    picture = draw({"--scale", "8"});
    EXPECT_EQ(count(picture, RESOURCE) + count(picture, START) + count(picture, GRID), 0);
    picture = draw({"--scale", "2", "--marks"});
    EXPECT_EQ(count(picture, RESOURCE) + count(picture, START), 0);
}

// The legend names the outline only when a tile is outlined, as STALE under
// --stale: the swatch at legend unit (59, 33) and the first letter at (66, 30).
TEST(PictureLegend, NamesTheOutlineOnlyWhenSomethingIsOutlined)
{
    fixture::TempDir dir;
    const std::string input = fixture::writeLayout(dir, "scene.mp", sceneLayout(40, 8));
    const std::string other = fixture::writeLayout(dir, "other.mp", sceneLayout(40, 9));
    const std::string png = dir.path("legend.png");
    const long legendTop = HEIGHT; // scale 1, one pixel a unit
    struct LegendCase {
        std::vector<std::string> options;
        Colour swatch;
        std::string firstLetterTopRow; // D is ##., S is ###
    };
    const LegendCase cases[] = {
        {{"--against", other}, LAND_12, "##."},
        {{"--against", input}, BACKGROUND, "..."},
        {{"--stale"}, LAND_12, "###"},
    };
    for (const LegendCase& c : cases) {
        std::vector<std::string> args = {"show", input, "--png", png, "--scale", "1"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        ASSERT_EQ(fixture::runProgram(CIV2MAPS_PATH, args).status, 0);
        Picture picture{fixture::readPng(png)};
        SCOPED_TRACE(args.back());
        EXPECT_EQ(picture.at(59, legendTop + 33), c.swatch);
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(picture.at(66 + column, legendTop + 30) == LEGEND_TEXT, c.firstLetterTopRow[column] == '#');
    }
}

} // namespace
