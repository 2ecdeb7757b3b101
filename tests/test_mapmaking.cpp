// Map making: sea level by share, fixed bytes for fixed input, rivers that
// run downhill to water, start positions on sites well apart, pictures that
// turn back into their terrain, bodies kept within the game's numbers, and
// hostile sizes refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "MapMaking.h"
#include "civ2gamefert.h"
#ifdef CIV2_WITH_SHOW_PICTURES
#include "MapPictures.h"
#endif

using namespace MapMaking;

namespace {

// Settings for a map of width by height tiles, round unless asked otherwise; every other field
// keeps MakeSettings' defaults.
MakeSettings settingsFor(int width, int height, bool round = true)
{
    MakeSettings settings;
    settings.shape = {width, height, round};
    return settings;
}

// Saves the game into memory and returns the bytes a file would receive.
std::string savedBytes(Civ2SavedGame& game)
{
    std::ostringstream out;
    game.saveTo(out, "made.mp");
    return out.str();
}

// A 64-bit FNV-1a hash: each byte is XORed in and the result multiplied by the FNV prime, starting
// from the FNV offset basis; it stands for the whole saved file in the fixed-bytes test.
std::uint64_t fnv1a(const std::string& bytes)
{
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (unsigned char byte : bytes)
        hash = (hash ^ byte) * 0x100000001b3ULL;
    return hash;
}

} // namespace

TEST(MapMakingSeaLevel, LeavesTheAskedShareOfTilesAbove)
{
    // 60 by 40 gives 30 tiles a row and 1200 tiles, so the land counts run from none to all, with
    // 1199 one short of all.
    const MapShape shape{60, 40, true};
    const HeightField fractal = fractalHeights(shape, FractalSettings{9, 1});
    const HeightField level(shape, 1234); // every tile equal: ties broken by place
    for (const HeightField* heights : {&fractal, &level})
        for (long land : {0L, 1L, 359L, 600L, 1199L, 1200L}) {
            std::vector<bool> isLand;
            // The level must mark exactly the asked number of tiles, and every land tile must
            // reach it; on the flat field only the split by position can give an exact count.
            const std::int32_t sea = seaLevelForLand(*heights, land, isLand);
            EXPECT_EQ(std::count(isLand.begin(), isLand.end(), true), land);
            for (std::size_t index = 0; index < isLand.size(); ++index) {
                if (isLand[index]) {
                    EXPECT_GE(heights->values[index], sea);
                }
            }
        }
}

TEST(MapMakingSeaLevel, LeavesTheAskedShareOfTheGlobesSurfaceAbove)
{
    // Heights fall from the north pole to the south pole, row by row: a
    // quarter of a globe's surface lies north of 30 degrees, a third of the
    // rows; half of it north of the equator, half of the rows.
    const MapShape shape{60, 120, true};
    // Row 0 has MAX_HEIGHT and each row below is 100 lower, so land must be the top rows.
    HeightField heights(shape, 0);
    for (std::size_t index = 0; index < heights.values.size(); ++index)
        heights.values[index] = MAX_HEIGHT - shape.rowOf(index) * 100;
    // One weight per row from the default climate, giving each row its share of the globe's
    // surface.
    const std::vector<std::int64_t> weights = rowSurfaceWeights(shape, ClimateSettings{});
    struct Case {
        int landPercent;
        int landRows;
    };
    // With 30 tiles a row, the 40 rows of the 25 percent case are 1200 tiles, and the tolerance
    // below is 30.
    for (const Case& c : {Case{0, 0}, Case{25, 40}, Case{50, 60}, Case{100, 120}}) {
        SCOPED_TRACE(c.landPercent);
        std::vector<bool> isLand;
        const std::int32_t sea = seaLevelForSurface(heights, weights, c.landPercent, isLand);
        const long landTiles = std::count(isLand.begin(), isLand.end(), true);
        // Within one row's worth of tiles either way, as the weights are a close cosine.
        EXPECT_NEAR(landTiles, c.landRows * shape.tilesPerRow(), shape.tilesPerRow());
        // A row of equal heights may be cut where the share is reached.
        for (std::size_t index = 0; index < isLand.size(); ++index)
            ASSERT_TRUE(isLand[index] ? heights.values[index] >= sea : heights.values[index] <= sea) << index;
    }
    std::vector<bool> isLand;
    // Three weights cannot cover 120 rows, so the level is refused.
    EXPECT_THROW(seaLevelForSurface(heights, std::vector<std::int64_t>(3, 1), 30, isLand), std::runtime_error);
}

