// Terrain rules of a saved game: per map slot, the yields of each terrain
// type and whether it can be irrigated or mined. The rules are never read from
// a file: every table starts as the built-in defaults.
#ifndef CIV2RULES_H
#define CIV2RULES_H

#include <vector>

// Terrain codes as stored in bits 0-5 of a tile's terrain byte. Only 0 to 10
// have rules; files can hold any value up to 63, hence the fixed int base.
enum Civ2TerrainType : int {
    DESERT = 0,
    PLAINS = 1,
    GRASSLAND = 2,
    FOREST = 3,
    HILLS = 4,
    MOUNTAINS = 5,
    TUNDRA = 6,
    GLACIER = 7,
    SWAMP = 8,
    JUNGLE = 9,
    OCEAN = 10
};

// One terrain rule table: a row per terrain code 0 to 10. Copies as a plain value.
class Civ2TerrainRules {
public:
    // What a tile of one terrain yields, and whether it can be irrigated or mined.
    struct TerrainRule {
        int food;
        int shields;
        int trade;
        bool irrigable;
        bool mineable;
    };

    static constexpr int NUM_TERRAIN_TYPES = 11;
    // The game's default rows. Grassland's shield is never read: the fertility
    // model takes a grassland tile's shield from its grassland-shield flag.
    static const TerrainRule default_rules[NUM_TERRAIN_TYPES];

    // A copy of default_rules.
    Civ2TerrainRules();

    // One field of the row of type; never fail. Codes 11 to 63 take the row
    // of their low four bits when that is 0 to 10 (bit 5 flags an animated
    // resource in some files), and any other code the row of a terrain with
    // no yield.
    int getFood(const Civ2TerrainType& type) const { return ruleFor(type).food; }
    int getShields(const Civ2TerrainType& type) const { return ruleFor(type).shields; }
    int getTrade(const Civ2TerrainType& type) const { return ruleFor(type).trade; }
    bool canBeIrrigated(const Civ2TerrainType& type) const { return ruleFor(type).irrigable; }
    bool canBeMined(const Civ2TerrainType& type) const { return ruleFor(type).mineable; }

    // The rows, indexed by terrain code.
    TerrainRule table[NUM_TERRAIN_TYPES];

private:
    const TerrainRule& ruleFor(Civ2TerrainType type) const;
};

// The highest terrain code a tile holds (bits 0 to 5 of its terrain byte).
constexpr int MAX_TERRAIN_CODE = 0x3f;
// What terrainRuleRow gives for a code that has no row of rules.
constexpr int NO_TERRAIN_RULE = -1;

// The row of Civ2TerrainRules whose rules a terrain code takes: codes 0 to
// 10 their own; codes 11 to 63 the row of their low four bits when those are
// 0 to 10 (ToT flags some tiles with bit 5 and uses codes 11 to 15), and
// NO_TERRAIN_RULE otherwise, as for any code outside 0 to 63. A code without
// a row is a terrain with no yield. Never fails.
constexpr int terrainRuleRow(int terrainCode)
{
    if (terrainCode < 0 || terrainCode > MAX_TERRAIN_CODE)
        return NO_TERRAIN_RULE;
    const int row = terrainCode & 0x0f;
    return row < Civ2TerrainRules::NUM_TERRAIN_TYPES ? row : NO_TERRAIN_RULE;
}

// True for ocean (code 10), also with ToT's flag bits above the low four.
constexpr bool isOceanCode(int terrainCode)
{
    return terrainRuleRow(terrainCode) == OCEAN;
}

// The rule set of a saved game: one table per map slot. The saved game owns
// it and hands it to its maps, which refer to it without owning it.
class Civ2Rules {
public:
    static constexpr int NUM_MAP_SLOTS = 4;

    // Four independent tables, each a copy of the defaults.
    Civ2Rules();
    ~Civ2Rules();

    // The table of map slot mapIndex (0 to 3), which the caller may change.
    // Any other index, negative ones included, throws "No terrain rules for
    // map <index> are defined." with the index in decimal.
    Civ2TerrainRules& getTerrainRules(int mapIndex);

    // Exactly NUM_MAP_SLOTS tables, indexed by map index.
    std::vector<Civ2TerrainRules> terrain_rules;
};

#endif
