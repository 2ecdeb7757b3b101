/*
 * Maps terrain rule rows, improvement bits and civilisation slots to the names civ2maps prints,
 * and maps a name back to its row or bit. Three fixed tables, indexed by row, bit or slot, serve
 * both directions, and joined turns a byte of flags into a list of names.
 */
#include "TileNames.h"

#include "civ2map.h"
#include "civ2rules.h"

namespace {

// By terrain rule row.
const char* const TERRAIN_NAMES[Civ2TerrainRules::NUM_TERRAIN_TYPES] = {
    "desert", "plains", "grassland", "forest", "hills", "mountains", "tundra", "glacier", "swamp", "jungle", "ocean"};

// Bit 0 up, as the improvements byte holds them.
const char* const IMPROVEMENT_NAMES[8] = {"unit", "city", "irrigation", "mining", "road", "railroad", "fortress",
                                          "pollution"};

// Slot 0, red, is the Barbarians.
const char* const CIVILISATIONS[8] = {"barbarians", "white", "green", "blue", "yellow", "cyan", "orange", "purple"};

// Walks bits 0 to 7 in order, so names come out lowest bit first; for example bits 0x05 give
// names[0] then names[2], so "unit, irrigation" for improvements. A zero byte gives noneText.
std::string joined(unsigned char bits, const char* const (&names)[8], const char* noneText)
{
    std::string text;
    for (int bit = 0; bit < 8; ++bit) {
        if (((bits >> bit) & 1) == 0)
            continue;
        if (!text.empty())
            text += ", ";
        text += names[bit];
    }
    return text.empty() ? noneText : text;
}

} // namespace

std::string terrainName(int row)
{
    // Any value outside 0 to 10, negative ones included, is named rather than refused.
    if (row < 0 || row >= Civ2TerrainRules::NUM_TERRAIN_TYPES)
        return "no terrain rule";
    return TERRAIN_NAMES[row];
}

int terrainCode(const std::string& name)
{
    // The match is exact and case-sensitive, so "Desert" gives NO_TERRAIN_NAMED.
    for (int row = 0; row < Civ2TerrainRules::NUM_TERRAIN_TYPES; ++row)
        if (name == TERRAIN_NAMES[row])
            return row;
    return NO_TERRAIN_NAMED;
}

std::string terrainNameList()
{
    std::string names;
    for (const char* name : TERRAIN_NAMES)
        names += std::string(names.empty() ? "" : ", ") + name;
    return names;
}

std::string civilisationName(int civ)
{
    if (civ < 0 || civ > 7)
        return "none";
    return CIVILISATIONS[civ];
}

std::string improvementNames(Improvements improvements)
{
    return joined(improvements.getByte(), IMPROVEMENT_NAMES, "none");
}

unsigned char improvementMask(const std::string& name)
{
    // Each name sits in one slot, so a match yields a one-bit mask; any other name gives 0, which
    // no real improvement has.
    for (int bit = 0; bit < 8; ++bit)
        if (name == IMPROVEMENT_NAMES[bit])
            return static_cast<unsigned char>(1u << bit);
    return 0;
}

std::string civilisationNames(WhichCivs civs)
{
    return joined(civs.getByte(), CIVILISATIONS, "nobody");
}