// The bytes of a small seeded map, the file of "civ2maps make OUT.mp --size
// 40x30 --seed 5 --civs 3", reviewed once as a picture: land in a few
// bodies with coasts, glacier at the poles, forest and jungle by latitude,
// rivers, three starts on grassland apart.
TEST(MapMakingBytes, FixedForFixedInput)
{
    MakeSettings settings = settingsFor(40, 30);
    settings.civs = 3;
    settings.climate.seed = 5;
    settings.resourceSeed = 5;
    // Two games made from the same seeds must give identical bytes.
    Civ2SavedGame first;
    Civ2SavedGame second;
    makeFromSeed(FractalSettings{5, 1}, settings, first);
    makeFromSeed(FractalSettings{5, 1}, settings, second);
    const std::string bytes = savedBytes(first);
    EXPECT_EQ(bytes, savedBytes(second));
    // The last term is one 6-byte record for each of the 20 * 30 = 600 tiles.
    EXPECT_EQ(bytes.size(), 14u + 84u + 6u * 600u);
    // The hash pins every byte of the file, so any change in how maps are made changes it.
    EXPECT_EQ(fnv1a(bytes), 1074217811338025526ULL);
}

TEST(MapMakingRivers, RunDownhillToWaterWithoutLoops)
{
    struct Case {
        MapShape shape;
        std::uint64_t seed;
        int landForm;
        int riverPercent;
    };
    // The cases cover round and flat shapes, three land forms and river shares from 6 to 40
    // percent.
    const Case cases[] = {{{80, 60, true}, 1, 1, 6}, {{64, 64, false}, 2, 2, 20}, {{120, 50, true}, 3, 0, 40}};
    for (const Case& c : cases) {
        const HeightField heights = fractalHeights(c.shape, FractalSettings{c.seed, c.landForm});
        std::vector<bool> isLand;
        // 35 percent of the tiles become land.
        const std::int32_t sea = seaLevelForLand(heights, static_cast<long>(heights.values.size()) * 35 / 100, isLand);
        ClimateSettings climate;
        climate.riverPercent = c.riverPercent;
        const TerrainGrid grid = terrainFromHeights(heights, isLand, sea, climate);
        long rivers = 0;
        for (std::size_t index = 0; index < grid.river.size(); ++index) {
            if (!grid.river[index])
                continue;
            ++rivers;
            ASSERT_FALSE(isOceanCode(grid.terrain[index]));
            std::size_t at = index;
            std::size_t steps = 0;
            // Follows the water from each river tile: every tile on the way must be river, have a
            // next tile and not rise in drainage height, and the walk may take no more steps than
            // there are tiles.
            while (!isOceanCode(grid.terrain[at])) {
                ASSERT_TRUE(grid.river[at]) << "a river ends on land at tile " << at;
                const std::int64_t next = grid.downstream[at];
                ASSERT_NE(next, NO_TILE);
                ASSERT_LE(grid.drainageHeight[static_cast<std::size_t>(next)], grid.drainageHeight[at]);
                at = static_cast<std::size_t>(next);
                ASSERT_LE(++steps, grid.river.size()) << "a river loops";
            }
        }
        // Each case must produce some river, so the walk above is not vacuous.
        EXPECT_GT(rivers, 0);
    }
}

