#include "civ2gamefert.h"

#include "civ2wholemap.h"

namespace Civ2GameFertility {

namespace {

// What a terrain adds to the rule table's yields in the game's rating, and
// what its first special resource yields instead of them.
struct TerrainExtras {
    bool foodBonus;   // 2/3 food more
    bool shieldBonus; // 1/2 shield more
    bool hasSpecial;  // grassland's resource is its shield, not a special
    int specialFood;
    int specialShields;
    int specialTrade;
};

// Indexed by terrain rule row, desert to ocean.
const TerrainExtras TERRAIN_EXTRAS[Civ2TerrainRules::NUM_TERRAIN_TYPES] = {
    {false, true, true, 3, 1, 0},  // desert: oasis
    {true, false, true, 1, 3, 0},  // plains
    {true, false, false, 0, 0, 0}, // grassland
    {false, false, true, 3, 2, 0}, // forest
    {true, true, true, 1, 2, 0},   // hills
    {false, true, true, 0, 1, 6},  // mountains
    {true, false, true, 3, 1, 0},  // tundra
    {false, true, true, 1, 1, 4},  // glacier
    {false, false, true, 1, 4, 0}, // swamp
    {false, false, true, 1, 0, 4}, // jungle
    {false, false, true, 3, 0, 2}, // ocean
};

// V = 3 food + 2 shields + trade; the bonuses of 2/3 food and 1/2 shield
// are worth 3 x 2/3 and 2 x 1/2.
constexpr int FOOD_VALUE = 3;
constexpr int SHIELD_VALUE = 2;
constexpr int TRADE_VALUE = 1;
constexpr int FOOD_BONUS_VALUE = 2;
constexpr int SHIELD_BONUS_VALUE = 1;

// Weights of the centre and of the tiles at distance 1 and 2; a river on the
// centre multiplies its weight by 1.5.
constexpr int CENTRE_WEIGHT = 4;
constexpr int RIVER_CENTRE_WEIGHT = 6;
constexpr int DISTANCE_WEIGHTS[RATED_DISTANCE + 1] = {0, 2, 1};
// The weighted sum is divided by this and rounded half up.
constexpr int DIVISOR = 16;

// Floor division by 4 and its remainder 0 to 3, also for negative n.
int floorQuarter(int n)
{
    return n >= 0 ? n / 4 : -((3 - n) / 4);
}

int floorQuarterRemainder(int n)
{
    return n - 4 * floorQuarter(n);
}

bool isRated(int row)
{
    return row == PLAINS || row == GRASSLAND;
}

int ruleRowAt(const Civ2Map& map, int x, int y)
{
    return terrainRuleRow(map.getTerrainType(x, y));
}

} // namespace

bool isSpecialResourceSite(int x, int y, unsigned short seed)
{
    // x + y is even for every tile, so both halves are exact.
    const int u = (x - y) / 2;
    const int v = (x + y) / 2;
    const int place = floorQuarterRemainder(u) * 4 + floorQuarterRemainder(v);
    const int pattern = (floorQuarter(u) * 13 + floorQuarter(v) * 11 + seed) & 15;
    return place == pattern;
}

namespace {

// Whether the tile's terrain takes a special resource and the tile lies on
// the pattern of its map's seed, whatever its no-resource flag says.
bool onSpecialResourceSite(const Civ2Map& map, int x, int y)
{
    const int row = ruleRowAt(map, x, y);
    if (row == NO_TERRAIN_RULE || !TERRAIN_EXTRAS[row].hasSpecial)
        return false;
    return isSpecialResourceSite(x, y, map.getSeed());
}

} // namespace

bool hasSpecialResource(const Civ2Map& map, int x, int y)
{
    return onSpecialResourceSite(map, x, y) && !map.isResourceHidden(x, y);
}

bool isSpecialResourceHidden(const Civ2Map& map, int x, int y)
{
    return onSpecialResourceSite(map, x, y) && map.isResourceHidden(x, y);
}

int tileValue(const Civ2Map& map, int x, int y, bool countSpecial)
{
    const Civ2TerrainType type = map.getTerrainType(x, y);
    const int row = terrainRuleRow(type);
    if (row == NO_TERRAIN_RULE)
        return 0;
    const TerrainExtras& extras = TERRAIN_EXTRAS[row];
    int food;
    int shields;
    int trade;
    if (countSpecial && hasSpecialResource(map, x, y)) {
        food = extras.specialFood;
        shields = extras.specialShields;
        trade = extras.specialTrade;
    } else {
        const Civ2TerrainRules& rules = map.getTerrainRules();
        food = rules.getFood(type);
        // The table's shield of grassland is never used: the tile's own flag decides.
        shields = row == GRASSLAND ? (map.hasGrasslandShield(x, y) ? 1 : 0) : rules.getShields(type);
        trade = rules.getTrade(type);
    }
    if (map.isRiver(x, y) && row != OCEAN)
        ++trade;
    return FOOD_VALUE * food + SHIELD_VALUE * shields + TRADE_VALUE * trade +
           (extras.foodBonus ? FOOD_BONUS_VALUE : 0) + (extras.shieldBonus ? SHIELD_BONUS_VALUE : 0);
}

int rateTile(const Civ2Map& map, int x, int y)
{
    map.XYtoOffset(x, y); // checks the centre before the walk
    const int row = ruleRowAt(map, x, y);
    if (!isRated(row))
        return UNRATED_FERTILITY;

    const int centreWeight = map.isRiver(x, y) ? RIVER_CENTRE_WEIGHT : CENTRE_WEIGHT;
    int weightedSum = centreWeight * tileValue(map, x, y, false);
    Civ2WholeMap::forEachTileWithin(map, x, y, RATED_DISTANCE, [&](int tx, int ty, int distance) {
        if (distance > 0)
            weightedSum += DISTANCE_WEIGHTS[distance] * tileValue(map, tx, ty);
    });

    int rating = (weightedSum + DIVISOR / 2) / DIVISOR;
    if (row == GRASSLAND && !map.hasGrasslandShield(x, y))
        --rating;
    if (rating < Civ2Map::MIN_RATED_FERTILITY)
        return Civ2Map::MIN_RATED_FERTILITY;
    return rating > Civ2Map::MAX_FERTILITY ? Civ2Map::MAX_FERTILITY : rating;
}

bool hasCityWithin(const Civ2Map& map, int x, int y, int distance)
{
    map.XYtoOffset(x, y);
    bool found = false;
    Civ2WholeMap::forEachTileWithin(map, x, y, distance, [&](int tx, int ty, int) {
        found = found || map.getImprovements(tx, ty).hasCity();
    });
    return found;
}

int gameFertility(const Civ2Map& map, int x, int y)
{
    const int rating = rateTile(map, x, y);
    if (rating < Civ2Map::MIN_RATED_FERTILITY || !hasCityWithin(map, x, y, CITY_DISTANCE))
        return rating;
    return rating - Civ2Map::MIN_RATED_FERTILITY;
}

void rateMap(Civ2Map& map)
{
    // Unrated tiles need no rules: ask for them first, so that a map without
    // rules fails before its first tile changes.
    map.getTerrainRules();
    // No rating reads a stored fertility, so each tile can be stored at once.
    Civ2WholeMap::forEachTile(map, [&](int x, int y) {
        map.setFertility(x, y, static_cast<unsigned char>(gameFertility(map, x, y)));
    });
}

} // namespace Civ2GameFertility
