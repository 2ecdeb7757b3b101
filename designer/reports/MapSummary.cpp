/*
 * Summarises a loaded game's map: tiles per fertility, cities, and how many tiles' stored
 * fertility and body counters differ from the game's own rating and numbering, plus a line for
 * each map when the file holds several. summarise gathers all of it into a FertilitySummary, which
 * printSummary then writes as text. StaleTiles keeps a mark for each stale tile as well as the
 * count summarise uses, and countDifferences compares the stored fertility of two maps. A map-only
 * file whose fertility or body counters are 0 on every tile is taken to store none, and no stale
 * count is made for that field.
 */
#include "MapSummary.h"

#include <algorithm>
#include <iomanip>

#include "civ2gamebodies.h"
#include "civ2gamefert.h"
#include "civ2wholemap.h"

// Adds up the tiles rated from just above HIGHEST_NON_SITE_FERTILITY to NUM_FERTILITY_VALUES - 1;
// tiles at or below that value are no city site.
long FertilitySummary::possibleCitySites() const
{
    long sites = 0;
    for (int value = Civ2WholeMap::HIGHEST_NON_SITE_FERTILITY + 1; value < NUM_FERTILITY_VALUES; ++value)
        sites += tilesByFertility[static_cast<std::size_t>(value)];
    return sites;
}

const char* const NO_FERTILITY_STORED =
    "this map-only file stores no fertility (0 on every tile), as map editors write it; 'civ2maps refresh' rates it";

namespace {

// Whether map is of a map-only file and stores 0 in field on every tile.
template <class Field>
bool mapOnlyStoresZero(const Civ2SavedGame& game, const Civ2Map& map, Field field)
{
    // A saved game is never taken to store nothing, even when every tile holds 0; only map-only
    // files are written that way.
    if (!game.isMapOnly())
        return false;
    bool allZero = true;
    // Once a tile is nonzero the && skips calling field, though every tile is still visited; a map
    // with no tiles counts as all zero.
    Civ2WholeMap::forEachTile(map, [&](int x, int y) { allZero = allZero && field(x, y) == 0; });
    return allZero;
}

} // namespace

bool storesNoFertility(const Civ2SavedGame& game, const Civ2Map& map)
{
    return mapOnlyStoresZero(game, map, [&](int x, int y) { return map.getFertility(x, y); });
}

bool storesNoBodyCounters(const Civ2SavedGame& game, const Civ2Map& map)
{
    return mapOnlyStoresZero(game, map, [&](int x, int y) { return map.getBodyCounter(x, y); });
}

std::string numberingFormText(Civ2GameBodies::Form form)
{
    return form == Civ2GameBodies::Form::GENERATED_WORLD ? "numbered as a generated world"
                                                         : "numbered as a drawn map";
}

// Every tile starts unmarked, so a map that stores no fertility has no tile marked stale.
StaleTiles::StaleTiles(const Civ2SavedGame& game, const Civ2Map& map) : stale(map, false)
{
    if (storesNoFertility(game, map))
        return;
    Civ2WholeMap::forEachTile(map, [&](int x, int y) {
        // A tile is stale when the fertility it stores differs from the one gameFertility works
        // out for it now.
        if (map.getFertility(x, y) != Civ2GameFertility::gameFertility(map, x, y)) {
            stale(x, y) = true;
            ++total;
        }
    });
}

bool StaleTiles::contains(int x, int y) const
{
    // holds is checked first, so a coordinate outside the map answers false instead of reading the
    // grid.
    return stale.holds(x, y) && stale(x, y);
}

bool hasGameRating(int mapIndex)
{
    // Only map slots below NUM_MAP_SLOTS have terrain rules to rate against; summarise counts
    // stale tiles only for these.
    return mapIndex >= 0 && mapIndex < Civ2Rules::NUM_MAP_SLOTS;
}

namespace {

// Land is any terrain code that isOceanCode rejects; a city site is any tile rated above
// HIGHEST_NON_SITE_FERTILITY, as in possibleCitySites.
MapOverview overview(const Civ2Map& map)
{
    MapOverview result;
    result.width = map.getWidth();
    result.height = map.getHeight();
    Civ2WholeMap::forEachTile(map, [&](int x, int y) {
        if (!Civ2WholeMap::isOceanCode(map.getTerrainType(x, y)))
            ++result.landTiles;
        if (map.getImprovements(x, y).hasCity())
            ++result.cities;
        if (map.getFertility(x, y) > Civ2WholeMap::HIGHEST_NON_SITE_FERTILITY)
            ++result.possibleCitySites;
    });
    return result;
}

} // namespace