TEST(MapMakingStarts, OnSitesAboveSevenAndApart)
{
    // 21 is the most civilisations requireMakeableSettings allows.
    for (int civs : {1, 7, 21}) {
        MakeSettings settings = settingsFor(100, 80);
        settings.civs = civs;
        Civ2SavedGame game;
        const MakeReport report = makeFromSeed(FractalSettings{11, 2}, settings, game);
        ASSERT_EQ(report.startsPlaced, civs);
        // Slots beyond the civilisation count hold 0xFFFF in x.
        const Civ2SavedGame::StartPositions& starts = game.getCivStart();
        Civ2Map& map = *game.getMap(0);
        for (int slot = 0; slot < START_SLOTS; ++slot) {
            if (slot >= civs) {
                EXPECT_EQ(starts.x[slot], 0xFFFF);
                continue;
            }
            EXPECT_GT(map.getFertility(starts.x[slot], starts.y[slot]), Civ2Map::HIGHEST_NON_SITE_FERTILITY);
            for (int other = 0; other < slot; ++other) {
                // x wraps across the width, and half of dx + dy counts tiles: (10, 4) and (96, 6)
                // on width 100 give dx = min(86, 14) = 14 and a distance of (14 + 2) / 2 = 8.
                int dx = std::abs(starts.x[slot] - starts.x[other]);
                dx = std::min(dx, map.getWidth() - dx);
                EXPECT_GE((dx + std::abs(starts.y[slot] - starts.y[other])) / 2, report.startDistance);
            }
        }
        EXPECT_GE(report.startDistance, 2);
    }
}

TEST(MapMakingResult, StoresTheGamesFertilityAndBodies)
{
    Civ2SavedGame game;
    // A flat map, the third argument false.
    makeFromSeed(FractalSettings{4, 1}, settingsFor(70, 50, false), game);
    Civ2Map& map = *game.getMap(0);
    EXPECT_TRUE(map.isFlat());
    // No body counter may differ from what the game would compute.
    EXPECT_EQ(Civ2GameBodies::countStaleCounters(map), 0);
    Civ2WholeMap::forEachTile(map, [&](int x, int y) {
        // The stored fertility must equal the game's own value on every tile.
        EXPECT_EQ(map.getFertility(x, y), Civ2GameFertility::gameFertility(map, x, y));
    });
    // Row 0 holds tiles only at even x, and each must be glacier.
    for (int x = 0; x < map.getWidth(); x += 2)
        EXPECT_EQ(map.getTerrainType(x, 0), GLACIER);
}

// Islands on every fourth tile: far more than the game can number.
TEST(MapMakingBodies, SinksTheSmallestIslandsBeyondTheLimit)
{
    MakeSettings settings = settingsFor(80, 40);
    TerrainGrid islands = oceanGrid(settings.shape);
    // Islands at x from 2 to 74 in steps of 8 and y from 2 to 34 in steps of 4: 10 by 9 = 90
    // single tiles, none touching another.
    for (int y = 2; y < 38; y += 4)
        for (int x = 2; x < 78; x += 8)
            islands.terrain[settings.shape.indexOf(x, y)] = GRASSLAND;
    Civ2SavedGame game;
    const MakeReport report = makeFromTerrain(islands, settings, game);
    // After sinking, no two bodies share a number.
    EXPECT_FALSE(report.bodies.sharesNumber());
    EXPECT_LE(report.bodies.numberedLand.bodies, Civ2GameBodies::LAST_OWN_NUMBER);
    // Every island is either numbered or listed as removed, 90 in all.
    EXPECT_EQ(report.bodies.numberedLand.bodies + static_cast<long>(report.removedBodies.size()), 90);

    // With maxBodies 0 no island is removed.
    settings.maxBodies = 0;
    Civ2SavedGame untouched;
    EXPECT_TRUE(makeFromTerrain(islands, settings, untouched).removedBodies.empty());
}

