// The game's own fertility rule: special resources, a tile's value, the
// rating of grassland and plains, and its lowering near cities.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "civ2gamefert.h"
#include "civ2sav.h"
#include "fixture.h"

namespace {

const int WIDTH = 20;
const int HEIGHT = 20;
// Ocean whose special resources are hidden: V = 3 x 1 food + 2 trade = 5.
const std::uint8_t QUIET_SEA = OCEAN | fixture::NO_RESOURCE_FLAG;
// With this seed the centre (10, 10) lies on the special-resource pattern, and
// no other tile within distance 2 of it does.
const std::uint16_t CENTRE_SPECIAL_SEED = 12;

std::uint8_t withRiver(int terrain)
{
    return static_cast<std::uint8_t>(terrain | fixture::RIVER_FLAG);
}

std::uint8_t hidden(int terrain)
{
    return static_cast<std::uint8_t>(terrain | fixture::NO_RESOURCE_FLAG);
}

// A saved game of one 20 x 20 map, every tile fill, built byte by byte and
// loaded once its tiles are set.
struct Scene {
    fixture::TempDir dir;
    fixture::FileLayout layout;
    Civ2SavedGame game;

    explicit Scene(bool flat = true, std::uint8_t fill = QUIET_SEA, std::uint16_t seed = CENTRE_SPECIAL_SEED,
                   int width = WIDTH, int height = HEIGHT, int version = fixture::MGE)
        : layout(fixture::filledMap(version, width, height, flat, fill))
    {
        layout.mapSeed = seed;
    }
    void terrain(int x, int y, std::uint8_t byte)
    {
        fixture::setTerrainByte(layout.maps[0], layout.xDim, x, y, 0, byte);
    }
    void city(int x, int y) { fixture::setTerrainByte(layout.maps[0], layout.xDim, x, y, 1, fixture::CITY_FLAG); }
    Civ2Map& load()
    {
        fixture::loadLayout(game, dir, layout);
        return *game.getMap(0);
    }
};

std::vector<std::pair<int, int>> tilesWithSpecials(const Civ2Map& map)
{
    std::vector<std::pair<int, int>> found;
    for (int y = 0; y < map.getHeight(); ++y)
        for (int x = y % 2; x < map.getWidth(); x += 2)
            if (Civ2GameFertility::hasSpecialResource(map, x, y))
                found.emplace_back(x, y);
    return found;
}

TEST(GameFertility, SpecialResourcesLieOnTheSeedsPattern)
{
    using Tiles = std::vector<std::pair<int, int>>;
    struct Case {
        std::uint16_t seed;
        Tiles expected;
    };
    const Case cases[] = {
        {0, {{0, 0}, {9, 5}, {5, 7}, {15, 7}}},
        {7, {{14, 0}, {4, 2}, {0, 4}, {6, 6}, {12, 6}}},
        {14744, {{8, 0}, {1, 5}, {7, 7}, {13, 7}}},
    };
    for (const Case& c : cases) {
        Scene desert(false, DESERT, c.seed, 16, 8);
        EXPECT_EQ(tilesWithSpecials(desert.load()), c.expected) << "seed " << c.seed;

        // The no-resource flag and grassland (whose resource is its shield)
        // have none, though the pattern still marks the site.
        for (std::uint8_t fill : {hidden(DESERT), std::uint8_t(GRASSLAND)}) {
            Scene none(false, fill, c.seed, 16, 8);
            const Civ2Map& map = none.load();
            EXPECT_EQ(tilesWithSpecials(map), Tiles()) << "seed " << c.seed << " fill " << int(fill);
            for (const auto& site : c.expected) {
                EXPECT_TRUE(Civ2GameFertility::isSpecialResourceSite(site.first, site.second, c.seed));
                // Only the flag hides a resource; grassland never has one.
                EXPECT_EQ(Civ2GameFertility::isSpecialResourceHidden(map, site.first, site.second),
                          fill != GRASSLAND);
            }
        }
    }
}

TEST(GameFertility, ToTMapsTakeTheSeedStoredAfterThem)
{
    Scene tot(false, DESERT, 0, 16, 8, fixture::TOT11);
    tot.layout.maps[0].seed = 7;
    const std::vector<std::pair<int, int>> seedSeven = {{14, 0}, {4, 2}, {0, 4}, {6, 6}, {12, 6}};
    EXPECT_EQ(tilesWithSpecials(tot.load()), seedSeven);
}

TEST(GameFertility, PatternUsesFloorDivisionLeftOfTheDiagonal)
{
    // u = (x - y) / 2 is negative below the diagonal: (1, 5) has u = -2, so
    // u mod 4 = 2 and floor(u / 4) = -1; truncating division would miss it.
    EXPECT_TRUE(Civ2GameFertility::isSpecialResourceSite(1, 5, 14744));
    EXPECT_FALSE(Civ2GameFertility::isSpecialResourceSite(3, 5, 14744));
}

// V = 3 food + 2 shields + trade, +2 for the 2/3 food of plains, grassland,
// tundra and hills, +1 for the 1/2 shield of desert, hills, mountains and
// glacier.
TEST(GameFertility, TileValues)
{
    struct Case {
        std::uint8_t terrain;
        int plainValue;   // off the pattern
        int specialValue; // on a special-resource site
    };
    const Case cases[] = {
        {DESERT, 2 + 1, 9 + 2 + 1},         // oasis 3/1/0
        {PLAINS, 3 + 2 + 2, 3 + 6 + 2},     // 1/3/0
        {FOREST, 3 + 4, 9 + 4},             // 3/2/0
        {HILLS, 3 + 2 + 1, 3 + 4 + 2 + 1},  // 1/2/0, both bonuses
        {MOUNTAINS, 2 + 1, 2 + 6 + 1},      // 0/1/6
        {TUNDRA, 3 + 2, 9 + 2 + 2},         // 3/1/0
        {GLACIER, 1, 3 + 2 + 4 + 1},        // 1/1/4
        {SWAMP, 3, 3 + 8},                  // 1/4/0
        {JUNGLE, 3, 3 + 4},                 // 1/0/4
        {OCEAN, 3 + 2, 9 + 2},              // 3/0/2
        {withRiver(PLAINS), 8, 12},
        {withRiver(OCEAN), 5, 11},          // rivers count on land only
        {hidden(FOREST), 7, 7},
        {0x23, 7, 13},                      // ToT: bit 5 on forest
        {0x0b, 0, 0},                       // a code with no rule row
    };
    // Seed 0, 16 x 8: (9, 5) is a site, (7, 5) is not.
    for (const Case& c : cases) {
        Scene scene(false, c.terrain, 0, 16, 8);
        const Civ2Map& map = scene.load();
        EXPECT_EQ(Civ2GameFertility::tileValue(map, 7, 5), c.plainValue) << int(c.terrain);
        EXPECT_EQ(Civ2GameFertility::tileValue(map, 9, 5), c.specialValue) << int(c.terrain);
        EXPECT_EQ(Civ2GameFertility::tileValue(map, 9, 5, false), c.plainValue) << int(c.terrain);
    }
    // Grassland's shield is its flag: (0, 0) has it, (4, 0) has not.
    Scene grass(false, GRASSLAND, 0, 16, 8);
    const Civ2Map& map = grass.load();
    EXPECT_EQ(Civ2GameFertility::tileValue(map, 0, 0), 6 + 2 + 2);
    EXPECT_EQ(Civ2GameFertility::tileValue(map, 4, 0), 6 + 2);
}

// Centre (10, 10) of a flat map of quiet sea: 8 tiles at distance 1 and 12
// at distance 2 worth 5 each, so R = 4 Vc + 16 x 5 + 12 x 5 = 4 Vc + 140.
TEST(GameFertility, Ratings)
{
    struct Place {
        int x;
        int y;
        std::uint8_t terrain;
    };
    struct Case {
        const char* name;
        std::vector<Place> tiles;
        int x;
        int y;
        int expected;
    };
    const Case cases[] = {
        // Vc = 7: R = 168, R / 16 = 10.5 rounds up.
        {"plains, an exact half", {{10, 10, hidden(PLAINS)}}, 10, 10, 11},
        // The centre's own special resource (1/3/0, V = 11) is left out.
        {"plains on its own special", {{10, 10, PLAINS}}, 10, 10, 11},
        // Vc = 8 weighs 6: R = 188, 11.75.
        {"river on the centre", {{10, 10, withRiver(hidden(PLAINS))}}, 10, 10, 12},
        // A swamp (V 3) at distance 2: R = 166, 10.375.
        {"swamp at distance 2", {{10, 10, hidden(PLAINS)}, {13, 11, hidden(SWAMP)}}, 10, 10, 10},
        // A river on tundra (V 5 + 1) at distance 1 brings R back to 168.
        {"river on a neighbour",
         {{10, 10, hidden(PLAINS)}, {13, 11, hidden(SWAMP)}, {12, 10, withRiver(hidden(TUNDRA))}},
         10,
         10,
         11},
        // A glacier (V 1/2) at distance 1: R = 160.
        {"glacier at distance 1", {{10, 10, hidden(PLAINS)}, {12, 10, hidden(GLACIER)}}, 10, 10, 10},
        // Hills (V 6) there instead: R = 170.
        {"hills at distance 1", {{10, 10, hidden(PLAINS)}, {12, 10, hidden(HILLS)}}, 10, 10, 11},
        // Tiles at distance 3 do not count.
        {"glacier at distance 3", {{10, 10, hidden(PLAINS)}, {14, 10, hidden(GLACIER)}}, 10, 10, 11},
        // Grassland with the shield: Vc = 10, R = 180, 11.25.
        {"grassland with shield", {{10, 10, GRASSLAND}}, 10, 10, 11},
        // Without: Vc = 8, R = 172, 10.75 rounds to 11, less 1.
        {"grassland without shield", {{11, 11, GRASSLAND}}, 11, 11, 10},
        {"ToT plains with bit 5", {{10, 10, hidden(0x21)}}, 10, 10, 11},
        {"forest is not rated", {{10, 10, hidden(FOREST)}}, 10, 10, 0},
        {"ocean is not rated", {}, 10, 10, 0},
        {"a code with no rule row", {{10, 10, 0x0b}}, 10, 10, 0},
    };
    for (const Case& c : cases) {
        Scene scene;
        for (const Place& p : c.tiles)
            scene.terrain(p.x, p.y, p.terrain);
        EXPECT_EQ(Civ2GameFertility::rateTile(scene.load(), c.x, c.y), c.expected) << c.name;
    }
}

TEST(GameFertility, SpecialOnANeighbourCounts)
{
    // Seed 12 puts a special on (8, 6), at distance 1 from (8, 8). Mountains
    // there are worth 3, or 9 with their gold: R = 164 or 176.
    for (bool suppressed : {true, false}) {
        Scene scene;
        scene.terrain(8, 8, hidden(PLAINS));
        scene.terrain(8, 6, suppressed ? hidden(MOUNTAINS) : std::uint8_t(MOUNTAINS));
        EXPECT_EQ(Civ2GameFertility::rateTile(scene.load(), 8, 8), suppressed ? 10 : 11);
    }
}

TEST(GameFertility, RatingsAreClampedToEightToFifteen)
{
    // Among glacier: R = 28 + 28 x 1 = 56, 3.5.
    Scene glacier(true, hidden(GLACIER));
    glacier.terrain(10, 10, hidden(PLAINS));
    EXPECT_EQ(Civ2GameFertility::rateTile(glacier.load(), 10, 10), 8);

    // All grassland: R = 4 x 10 + 2 x (3 x 10 + 5 x 8) + (8 x 10 + 4 x 8) = 292, 18.25.
    Scene grass(true, GRASSLAND);
    EXPECT_EQ(Civ2GameFertility::rateTile(grass.load(), 10, 10), 15);
}

TEST(GameFertility, RoundMapsRateAcrossTheSeam)
{
    struct Case {
        bool flat;
        bool glacierAcrossSeam;
        int expected;
    };
    const Case cases[] = {
        {false, false, 11}, // all 20 neighbours are on the map: R = 168
        {false, true, 10},  // (18, 10) is at distance 1 across the seam: R = 160
        {true, true, 8},    // a flat map skips 9 of them: R = 108
    };
    for (const Case& c : cases) {
        Scene scene(c.flat);
        scene.terrain(0, 10, hidden(PLAINS));
        if (c.glacierAcrossSeam)
            scene.terrain(18, 10, hidden(GLACIER));
        EXPECT_EQ(Civ2GameFertility::rateTile(scene.load(), 0, 10), c.expected)
            << (c.flat ? "flat" : "round") << (c.glacierAcrossSeam ? " with glacier" : "");
    }
}

TEST(GameFertility, CitiesWithinThreeLowerTheRating)
{
    struct Case {
        int cityX; // city position, or -1 for none
        int cityY;
        int expected;
    };
    const Case cases[] = {
        {-1, -1, 11},
        {10, 10, 3}, // on the tile itself
        {14, 10, 3}, // distance 3
        {15, 11, 3}, // distance 3
        {16, 10, 11}, // distance 4
    };
    for (const Case& c : cases) {
        Scene scene;
        scene.terrain(10, 10, hidden(PLAINS));
        if (c.cityX >= 0)
            scene.city(c.cityX, c.cityY);
        const Civ2Map& map = scene.load();
        EXPECT_EQ(Civ2GameFertility::gameFertility(map, 10, 10), c.expected) << c.cityX << "," << c.cityY;
        // Unrated tiles stay 0 beside the city.
        EXPECT_EQ(Civ2GameFertility::gameFertility(map, 12, 10), 0);
    }
}

TEST(GameFertility, RateMapStoresEveryTilesRatingAndKeepsOwnership)
{
    Scene scene(false, hidden(GRASSLAND));
    scene.terrain(4, 4, hidden(OCEAN));
    scene.terrain(6, 6, hidden(FOREST));
    scene.city(10, 10);
    fixture::Bytes& records = scene.layout.maps[0].terrain;
    for (std::size_t tile = 0; tile < records.size() / fixture::TERRAIN_BYTES_PER_TILE; ++tile)
        records[fixture::TERRAIN_BYTES_PER_TILE * tile + fixture::FERTILITY_BYTE] = 0x57; // ownership 5, fertility 7
    Civ2Map& map = scene.load();

    Civ2GameFertility::rateMap(map);
    std::set<int> stored;
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = y % 2; x < WIDTH; x += 2) {
            EXPECT_EQ(map.getFertility(x, y), Civ2GameFertility::gameFertility(map, x, y)) << x << "," << y;
            EXPECT_EQ(map.getOwnership(x, y), 5);
            stored.insert(map.getFertility(x, y));
        }
    EXPECT_EQ(map.getFertility(4, 4), 0);
    EXPECT_EQ(map.getFertility(10, 10), 7); // 15 lowered by the city on it
    EXPECT_TRUE(stored.count(15));
}

