#include "TileReport.h"

#include <sstream>
#include <string>

#include "TileNames.h"
#include "MapSummary.h"
#include "TileSelection.h"
#include "civ2gamebodies.h"
#include "civ2gamefert.h"
#include "civ2map.h"
#include "civ2wholemap.h"

namespace {

std::string yesNo(bool value)
{
    return value ? "yes" : "no";
}

std::string civilisation(int civ)
{
    return std::to_string(civ) + " (" + civilisationName(civ) + ")";
}

std::string specialResource(const Civ2Map& map, int x, int y)
{
    if (Civ2GameFertility::hasSpecialResource(map, x, y))
        return "yes";
    return Civ2GameFertility::isSpecialResourceHidden(map, x, y) ? "no (hidden by the no-resource flag)" : "no";
}

// The game's rating, and what it stores once a city nearby lowers it.
void printGameRating(std::ostream& text, const Civ2Map& map, int mapIndex, int x, int y)
{
    if (!hasGameRating(mapIndex)) {
        text << "Game's rating: not known (map " << mapIndex << " has no terrain rules)\n";
        return;
    }
    const int rating = Civ2GameFertility::rateTile(map, x, y);
    const int stored = Civ2GameFertility::gameFertility(map, x, y);
    text << "Game's rating: " << rating << "\n";
    text << "Game's stored value: " << stored;
    if (stored != rating)
        text << " (lowered by a city within distance " << Civ2GameFertility::CITY_DISTANCE << ")";
    text << "\n";
}

// A body counter: its number, then the map's index when it is not 0.
std::string bodyCounterText(int counter)
{
    std::string text = std::to_string(counter & Civ2GameBodies::NUMBER_BITS);
    if ((counter >> 6) != 0)
        text += " (map bits " + std::to_string(counter >> 6) + ")";
    return text;
}

// A city's work area reaches this far (ring distance) from the city.
const int CITY_REACH = 2;

// The city-radius field holds the civilisation whose city works the tile's
// area; far from every city it holds 0, which is also the barbarians'
// number, so what it names is said only when a city lies within reach.
std::string cityRadius(const Civ2Map& map, int x, int y)
{
    const int civ = map.getCityRadius(x, y);
    const std::string distance = std::to_string(CITY_REACH);
    if (Civ2GameFertility::hasCityWithin(map, x, y, CITY_REACH))
        return std::to_string(civ) + " (" + civilisationName(civ) + "; a city within distance " + distance + ")";
    if (civ == 0)
        return "0 (no city within distance " + distance + ", so it names no civilisation)";
    return std::to_string(civ) + " (" + civilisationName(civ) + ", though no city is within distance " + distance +
           ")";
}

} // namespace

std::string tileReport(Civ2SavedGame& game, int mapIndex, int x, int y)
{
    Civ2Map& map = *game.getMap(mapIndex);
    requireTile(map, x, y);
    // The game's counter is a whole-map fact: the map's bodies are numbered,
    // in the form the map's counters follow.
    return tileReport(game, mapIndex, x, y, Civ2GameBodies::numberingFollowed(map));
}

std::string tileReport(Civ2SavedGame& game, int mapIndex, int x, int y, const Civ2GameBodies::Numbering& numbering)
{
    Civ2Map& map = *game.getMap(mapIndex);
    requireTile(map, x, y);

    const int terrainCode = map.getTerrainType(x, y);
    std::ostringstream text;
    text << "Tile: " << x << "," << y << " of map " << mapIndex << "\n";
    text << "Terrain: " << terrainName(Civ2WholeMap::terrainRuleRow(terrainCode)) << " (code " << terrainCode
         << ")\n";
    text << "River: " << yesNo(map.isRiver(x, y)) << "\n";
    text << "Resource hidden: " << yesNo(map.isResourceHidden(x, y)) << "\n";
    text << "Improvements: " << improvementNames(map.getImprovements(x, y)) << "\n";
    text << "City radius: " << cityRadius(map, x, y) << "\n";
    text << "Body counter: " << bodyCounterText(map.getBodyCounter(x, y)) << "; the game's, "
         << numberingFormText(numbering.form()) << ": " << bodyCounterText(numbering.counterAt(x, y)) << "\n";
    text << "Visible to: " << civilisationNames(map.getVisibility(x, y)) << "\n";
    text << "Owner: " << civilisation(map.getOwnership(x, y)) << "\n";
    text << "Stored fertility: " << int(map.getFertility(x, y)) << "\n";
    text << "Special resource: " << specialResource(map, x, y) << "\n";
    printGameRating(text, map, mapIndex, x, y);
    return text.str();
}