#ifdef CIV2_WITH_SHOW_PICTURES
// show's terrain picture, cropped to the map, read back through the
// default table: at scale 1 every tile (rivers on grassland), at scale 4
// rivers on any terrain.
TEST(MapMakingPicture, TerrainPictureTurnsBackIntoItsTerrain)
{
    for (int scale : {1, 4})
        for (bool round : {true, false}) {
            // Rivers at 15 percent, so the picture has rivers to read back.
            MakeSettings settings = settingsFor(60, 40, round);
            settings.climate.riverPercent = 15;
            Civ2SavedGame game;
            makeFromSeed(FractalSettings{21, 1}, settings, game);
            Civ2Map& map = *game.getMap(0);
            if (scale == 1)
                Civ2WholeMap::forEachTile(map, [&](int x, int y) {
                    if (map.getTerrainType(x, y) != GRASSLAND)
                        map.setRiver(x, y, false);
                });
            PictureOptions options;
            options.scale = scale;
            options.style = PictureStyle::TERRAIN;
            const FertilityPicture picture(map, options);
            // The reader takes the map's pixel width at this scale and only the map's rows, not
            // the labels or the legend.
            const long width = 60L * scale;
            TerrainPictureAccumulator reader(settings.shape, width, picture.mapPixelHeight(), defaultColourTable());
            // Each rendered row holds 3 bytes per pixel across the whole picture width.
            std::vector<unsigned char> row(3 * static_cast<std::size_t>(picture.pixelWidth()));
            for (long py = 0; py < picture.mapPixelHeight(); ++py) {
                picture.renderRow(py, row.data());
                reader.addRow(row.data());
            }
            const TerrainGrid grid = reader.finish();
            Civ2WholeMap::forEachTile(map, [&](int x, int y) {
                const std::size_t index = settings.shape.indexOf(x, y);
                ASSERT_EQ(grid.terrain[index], map.getTerrainType(x, y)) << x << "," << y << " scale " << scale;
                ASSERT_EQ(grid.river[index], map.isRiver(x, y)) << x << "," << y << " scale " << scale;
            });
            // Every pixel must have matched a table colour.
            EXPECT_EQ(reader.unmatchedPixels(), 0);
        }
}

