#include "civ2editions.h"

namespace Civ2Editions {

namespace {

// The world sizes the games' own map setup takes; ToT alone holds several
// maps in one file, at most four (one terrain rule set each).
constexpr long CLASSIC_MAX_TILES = 10000;
constexpr long TOT_MAX_TILES = 32000;
constexpr int TOT_MAX_MAPS = 4;

constexpr std::int32_t CIC_MAP_HEADER_OFFSET = 0x3478;
constexpr std::int32_t MGE_MAP_HEADER_OFFSET = 0x3586;
constexpr std::int32_t TOT10_TRANSPORTERS_OFFSET = 0x7420;
constexpr std::int32_t TOT11_TRANSPORTERS_OFFSET = 0x74C8;

// Joins items with ", " and the last two with lastJoint (" and ", " or ").
std::string sentence(const std::vector<std::string>& items, const char* lastJoint)
{
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            text += i + 1 == items.size() ? lastJoint : ", ";
        text += items[i];
    }
    return text;
}

} // namespace

const std::vector<Edition>& editions()
{
    static const std::vector<Edition> table = {
        {39, "CIC", "CIC", "", "CIC", CIC_MAP_HEADER_OFFSET, 0, false, false, CLASSIC_MAX_TILES, 1},
        {40, "FW", "FW", "", "FW", MGE_MAP_HEADER_OFFSET, 0, false, false, CLASSIC_MAX_TILES, 1},
        {44, "MGE", "MGE 1.3", "", "MGE", MGE_MAP_HEADER_OFFSET, 0, false, false, CLASSIC_MAX_TILES, 1},
        {49, "ToT 1.0", "ToT 1.0", "", "ToT", 0, TOT10_TRANSPORTERS_OFFSET, true, false, TOT_MAX_TILES, TOT_MAX_MAPS},
        {50, "ToT 1.1", "ToT 1.1", "", "ToT", 0, TOT11_TRANSPORTERS_OFFSET, true, false, TOT_MAX_TILES, TOT_MAX_MAPS},
        // The layout of version 50 under another number.
        {51, "ToT 1.1 (version 51)", "ToT 1.1", "as the patched ToT 1.1 writes it", "ToT", 0,
         TOT11_TRANSPORTERS_OFFSET, true, true, TOT_MAX_TILES, TOT_MAX_MAPS},
        {0, "", "map-only file", "", "", 0, 0, false, false, 0, 1},
    };
    return table;
}

const Edition* savedGameEdition(unsigned short version)
{
    for (const Edition& edition : editions())
        if (!edition.isMapOnly() && edition.version == version)
            return &edition;
    return nullptr;
}

std::string versionList()
{
    std::vector<std::string> versions;
    for (const Edition& edition : editions())
        if (!edition.isMapOnly())
            versions.push_back(std::to_string(edition.version));
    return sentence(versions, " and ");
}

std::string editionList()
{
    std::vector<std::string> named;
    const Edition* previous = nullptr;
    for (const Edition& edition : editions()) {
        if (edition.isMapOnly())
            continue;
        const std::string version = std::to_string(edition.version);
        if (previous != nullptr && std::string(previous->name) == edition.name) {
            // Another version of the edition just named, inside its parentheses.
            named.back().pop_back();
            named.back() += ", and " + version + (*edition.note ? " " : "") + edition.note + ")";
        } else {
            named.push_back(std::string(edition.name) + " (" + (named.empty() ? "version " : "") + version + ")");
        }
        previous = &edition;
    }
    return sentence(named, " or ");
}

} // namespace Civ2Editions