FertilitySummary summarise(Civ2SavedGame& game, int mapIndex)
{
    const Civ2Map& map = *game.getMap(mapIndex);
    FertilitySummary summary;
    summary.edition = game.isMapOnly() ? "map-only file (.mp)" : game.getVersionString();
    summary.mapOnly = game.isMapOnly();
    summary.width = map.getWidth();
    summary.height = map.getHeight();
    summary.numMaps = game.getNumMaps();
    summary.mapIndex = mapIndex;
    summary.flat = map.isFlat();
    Civ2WholeMap::forEachTile(summary.width, summary.height, [&](int x, int y) {
        ++summary.tiles;
        ++summary.tilesByFertility[map.getFertility(x, y)];
        if (map.getImprovements(x, y).hasCity())
            ++summary.cities;
    });
    summary.storesNoFertility = storesNoFertility(game, map);
    // Otherwise staleTiles keeps the value it held before, which printSummary reports as not known
    // when it is STALE_NOT_KNOWN.
    if (hasGameRating(mapIndex) && !summary.storesNoFertility)
        summary.staleTiles = StaleTiles(game, map).count();
    summary.storesNoBodyCounters = storesNoBodyCounters(game, map);
    // Working out which numbering the map follows is done only when counters are stored, since a
    // map of all 0 counters has none to compare.
    if (!summary.storesNoBodyCounters) {
        const Civ2GameBodies::Numbering numbering = Civ2GameBodies::numberingFollowed(map);
        summary.bodiesForm = numbering.form();
        summary.staleBodyCounters = Civ2GameBodies::countStaleCounters(map, numbering);
    }
    // A file with one map gets no list, and printSummary then prints no heading for it.
    if (game.getNumMaps() > 1)
        for (int index = 0; index < game.getNumMaps(); ++index)
            summary.maps.push_back(overview(*game.getMap(index)));
    return summary;
}

// A tile that other does not hold counts as no difference: on an 80 x 50 map compared with a 40 x
// 50 one, tiles with x of 40 or more never differ.
bool differsAt(const Civ2Map& map, const Civ2Map& other, int x, int y)
{
    return Civ2WholeMap::holdsTile(other.getWidth(), other.getHeight(), x, y) &&
           map.getFertility(x, y) != other.getFertility(x, y);
}

long countDifferences(const Civ2Map& map, const Civ2Map& other)
{
    long differences = 0;
    // Only map's tiles are visited, so tiles that other holds beyond map's bounds are never
    // counted.
    Civ2WholeMap::forEachTile(map.getWidth(), map.getHeight(), [&](int x, int y) {
        if (differsAt(map, other, x, y))
            ++differences;
    });
    return differences;
}

void printSummary(std::ostream& out, const std::string& fileName, const FertilitySummary& summary)
{
    out << "File: " << fileName << "\n";
    out << "Edition: " << summary.edition << "\n";
    out << "Size: " << summary.width << " x " << summary.height << " (game coordinates), " << summary.tiles
        << " tiles\n";
    out << "Maps: " << summary.numMaps << " (showing map " << summary.mapIndex << ")\n";
    out << "Shape: " << (summary.flat ? "flat" : "round") << "\n";
    out << "Fertility  Tiles\n";
    for (int value = 0; value < NUM_FERTILITY_VALUES; ++value)
        out << std::setw(9) << value << "  " << std::setw(5)
            << summary.tilesByFertility[static_cast<std::size_t>(value)] << "\n";
    out << "Possible city sites (fertility above " << Civ2WholeMap::HIGHEST_NON_SITE_FERTILITY
        << "): " << summary.possibleCitySites() << "\n";
    out << "Tiles with a city: " << summary.cities << "\n";
    // The map-only case comes first, so a map without stored fertility is never reported as not
    // known.
    if (summary.storesNoFertility)
        out << "Stale fertility: none counted; " << NO_FERTILITY_STORED << "\n";
    else if (summary.staleTiles == STALE_NOT_KNOWN)
        out << "Stale fertility: not known (map " << summary.mapIndex << " has no terrain rules)\n";
    else
        out << "Stale fertility: " << summary.staleTiles << " of " << summary.tiles
            << " tiles differ from the game's rating\n";
    if (summary.storesNoBodyCounters)
        out << "Stale body counters: none counted; this map-only file stores no body counters (0 on every "
               "tile), as map editors write it; 'civ2maps refresh --bodies' numbers them\n";
    else
        out << "Body counters: " << numberingFormText(summary.bodiesForm) << "\n"
            << "Stale body counters: " << summary.staleBodyCounters << " of " << summary.tiles
            << " tiles differ from the game's numbering\n";
    if (!summary.maps.empty())
        out << "Maps in the file:\n";
    for (std::size_t index = 0; index < summary.maps.size(); ++index) {
        const MapOverview& map = summary.maps[index];
        out << "  Map " << index << ": " << map.width << " x " << map.height << ", " << map.landTiles
            << " land tiles, " << map.cities << (map.cities == 1 ? " city, " : " cities, ") << map.possibleCitySites
            << (map.possibleCitySites == 1 ? " possible city site\n" : " possible city sites\n");
    }
}