TEST(GameFertility, RoundMapsOfOddWidthRateTheSeamAsTheEdgeOfAFlatMap)
{
    // Rows of 10 tiles whose last even-row column, x = 20, shares its record
    // with (1, y + 1). Across the seam the columns do not line up (x + y
    // turns odd), so a rating there counts what lies across as off the map,
    // as on the flat map of the same records.
    const int oddWidth = 21;
    const int height = 12;
    Scene round(false, hidden(GRASSLAND), CENTRE_SPECIAL_SEED, oddWidth, height);
    Scene flat(true, hidden(GRASSLAND), CENTRE_SPECIAL_SEED, oddWidth, height);
    for (Scene* scene : {&round, &flat}) {
        scene->terrain(0, 4, withRiver(PLAINS));
        scene->terrain(1, 5, FOREST);
        scene->terrain(19, 5, hidden(OCEAN));
        scene->terrain(18, 4, withRiver(hidden(PLAINS)));
        scene->city(2, 8);
    }
    Civ2Map& roundMap = round.load();
    Civ2Map& flatMap = flat.load();
    Civ2GameFertility::rateMap(roundMap);
    Civ2GameFertility::rateMap(flatMap);

    // Up to x = 15 no rating reaches x = 20, which only the round map's walk
    // counts as a tile (the flat one's stops at width - 2 on even rows).
    const int lastColumnOutOfReach = oddWidth - 2 - 2 * Civ2GameFertility::RATED_DISTANCE;
    for (int y = 0; y < height; ++y)
        for (int x = y % 2; x < oddWidth; x += 2) {
            // (20, y) of an even row stores the rating of (1, y + 1), which
            // shares its record and is rated after it.
            const bool sharesRecord = x == oddWidth - 1 && y % 2 == 0;
            const int ratedX = sharesRecord ? 1 : x;
            const int ratedY = sharesRecord ? y + 1 : y;
            EXPECT_EQ(roundMap.getFertility(x, y), Civ2GameFertility::gameFertility(roundMap, ratedX, ratedY))
                << x << "," << y;
            if (x <= lastColumnOutOfReach) {
                EXPECT_EQ(roundMap.getFertility(x, y), flatMap.getFertility(x, y)) << x << "," << y;
            }
        }
}

TEST(GameFertility, TilesOffTheMapFail)
{
    Scene scene;
    const Civ2Map& map = scene.load();
    EXPECT_EQ(fixture::failureOf([&] { Civ2GameFertility::rateTile(map, 11, 10); }),
              "Invalid x,y coordinates, x+y must be even.");
    EXPECT_EQ(fixture::failureOf([&] { Civ2GameFertility::gameFertility(map, 10, 40); }),
              "Invalid x,y coordinates: out of bounds.");
    EXPECT_EQ(fixture::failureOf([&] { Civ2GameFertility::hasSpecialResource(map, 0, 40); }),
              "Invalid x,y coordinates: out of bounds.");
}

} // namespace