// Windows of a picture, as a page draws the part it shows, have the whole
// picture's pixels there: at scales with and without marks and grid
// lines, on a round map (the seam's half tiles) and a flat one, with
// cities, rivers, outlines and start positions, and windows that reach
// into the labels and the legend.
TEST(MapMakingPicture, AnyWindowHasTheWholePicturesPixels)
{
    struct Case {
        int scale;
        bool round;
        PictureStyle style;
        int gridStep;
    };
    const Case cases[] = {{1, true, PictureStyle::TERRAIN, 0}, {3, false, PictureStyle::FERTILITY, 4},
                          {4, true, PictureStyle::TERRAIN, 5}, {7, true, PictureStyle::FERTILITY, 0},
                          {16, false, PictureStyle::TERRAIN, 3}, {32, true, PictureStyle::FERTILITY, 2}};
    for (const Case& c : cases) {
        MakeSettings settings = settingsFor(30, 20, c.round);
        settings.climate.riverPercent = 20;
        Civ2SavedGame game;
        makeFromSeed(FractalSettings{5, 1}, settings, game);
        Civ2Map& map = *game.getMap(0);
        // Cities at x = 0 and x = 29 lie at both ends of a row, next to the seam on a round map.
        for (const TilePosition city : {TilePosition{0, 2}, TilePosition{29, 5}, TilePosition{10, 10}}) {
            Improvements improvements = map.getImprovements(city.x, city.y);
            improvements.setCity(true);
            map.setImprovements(city.x, city.y, improvements);
        }
        PictureOptions options;
        options.scale = c.scale;
        options.style = c.style;
        options.gridStep = c.gridStep;
        options.marks = true;
        options.startPositions = {{29, 1}, {4, 6}};
        // Outlines fall on the tiles where (x + 3y) % 7 is 0.
        const FertilityPicture picture(map, options, [](int x, int y) { return (x + 3 * y) % 7 == 0; });
        const long width = picture.pixelWidth();
        // The whole picture, rendered row by row into one RGB buffer, is the reference for every
        // window.
        std::vector<unsigned char> whole(3 * static_cast<std::size_t>(width * picture.pixelHeight()));
        for (long py = 0; py < picture.pixelHeight(); ++py)
            picture.renderRow(py, whole.data() + 3 * py * width);
        // The windows: the whole picture; a small one off the origin; one from column 25 * scale
        // to the right edge, starting three rows above the map's end and running nine rows into
        // the labels; and one of zero width.
        const long windows[][4] = {{0, 0, width, picture.pixelHeight()},
                                   {1, 2, 3 * c.scale + 1, 2 * c.scale},
                                   {c.scale * 25, picture.mapPixelHeight() - 3, width - c.scale * 25, 9},
                                   {5, 0, 0, 4}};
        for (const auto& window : windows) {
            const long left = window[0], top = window[1], across = window[2], down = window[3];
            std::vector<unsigned char> drawn(3 * static_cast<std::size_t>(across * down));
            picture.renderWindow(left, top, across, down, drawn.data());
            for (long row = 0; row < down; ++row)
                ASSERT_TRUE(std::equal(drawn.begin() + 3 * row * across, drawn.begin() + 3 * (row + 1) * across,
                                       whole.begin() + 3 * ((top + row) * width + left)))
                    << "scale " << c.scale << " window at " << left << "," << top << " row " << row;
            // The canvas's layout: the same colours, each with alpha 255.
            std::vector<unsigned char> withAlpha(4 * static_cast<std::size_t>(across * down));
            picture.renderWindow(left, top, across, down, withAlpha.data(), PixelLayout::RGBA);
            for (std::size_t pixel = 0; pixel < static_cast<std::size_t>(across * down); ++pixel)
                ASSERT_TRUE(std::equal(drawn.begin() + 3 * pixel, drawn.begin() + 3 * pixel + 3,
                                       withAlpha.begin() + 4 * pixel) &&
                            withAlpha[4 * pixel + 3] == 255)
                    << "scale " << c.scale << " RGBA pixel " << pixel;
        }
        std::vector<unsigned char> legend(3 * FertilityPicture::LEGEND_WIDTH * FertilityPicture::LEGEND_HEIGHT);
        picture.renderLegendUnits(legend.data());
        // The legend is drawn in blocks of legendUnit pixels; each unit's colour is compared with
        // the top-left pixel of its block, below the label strip.
        const long unit = picture.layout().legendUnit;
        const long legendTop = picture.mapPixelHeight() + picture.layout().labelStripHeight;
        for (long uy = 0; uy < FertilityPicture::LEGEND_HEIGHT; ++uy)
            for (long ux = 0; ux < FertilityPicture::LEGEND_WIDTH; ++ux)
                ASSERT_TRUE(std::equal(legend.begin() + 3 * (uy * FertilityPicture::LEGEND_WIDTH + ux),
                                       legend.begin() + 3 * (uy * FertilityPicture::LEGEND_WIDTH + ux + 1),
                                       whole.begin() + 3 * ((legendTop + uy * unit) * width + ux * unit)))
                    << "legend unit " << ux << "," << uy;
        std::vector<unsigned char> untouched(3, 7);
        // A window one pixel past the right edge, or one starting left of 0, is refused, and the
        // buffer keeps its 7s, so nothing is written before the check.
        EXPECT_THROW(picture.renderWindow(width - 1, 0, 2, 1, untouched.data()), std::runtime_error);
        EXPECT_THROW(picture.renderWindow(-1, 0, 1, 1, untouched.data()), std::runtime_error);
        EXPECT_EQ(untouched, std::vector<unsigned char>(3, 7));
    }
}

