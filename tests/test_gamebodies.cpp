// The game's numbering of bodies of land and of water, on small maps whose
// numbers follow from the one-pass rule by hand: a merge and the reuse of
// the number it frees, the seam, the cap at 62 and the bodies sharing 63,
// lakes of 8 and 9 tiles, and the counters of a ToT map's second map; then
// the form of a generated world, the polar rows numbered after the pass, and
// which form a map's stored counters follow.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "civ2gamebodies.h"
#include "civ2sav.h"
#include "civ2wholemap.h"
#include "fixture.h"

namespace {

using Civ2GameBodies::Body;
using Civ2GameBodies::BodyCounts;
using Civ2GameBodies::BodyKind;
using Civ2GameBodies::Form;
using Civ2GameBodies::Numbering;
using Civ2GameBodies::Tally;
using fixture::FileLayout;
using fixture::Tile;

Numbering numberingOf(const FileLayout& layout, Form form = Form::DRAWN_MAP)
{
    fixture::TempDir dir;
    Civ2SavedGame game;
    fixture::loadLayout(game, dir, layout);
    return Numbering(*game.getMap(0), form);
}

struct NumberedTile {
    int x;
    int y;
    int number;
};

void expectNumbers(const Numbering& numbering, const std::vector<NumberedTile>& tiles)
{
    for (const NumberedTile& tile : tiles)
        EXPECT_EQ(numbering.numberAt(tile.x, tile.y), tile.number) << "at " << tile.x << "," << tile.y;
}

std::vector<long> sizesOf(const Numbering& numbering, bool water)
{
    std::vector<long> sizes;
    for (const Body& body : numbering.bodies())
        if (body.water == water)
            sizes.push_back(body.tiles);
    return sizes;
}

void expectTally(const Tally& tally, long bodies, long tiles, const char* what)
{
    EXPECT_EQ(tally.bodies, bodies) << what;
    EXPECT_EQ(tally.tiles, tiles) << what;
}

void setCounter(FileLayout& layout, std::size_t map, int x, int y, std::uint8_t counter)
{
    fixture::setTerrainByte(layout.maps[map], layout.xDim, x, y, fixture::BODY_COUNTER_BYTE, counter);
}

TEST(GameBodies, AMergeKeepsTheSmallestNumberAndTheNextNewBodyTakesTheNumberItFreed)
{
    // Row 0 starts land bodies 1 at 0,0, 2 at 6,0 and 3 at 10,0; row 1
    // joins 1 and 2 at 5,1 (which sees 2 first, up-right, then 1 on its
    // left), freeing 2, which the lone tile 14,2 then takes though 3 is
    // still held. Water is numbered apart: its pieces between the land of
    // row 0 merge into 1.
    const FileLayout layout = fixture::seaWithLand(fixture::MAP_ONLY, 20, 6, true,
                                                   {{0, 0}, {6, 0}, {10, 0}, {1, 1}, {3, 1}, {5, 1}, {14, 2}});
    const Numbering numbering = numberingOf(layout);
    expectNumbers(numbering, {{0, 0, 1}, {6, 0, 1}, {1, 1, 1}, {3, 1, 1}, {5, 1, 1}, {10, 0, 3}, {14, 2, 2},
                              {2, 0, 1}, {8, 0, 1}, {12, 0, 1}, {19, 5, 1}});
    EXPECT_EQ(sizesOf(numbering, false), (std::vector<long>{5, 1, 1}));
    EXPECT_EQ(sizesOf(numbering, true), (std::vector<long>{53}));

    const Body& first = numbering.bodies().front();
    EXPECT_FALSE(first.water);
    EXPECT_EQ(first.kind, BodyKind::NUMBERED);
    EXPECT_EQ(first.firstX, 0);
    EXPECT_EQ(first.firstY, 0);
    EXPECT_EQ(numbering.bodyAt(5, 1), &first);

    const BodyCounts counts = numbering.counts();
    expectTally(counts.numberedLand, 3, 7, "numbered land");
    expectTally(counts.numberedWater, 1, 53, "numbered water");
    expectTally(counts.smallLakes, 0, 0, "small lakes");
    EXPECT_FALSE(counts.sharesNumber());
}

// A wall of land from top to bottom (x 10 on even rows, 9 on odd rows): the
// sea right of it starts body 2 and meets the sea of 1 only across the seam,
// at the end of row 0.
FileLayout wallOfLand(bool flat)
{
    std::vector<Tile> wall;
    for (int y = 0; y < 10; ++y)
        wall.push_back({y % 2 == 0 ? 10 : 9, y});
    return fixture::seaWithLand(fixture::MAP_ONLY, 20, 10, flat, wall);
}

// Land at 0,4 and 19,5 (down-left of 0,4 through the seam), and at 0,0 and
// 18,0 (neighbours in one row through it): two bodies on a round map, four
// on a flat one.
FileLayout landAcrossTheSeam(bool flat)
{
    return fixture::seaWithLand(fixture::MAP_ONLY, 20, 10, flat, {{0, 0}, {18, 0}, {0, 4}, {19, 5}});
}

struct SeamCase {
    const char* name;
    FileLayout layout;
    std::vector<NumberedTile> numbers;
    std::vector<long> landSizes;
    std::vector<long> waterSizes;
};

void PrintTo(const SeamCase& c, std::ostream* os)
{
    *os << c.name;
}

class GameBodiesSeam : public ::testing::TestWithParam<SeamCase> {};

TEST_P(GameBodiesSeam, JoinsTilesAcrossTheSeamOfRoundMapsOnly)
{
    const SeamCase& c = GetParam();
    const Numbering numbering = numberingOf(c.layout);
    expectNumbers(numbering, c.numbers);
    EXPECT_EQ(sizesOf(numbering, false), c.landSizes);
    EXPECT_EQ(sizesOf(numbering, true), c.waterSizes);
}

INSTANTIATE_TEST_SUITE_P(
    Maps, GameBodiesSeam,
    ::testing::Values(
        SeamCase{"WallOfLandRound", wallOfLand(false), {{0, 0, 1}, {12, 0, 1}, {18, 8, 1}, {10, 0, 1}},
                 {10}, {90}},
        SeamCase{"WallOfLandFlat", wallOfLand(true), {{0, 0, 1}, {12, 0, 2}, {18, 8, 2}, {10, 0, 1}}, {10}, {45, 45}},
        SeamCase{"LandAcrossTheSeamRound", landAcrossTheSeam(false), {{0, 0, 1}, {18, 0, 1}, {19, 5, 2}, {0, 4, 2}},
                 {2, 2}, {96}},
        SeamCase{"LandAcrossTheSeamFlat", landAcrossTheSeam(true),
                 {{0, 0, 1}, {18, 0, 2}, {0, 4, 3}, {19, 5, 4}}, {1, 1, 1, 1}, {96}}),
    [](const ::testing::TestParamInfo<SeamCase>& info) { return info.param.name; });

TEST(GameBodies, PastSixtyTwoOpenBodiesNewOnesShareSixtyThreeUntilAMergeFreesANumber)
{
    // 62 one-tile islands, four columns and four rows apart (rows 0 to 28),
    // take 1 to 62; X at 24,28 and Y at 28,28 find every number held.
    std::vector<Tile> land;
    for (int i = 0; i < 62; ++i)
        land.push_back({(i % 8) * 4, (i / 8) * 4});
    land.push_back({24, 28}); // X
    land.push_back({28, 28}); // Y
    // Row 29: 1,29 and 3,29 join 57 (0,28) and 58 (4,28), freeing 58;
    // 21,29 and 23,29 join 62 (20,28) and X, which takes 62 and frees nothing.
    for (const Tile& tile : {Tile{1, 29}, Tile{3, 29}, Tile{21, 29}, Tile{23, 29}})
        land.push_back(tile);
    // Row 32: Z at 0,32 takes the freed 58; W and V find every number held
    // again, and 9,33 and 11,33 join them into one body that keeps 63.
    for (const Tile& tile : {Tile{0, 32}, Tile{8, 32}, Tile{12, 32}, Tile{9, 33}, Tile{11, 33}})
        land.push_back(tile);
    const FileLayout layout = fixture::seaWithLand(fixture::MAP_ONLY, 32, 40, true, land);

    const Numbering numbering = numberingOf(layout);
    expectNumbers(numbering, {{0, 0, 1}, {4, 0, 2}, {28, 24, 56}, {0, 28, 57}, {4, 28, 57}, {3, 29, 57},
                              {8, 28, 59}, {20, 28, 62}, {24, 28, 62}, {23, 29, 62}, {28, 28, 63},
                              {0, 32, 58}, {8, 32, 63}, {12, 32, 63}, {11, 33, 63}, {2, 0, 1}});
    const BodyCounts counts = numbering.counts();
    expectTally(counts.numberedLand, 62, 68, "numbered land");
    expectTally(counts.sharedLand, 2, 5, "shared land");
    expectTally(counts.numberedWater, 1, 640 - 73, "numbered water");
    expectTally(counts.sharedWater, 0, 0, "shared water");
    EXPECT_TRUE(counts.sharesNumber());
    EXPECT_EQ(numbering.bodyAt(28, 28)->kind, BodyKind::SHARED);
    EXPECT_EQ(numbering.bodyAt(11, 33)->tiles, 4);
}

TEST(GameBodies, LakesOfEightTilesOrFewerStoreSixtyThreeAndLargerLakesKeepTheirNumber)
{
    // Land everywhere (a glacier tile among it is land too) but lake A of 8
    // tiles in row 2, lake B of 9 in row 6 (one tile of it ToT's flagged
    // ocean), and a lone lake tile C. B held 2 during the pass, A 1.
    FileLayout layout = fixture::filledMap(fixture::MAP_ONLY, 24, 10, true, 1);
    fixture::MapBlocks& map = layout.maps[0];
    fixture::setTerrainByte(map, 24, 0, 0, 0, 7);
    for (int x = 2; x <= 16; x += 2)
        fixture::setTerrainByte(map, 24, x, 2, 0, 10);
    for (int x = 2; x <= 18; x += 2)
        fixture::setTerrainByte(map, 24, x, 6, 0, x == 10 ? 0x2A : 10);
    fixture::setTerrainByte(map, 24, 20, 8, 0, 10);

    const Numbering numbering = numberingOf(layout);
    expectNumbers(numbering, {{2, 2, 63}, {16, 2, 63}, {2, 6, 2}, {10, 6, 2}, {18, 6, 2}, {20, 8, 63},
                              {0, 0, 1}, {20, 6, 1}});
    EXPECT_EQ(numbering.bodyAt(2, 2)->kind, BodyKind::SMALL_LAKE);
    EXPECT_EQ(numbering.bodyAt(20, 8)->kind, BodyKind::SMALL_LAKE);
    EXPECT_EQ(numbering.bodyAt(2, 6)->kind, BodyKind::NUMBERED);
    const BodyCounts counts = numbering.counts();
    expectTally(counts.smallLakes, 2, 9, "small lakes");
    expectTally(counts.numberedWater, 1, 9, "numbered water");
    expectTally(counts.numberedLand, 1, 120 - 18, "numbered land");
    EXPECT_FALSE(counts.sharesNumber());
}

TEST(GameBodies, StaleCountersAreCountedAndRewrittenLeavingEveryOtherByte)
{
    // Land 2,2 with 4,2 (game number 1) and 10,6 (2) in a sea (1). Every
    // tile stores its number but three: painted land storing 63, a number
    // with index bits a map 0 never writes, and a sea tile storing 0.
    FileLayout layout = fixture::seaWithLand(fixture::MAP_ONLY, 20, 10, true, {{2, 2}, {4, 2}, {10, 6}});
    Civ2WholeMap::forEachTile(20, 10, [&](int x, int y) { setCounter(layout, 0, x, y, 1); });
    setCounter(layout, 0, 10, 6, 2);
    FileLayout refreshed = layout;
    setCounter(layout, 0, 2, 2, 63);
    setCounter(layout, 0, 10, 6, 0x42);
    setCounter(layout, 0, 0, 0, 0);

    fixture::TempDir dir;
    Civ2SavedGame game;
    fixture::loadLayout(game, dir, layout);
    Civ2Map& map = *game.getMap(0);
    EXPECT_EQ(Civ2GameBodies::countStaleCounters(map), 3);
    EXPECT_EQ(Civ2GameBodies::rewriteCounters(map), 3);
    EXPECT_EQ(Civ2GameBodies::countStaleCounters(map), 0);
    EXPECT_EQ(Civ2GameBodies::rewriteCounters(map), 0);
    EXPECT_EQ(fixture::saveAndRead(game, dir), fixture::build(refreshed));
}

TEST(GameBodies, EachMapOfAToTGameIsNumberedOnItsOwnWithItsIndexInBitsSixAndSeven)
{
    // Two maps of plains with one lake tile at 4,2 (map 0) or 2,2 (map 1);
    // both store map 0's counters, as a secondary map copied from the first.
    FileLayout layout = fixture::makeLayout(fixture::TOT11, 8, 4, 2);
    for (std::size_t m = 0; m < 2; ++m)
        Civ2WholeMap::forEachTile(8, 4, [&](int x, int y) {
            const bool lake = m == 0 ? (x == 4 && y == 2) : (x == 2 && y == 2);
            fixture::setTerrainByte(layout.maps[m], 8, x, y, 0, lake ? 10 : 1);
            setCounter(layout, m, x, y, x == 4 && y == 2 ? 63 : 1);
        });

    fixture::TempDir dir;
    Civ2SavedGame game;
    fixture::loadLayout(game, dir, layout);
    Civ2Map& first = *game.getMap(0);
    Civ2Map& second = *game.getMap(1);
    EXPECT_EQ(Numbering(second).counterAt(2, 2), 0x40 | 63);
    EXPECT_EQ(Numbering(second).counterAt(4, 2), 0x40 | 1);
    EXPECT_EQ(Civ2GameBodies::countStaleCounters(first), 0);
    EXPECT_EQ(Civ2GameBodies::countStaleCounters(second), 16);

    EXPECT_EQ(Civ2GameBodies::rewriteCounters(second), 16);
    EXPECT_EQ(second.getBodyCounter(2, 2), 0x40 | 63);
    EXPECT_EQ(second.getBodyCounter(4, 2), 0x40 | 1);
    EXPECT_EQ(second.getBodyCounter(7, 3), 0x40 | 1);
    EXPECT_EQ(first.getBodyCounter(4, 2), 63);
    EXPECT_EQ(Civ2GameBodies::countStaleCounters(second), 0);
}

TEST(GameBodies, TilesOffTheGridAreRefusedWithTheMapsCoordinateMessages)
{
    const Numbering numbering = numberingOf(fixture::seaWithLand(fixture::MAP_ONLY, 20, 10, false, {}));
    const struct {
        int x;
        int y;
        const char* message;
    } cases[] = {
        {1, 0, "Invalid x,y coordinates, x+y must be even."},
        {-1, 0, "Invalid x,y coordinates, x+y must be even."},
        {20, 0, "Invalid x,y coordinates: out of bounds."}, // the map would take it as 1,1's record
        {0, 10, "Invalid x,y coordinates: out of bounds."},
        {-2, 0, "Invalid x,y coordinates: out of bounds."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fixture::failureOf([&] { numbering.numberAt(c.x, c.y); }), c.message) << c.x << "," << c.y;
    EXPECT_EQ(numbering.bodies().size(), 1u);
}

TEST(GameBodies, AMapWithoutTilesHasNoBodies)
{
    Civ2Rules rules;
    const Civ2Map map(0, 0, 0, false, 0, false, rules);
    const Numbering numbering(map);
    EXPECT_TRUE(numbering.bodies().empty());
    EXPECT_EQ(Civ2GameBodies::countStaleCounters(map), 0);
}

// Worlds the game generates: rows of tiles as fixture::drawnMap reads them
// ('.' ocean, 'p' plains, 't' tundra, 'g' glacier) and the number of every
// tile in the generated form, worked out by hand.
struct GeneratedCase {
    const char* name;
    bool flat;
    std::vector<std::string> rows;
    std::vector<std::vector<int>> numbers;
};

void PrintTo(const GeneratedCase& c, std::ostream* os)
{
    *os << c.name;
}

class GeneratedWorld : public ::testing::TestWithParam<GeneratedCase> {};

TEST_P(GeneratedWorld, NumbersRowsOneToHMinusTwoThenEachPolarTileFromADiagonalNeighbour)
{
    const GeneratedCase& c = GetParam();
    const FileLayout layout = fixture::drawnMap(fixture::MAP_ONLY, c.flat, c.rows);
    const Numbering numbering = numberingOf(layout, Form::GENERATED_WORLD);
    EXPECT_EQ(numbering.form(), Form::GENERATED_WORLD);
    const int height = static_cast<int>(c.rows.size());
    long passTiles = 0;
    for (int y = 0; y < height; ++y)
        for (std::size_t i = 0; i < c.numbers[static_cast<std::size_t>(y)].size(); ++i) {
            const int x = static_cast<int>(2 * i) + y % 2;
            EXPECT_EQ(numbering.numberAt(x, y), c.numbers[static_cast<std::size_t>(y)][i]) << "at " << x << "," << y;
            const bool polar = y == 0 || y == height - 1;
            EXPECT_EQ(numbering.bodyAt(x, y) == nullptr, polar) << "at " << x << "," << y;
            passTiles += polar ? 0 : 1;
        }
    long bodyTiles = 0;
    for (const Body& body : numbering.bodies())
        bodyTiles += body.tiles;
    EXPECT_EQ(bodyTiles, passTiles);
}

INSTANTIATE_TEST_SUITE_P(
    Worlds, GeneratedWorld,
    ::testing::Values(
        // Glacier rows 0 and 4 would join every island of rows 1 and 3 in
        // one body; out of the pass, they join none (see the fixture).
        GeneratedCase{"PolarRowsOutOfThePassTundraNextToThemWater", true, fixture::GENERATED_WORLD_ROWS,
                      fixture::GENERATED_WORLD_NUMBERS},
        // Lakes of 63 (the sea of 4 tiles, the tundra 7,1 of 1): 6,0 passes
        // 7,1 for 5,1; 5,3 passes 4,2 for 6,2; 1,3 and 3,3 find 63 on both
        // sides and take 1.
        GeneratedCase{"ANeighbourHoldingSixtyThreeIsPassed",
                      true,
                      {"gggg", "p.pt", "...p", "gggg"},
                      {{1, 1, 2, 2}, {1, 63, 2, 63}, {63, 63, 63, 2}, {1, 1, 2, 2}}},
        // Across the seam 0,0 passes the lake at 1,1 for 7,1 and 7,3 passes
        // 6,2 for 0,2, all of body 2; flat, the same tiles find nothing
        // there, and 0,2 begins a body of its own.
        GeneratedCase{"RoundMapsWrapToTheOtherSide",
                      false,
                      {"gggg", "tp.p", "p...", "gggg"},
                      {{2, 1, 1, 2}, {63, 1, 63, 2}, {2, 63, 63, 63}, {2, 1, 1, 2}}},
        GeneratedCase{"FlatMapsDoNot",
                      true,
                      {"gggg", "tp.p", "p...", "gggg"},
                      {{1, 1, 1, 2}, {63, 1, 63, 2}, {3, 63, 63, 63}, {3, 1, 1, 1}}},
        // Without a row between the polar ones every tile takes 1.
        GeneratedCase{"TwoRowsHaveNoPass", true, {"pp", "pp"}, {{1, 1}, {1, 1}}},
        GeneratedCase{"OneRowHasNoPass", true, {"p."}, {{1, 1}}}),
    [](const ::testing::TestParamInfo<GeneratedCase>& info) { return info.param.name; });

TEST(GameBodies, AMapFollowsTheFormMoreOfItsCountersMatchAndIsRewrittenInIt)
{
    FileLayout layout = fixture::generatedWorld(fixture::MAP_ONLY);
    setCounter(layout, 0, 4, 0, 63); // painted over
    fixture::TempDir dir;
    Civ2SavedGame game;
    fixture::loadLayout(game, dir, layout);
    Civ2Map& map = *game.getMap(0);

    // 24 of 25 counters match the generated form; the drawn form, whose
    // glacier rows join every island into one and leave a sea of 8 tiles
    // (63), numbers 14 tiles differently.
    EXPECT_EQ(Civ2GameBodies::numberingFollowed(map).form(), Form::GENERATED_WORLD);
    EXPECT_EQ(Civ2GameBodies::countStaleCounters(map, Numbering(map, Form::DRAWN_MAP)), 14);
    EXPECT_EQ(Civ2GameBodies::countStaleCounters(map), 1);
    EXPECT_EQ(Civ2GameBodies::rewriteCounters(map), 1);
    EXPECT_EQ(map.getBodyCounter(4, 0), 2);

    // A caller that changed terrain asks for the drawn form, which the map
    // then follows.
    EXPECT_EQ(Civ2GameBodies::rewriteCounters(map, Numbering(map, Form::DRAWN_MAP)), 14);
    EXPECT_EQ(Civ2GameBodies::numberingFollowed(map).form(), Form::DRAWN_MAP);
    EXPECT_EQ(Civ2GameBodies::countStaleCounters(map), 0);
}

TEST(GameBodies, ATieBetweenTheFormsGoesToTheDrawnMap)
{
    // Counters of 0 match neither form; nor does the sea the forms agree on
    // give either more.
    const FileLayout layout = fixture::drawnMap(fixture::MAP_ONLY, true, fixture::GENERATED_WORLD_ROWS);
    fixture::TempDir dir;
    Civ2SavedGame game;
    fixture::loadLayout(game, dir, layout);
    EXPECT_EQ(Civ2GameBodies::numberingFollowed(*game.getMap(0)).form(), Form::DRAWN_MAP);
    EXPECT_EQ(Civ2GameBodies::countStaleCounters(*game.getMap(0)), 25);
}

} // namespace