#endif

// A picture made at another scale from a picture (a zoom) is the picture
// made from the map at that scale, labels, outlines and legend included;
// where marks would appear or go, it is refused.
TEST(MapMakingPicture, RescaledPictureIsThePictureMadeAtThatScale)
{
    MakeSettings settings = settingsFor(30, 20);
    settings.climate.riverPercent = 20;
    Civ2SavedGame game;
    makeFromSeed(FractalSettings{9, 1}, settings, game);
    const Civ2Map& map = *game.getMap(0);
    // Outlines on the tiles where (2x + y) % 5 is 0, the same for every picture.
    const auto outlined = [](int x, int y) { return (2 * x + y) % 5 == 0; };
    const auto pixels = [](const FertilityPicture& picture) {
        std::vector<unsigned char> all(3 * static_cast<std::size_t>(picture.pixelWidth() * picture.pixelHeight()));
        for (long py = 0; py < picture.pixelHeight(); ++py)
            picture.renderRow(py, all.data() + 3 * py * picture.pixelWidth());
        return all;
    };
    struct Case {
        int from;
        int to;
        bool marks;
        int gridStep;
    };
    // The cases scale both up and down: with marks 4 to 16, 16 to 5 and 3 to 2, without marks 7 to
    // 1.
    for (const Case& c : {Case{4, 16, true, 3}, Case{16, 5, true, 0}, Case{7, 1, false, 2}, Case{3, 2, true, 4}}) {
        PictureOptions options;
        options.style = PictureStyle::TERRAIN;
        options.marks = c.marks;
        options.gridStep = c.gridStep;
        options.scale = c.from;
        const FertilityPicture first(map, options, outlined);
        options.scale = c.to;
        const FertilityPicture made(map, options, outlined);
        // rescaled is built from first's pixels, not from the map, and must match made in size and
        // in every pixel.
        const FertilityPicture rescaled(first, c.to);
        EXPECT_EQ(rescaled.pixelWidth(), made.pixelWidth()) << c.from << " to " << c.to;
        EXPECT_EQ(rescaled.pixelHeight(), made.pixelHeight()) << c.from << " to " << c.to;
        EXPECT_TRUE(pixels(rescaled) == pixels(made)) << c.from << " to " << c.to;
    }
    PictureOptions options;
    options.marks = true;
    options.scale = FertilityPicture::MARK_MIN_SCALE - 1;
    const FertilityPicture unmarked(map, options);
    // Marks were off below MARK_MIN_SCALE, so rescaling up to a scale where they would show is
    // refused.
    EXPECT_THROW(FertilityPicture(unmarked, FertilityPicture::MARK_MIN_SCALE), std::runtime_error);
}

TEST(MapMakingPicture, ColourTableNearestEntryAndFarColours)
{
    // Lines starting with ';' and blank lines are skipped; the lookup returns -1 for river, yet
    // the table still holds three entries, so the parser takes river itself.
    const ColourTable table = parseColourTable("; sea and land\n#0000ff ocean\n\n#00ff00 grassland\n#ffffff river\n",
                                               [](const std::string& name) {
                                                   return name == "ocean" ? OCEAN : name == "grassland" ? GRASSLAND : -1;
                                               });
    ASSERT_EQ(table.size(), 3u);
    const MapShape shape{4, 4, true};
    // A 4 by 4 map has two tiles a row, and the picture is 4 pixels square, so each tile covers
    // two pixels across and one row.
    TerrainPictureAccumulator reader(shape, 4, 4, table);
    const std::uint8_t greenish[12] = {10, 200, 10, 10, 200, 10, 0, 0, 250, 0, 0, 250};
    const std::uint8_t red[12] = {255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0};
    // Two near-green pixels for tile (0, 0), then two near-blue ones for (2, 0).
    reader.addRow(greenish);
    // A row of pure red, far from every entry.
    reader.addRow(red);
    reader.addRow(greenish);
    reader.addRow(greenish);
    const TerrainGrid grid = reader.finish();
    EXPECT_EQ(grid.terrain[shape.indexOf(0, 0)], GRASSLAND);
    EXPECT_EQ(grid.terrain[shape.indexOf(2, 0)], OCEAN);
    ASSERT_EQ(reader.unmatchedColours().size(), 1u);
    EXPECT_EQ(reader.unmatchedColours()[0].rgb, 0xff0000u);
    // The red pixels are not given to their nearest entry: all four are counted as unmatched, and
    // their colour is listed once.
    EXPECT_EQ(reader.unmatchedPixels(), 4);
}

// A heightmap twice the map's size: each tile the mean of its samples, and
// on a round map the seam's tile of an odd row also takes column 0.
TEST(MapMakingHeights, AreaAveragesRowsAcrossTheSeam)
{
    for (bool round : {true, false}) {
        const MapShape shape{8, 4, round};
        // 8-bit samples are scaled by 257, so 255 would become 65535.
        HeightAccumulator heights(shape, 16, 8, 8);
        for (int py = 0; py < 8; ++py) {
            std::vector<std::uint16_t> row(16, 10);
            // Columns 0 and 1 are high in every row, the rest low.
            row[0] = row[1] = 250;
            heights.addRow(row.data());
        }
        const HeightField field = heights.finish();
        EXPECT_EQ(field.at(0, 0), 130 * 257); // columns 0 and 1: 250, 250, 10, 10
        // On a round map tile (7, 1) spans the last two columns and wraps to columns 0 and 1,
        // giving (10 + 10 + 250 + 250) / 4 = 130; on a flat map it has only the low samples.
        EXPECT_EQ(field.at(7, 1), round ? 130 * 257 : 10 * 257);
        EXPECT_EQ(field.at(3, 3), 10 * 257);
    }
}

// A picture 1.25 times the map's width: game columns take 1 or 2 picture
// columns, each where its centre falls, and the seam's tile of an odd row
// takes the last sample and the first.
TEST(MapMakingHeights, UnevenColumnsFallUnderTheirCentres)
{
    const MapShape shape{8, 4, true};
    // 10 pixel columns across 8 x-coordinates: 1.25 pixels per coordinate.
    HeightAccumulator heights(shape, 10, 4, 8);
    std::vector<std::uint16_t> row(10);
    for (std::size_t px = 0; px < row.size(); ++px)
        row[px] = static_cast<std::uint16_t>(10 * px);
    for (int py = 0; py < 4; ++py)
        heights.addRow(row.data());
    const HeightField field = heights.finish();
    const struct {
        int x, y, mean;
    } tiles[] = {{0, 0, 5}, {2, 0, 30}, {6, 0, 80}, {1, 1, 20}, {3, 1, 45}, {7, 1, 45}};
    for (const auto& tile : tiles)
        EXPECT_EQ(field.at(tile.x, tile.y), tile.mean * 257) << tile.x << "," << tile.y;
}

// Gaps count for nothing: a tile of gaps and present samples is their
// mean, a tile of gaps alone (or, in a picture smaller than the map, over
// a gap) has no data.
TEST(MapMakingHeights, GapsLeaveTilesWithoutData)
{
    const MapShape shape{8, 4, true};
    HeightAccumulator large(shape, 16, 8, 8);
    for (int py = 0; py < 8; ++py) {
        const std::vector<std::uint16_t> row(16, 100);
        // A 1 in present marks a sample, a 0 marks a gap.
        std::vector<std::uint8_t> present(16, 1);
        // Two samples a game column: half of tile (0, 0), all of tile (2, 0).
        for (int px : {0, 1, 4, 5, 6, 7})
            present[static_cast<std::size_t>(px)] = 0;
        large.addRow(row.data(), present.data());
    }
    const HeightField field = large.finish();
    EXPECT_EQ(field.at(0, 0), 100 * 257);
    EXPECT_EQ(field.at(2, 0), NO_DATA);
    // (4, 0) covers pixels 8 to 11, all present.
    EXPECT_EQ(field.at(4, 0), 100 * 257);

    // A 2 by 1 picture with 16-bit samples, smaller than the map: each pixel spans four
    // x-coordinates.
    HeightAccumulator small(shape, 2, 1, 16);
    const std::vector<std::uint16_t> row = {500, 600};
    const std::vector<std::uint8_t> present = {0, 1};
    small.addRow(row.data(), present.data());
    const HeightField sparse = small.finish();
    EXPECT_EQ(sparse.at(0, 0), NO_DATA);
    // 16-bit samples are kept as they are, 600 and not 600 * 257.
    EXPECT_EQ(sparse.at(6, 0), 600);
}

TEST(MapMakingRefusal, HostileInputsRefusedWithAMessage)
{
    const MapShape fine{20, 20, true};
    const std::uint16_t samples[4] = {};
    struct Case {
        std::function<void()> attempt;
        const char* message;
    };
    const char* const SIZE = "Map size must be at least 4x4, with an even width, and at most 65535 tiles.";
    // The size cases: 0 by 0 is too small, 65535 square has too many tiles, 21 is an odd width,
    // and 2000 by 66 is 1000 * 66 = 66000 tiles, past 65535.
    const Case cases[] = {
        {[] { fractalHeights({0, 0, true}, {}); }, SIZE},
        {[] { fractalHeights({65535, 65535, true}, {}); }, SIZE},
        {[] { fractalHeights({21, 20, true}, {}); }, SIZE},
        {[] { oceanGrid({2000, 66, true}); }, SIZE},
        {[&] { HeightAccumulator(fine, 0, 10, 8); }, "Picture size must be 1 to 1000000 pixels on each side."},
        {[&] { HeightAccumulator(fine, 10, 2000000, 8); }, "Picture size must be 1 to 1000000 pixels on each side."},
        {[&] { HeightAccumulator(fine, 4, 1, 12); }, "Heightmap samples must have 8 or 16 bits."},
        {[&] {
             // Two rows go into a picture one row high, so the second is refused.
             HeightAccumulator heights(fine, 4, 1, 8);
             heights.addRow(samples);
             heights.addRow(samples);
         },
         "Picture has more rows than its height."},
        {[&] { HeightAccumulator(fine, 4, 2, 16).finish(); }, "Picture ended before its last row."},
        {[] { parseColourTable("#12345 ocean\n", [](const std::string&) { return OCEAN; }); },
         "Colour table line 1: expected #RRGGBB and a terrain name."},
        {[] { parseColourTable("\n#123456 lava\n", [](const std::string&) { return -1; }); },
         "Colour table line 2: unknown terrain lava."},
        {[] { parseColourTable("; nothing\n", [](const std::string&) { return OCEAN; }); }, "Colour table is empty."},
        {[] {
             MakeSettings settings = settingsFor(20, 20);
             // 22 civilisations is one past the limit.
             settings.civs = 22;
             requireMakeableSettings(settings);
         },
         "Civilisations must be 0 to 21."},
        {[] {
             MakeSettings settings = settingsFor(20, 20);
             // The north latitude lies below the south one.
             settings.climate.northLatitude = -10;
             settings.climate.southLatitude = 10;
             requireMakeableSettings(settings);
         },
         "Latitudes must run from north to south within 90 degrees."},
        {[] {
             Civ2SavedGame game;
             // The terrain grid is 20 wide, but the settings ask for 22.
             makeFromTerrain(oceanGrid({20, 20, true}), settingsFor(22, 20), game);
         },
         "Terrain does not match the map size."},
    };
    for (const Case& c : cases) {
        // Each case must throw a std::runtime_error with exactly its message; a case that returns
        // is a failure.
        try {
            c.attempt();
            ADD_FAILURE() << "accepted; expected: " << c.message;
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}
