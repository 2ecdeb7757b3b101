#include "AnalysisReport.h"

#include <algorithm>
#include <iomanip>
#include <sstream>
#include <vector>

#include "EditionLimits.h"
#include "MapSummary.h"
#include "TileNames.h"
#include "civ2analysis.h"
#include "civ2gamebodies.h"
#include "civ2map.h"
#include "civ2wholemap.h"

namespace {

using Civ2Analysis::Body;
using Civ2Analysis::MapAnalysis;

// part as a percentage of whole with one decimal; 0.0 of nothing.
std::string percent(long part, long whole)
{
    std::ostringstream text;
    text << std::fixed << std::setprecision(1) << (whole > 0 ? 100.0 * static_cast<double>(part) / whole : 0.0)
         << "%";
    return text.str();
}

void printTerrains(std::ostream& out, const MapAnalysis& analysis)
{
    out << "Terrain            Tiles\n";
    for (std::size_t row = 0; row < analysis.tilesByTerrain.size(); ++row) {
        const long tiles = analysis.tilesByTerrain[row];
        // Codes without a rule appear only in files that hold them.
        if (row == Civ2TerrainRules::NUM_TERRAIN_TYPES && tiles == 0)
            continue;
        out << "  " << std::left << std::setw(15) << terrainName(static_cast<int>(row)) << std::right
            << std::setw(6) << tiles << "\n";
    }
}

using Civ2GameBodies::BodyCounts;
using Civ2GameBodies::Tally;

// "3 lakes (14 tiles)": how many bodies, named by one or many, and their tiles.
std::string bodiesAndTiles(const Tally& tally, const char* one, const char* many)
{
    return std::to_string(tally.bodies) + " " + (tally.bodies == 1 ? one : many) + " (" +
           std::to_string(tally.tiles) + (tally.tiles == 1 ? " tile)" : " tiles)");
}

// The bodies as the game numbers them (Civ2GameBodies): those with a number
// of their own, the small lakes that store the shared number by design, and
// the bodies that share it because all numbers of their kind were taken.
void printBodies(std::ostream& out, const BodyCounts& counts)
{
    out << "Land bodies: " << bodiesAndTiles(counts.numberedLand, "numbered", "numbered") << "\n";
    out << "Water bodies: " << bodiesAndTiles(counts.numberedWater, "numbered", "numbered") << "\n";
    out << "Small lakes (" << Civ2GameBodies::LARGEST_SMALL_LAKE << " tiles or fewer, "
        << Civ2GameBodies::SHARED_NUMBER << " by design): " << bodiesAndTiles(counts.smallLakes, "lake", "lakes")
        << "\n";
    out << "Bodies sharing " << Civ2GameBodies::SHARED_NUMBER << ": ";
    if (!counts.sharesNumber()) {
        out << "none\n";
        return;
    }
    std::vector<std::string> kinds;
    if (counts.sharedLand.bodies > 0)
        kinds.push_back(bodiesAndTiles(counts.sharedLand, "land", "land"));
    if (counts.sharedWater.bodies > 0)
        kinds.push_back(bodiesAndTiles(counts.sharedWater, "water", "water"));
    out << kinds[0] << (kinds.size() > 1 ? ", " + kinds[1] : std::string()) << "  WARNING: more than "
        << Civ2GameBodies::LAST_OWN_NUMBER << " were open at once; the game cannot tell them apart\n";
}

// The broken limit of bodies of one kind sharing the shared number, or "".
std::string sharedLimit(const Tally& shared, const char* kind)
{
    if (shared.bodies == 0)
        return "";
    return std::to_string(shared.bodies) + " " + kind + (shared.bodies == 1 ? " body shares " : " bodies share ") +
           std::to_string(Civ2GameBodies::SHARED_NUMBER) + " (" + std::to_string(shared.tiles) +
           (shared.tiles == 1 ? " tile" : " tiles") + ", more than " +
           std::to_string(Civ2GameBodies::LAST_OWN_NUMBER) + " open at once)";
}

void printLargestLandBodies(std::ostream& out, const std::vector<Body>& bodies, bool storesFertility)
{
    if (bodies.empty())
        return;
    const std::size_t listed = std::min(bodies.size(), static_cast<std::size_t>(LISTED_LAND_BODIES));
    if (!storesFertility)
        out << "City sites: not counted; " << NO_FERTILITY_STORED << "\n";
    out << "Largest land bodies";
    if (listed < bodies.size())
        out << " (" << listed << " of " << bodies.size() << ")";
    if (storesFertility)
        out << ", city sites being tiles of fertility above " << Civ2WholeMap::HIGHEST_NON_SITE_FERTILITY;
    out << ":\n";
    out << (storesFertility ? "  Tiles  City sites  First tile\n" : "  Tiles  First tile\n");
    for (std::size_t i = 0; i < listed; ++i) {
        const Body& body = bodies[i];
        out << "  " << std::setw(5) << body.tiles << "  ";
        if (storesFertility)
            out << std::setw(10) << body.citySites << "  ";
        out << body.firstX << "," << body.firstY << "\n";
    }
}

// A possible city site and what the report says of it.
struct CitySite {
    int x = 0;
    int y = 0;
    int rating = 0; // the fertility the tile stores
    int body = 0;   // the game's number of the body it stands on
};

// Every possible city site of map, best first: highest rating, then row by
// row from the top, each row by increasing x.
std::vector<CitySite> citySitesBestFirst(const Civ2Map& map, const Civ2GameBodies::Numbering& numbering)
{
    std::vector<CitySite> sites;
    Civ2WholeMap::forEachTile(map, [&](int x, int y) {
        const int rating = map.getFertility(x, y);
        if (rating > Civ2WholeMap::HIGHEST_NON_SITE_FERTILITY)
            sites.push_back({x, y, rating, numbering.numberAt(x, y)});
    });
    // Stable: equal ratings keep the order in which the tiles were visited.
    std::stable_sort(sites.begin(), sites.end(),
                     [](const CitySite& a, const CitySite& b) { return a.rating > b.rating; });
    return sites;
}

void printBestCitySites(std::ostream& out, Civ2SavedGame& game, const Civ2Map& map,
                        const Civ2GameBodies::Numbering& numbering, int count)
{
    if (storesNoFertility(game, map)) {
        out << "Best city sites: none known; " << NO_FERTILITY_STORED << "\n";
        return;
    }
    const std::vector<CitySite> sites = citySitesBestFirst(map, numbering);
    if (sites.empty()) {
        out << "Best city sites: none (no tile stores fertility above " << Civ2WholeMap::HIGHEST_NON_SITE_FERTILITY
            << ")\n";
        return;
    }
    const std::size_t listed = std::min(sites.size(), static_cast<std::size_t>(count));
    out << "Best city sites (" << listed << " of " << sites.size()
        << "), highest rating first, then row by row from the top:\n";
    out << "  Tile     Rating  Body\n";
    for (std::size_t index = 0; index < listed; ++index) {
        const CitySite& site = sites[index];
        out << "  " << std::left << std::setw(7) << (std::to_string(site.x) + "," + std::to_string(site.y))
            << std::right << std::setw(8) << site.rating << "  " << site.body << "\n";
    }
}

// Every limit the map breaks, each as a short phrase.
std::vector<std::string> brokenLimits(const MapAnalysis& analysis, const BodyCounts& bodies)
{
    std::vector<std::string> broken;
    if (analysis.tooLittleLand())
        broken.push_back("too little land (" + percent(analysis.landTiles, analysis.tiles) + ", at least " +
                         std::to_string(Civ2Analysis::MIN_LAND_PERCENT) + "%)");
    if (analysis.tooLittleArableLand())
        broken.push_back("too little arable land (" + percent(analysis.arableTiles, analysis.landTiles) +
                         " of the land, at least " + std::to_string(Civ2Analysis::MIN_ARABLE_PERCENT_OF_LAND) +
                         "%)");
    // Counting every body found would count small lakes, which the game
    // leaves unnumbered by design; only bodies beyond its numbers break a limit.
    for (const std::string& shared : {sharedLimit(bodies.sharedLand, "land"), sharedLimit(bodies.sharedWater, "water")})
        if (!shared.empty())
            broken.push_back(shared);
    return broken;
}

void printVerdict(std::ostream& out, const MapAnalysis& analysis, const BodyCounts& bodies)
{
    const std::vector<std::string> broken = brokenLimits(analysis, bodies);
    if (broken.empty()) {
        out << "Verdict: OK, the map breaks no limit\n";
        return;
    }
    out << "Verdict: breaks " << broken.size() << (broken.size() == 1 ? " limit: " : " limits: ");
    for (std::size_t i = 0; i < broken.size(); ++i)
        out << (i == 0 ? "" : "; ") << broken[i];
    out << "\n";
}

// Which form the map's counters follow, and how many are stale against it.
void printBodyCounters(std::ostream& out, Civ2SavedGame& game, const Civ2Map& map,
                       const Civ2GameBodies::Numbering& numbering, long tiles)
{
    if (storesNoBodyCounters(game, map)) {
        out << "Body counters: none stored (0 on every tile); the bodies below are "
            << numberingFormText(numbering.form()) << "\n";
        return;
    }
    out << "Body counters: " << numberingFormText(numbering.form()) << ", "
        << Civ2GameBodies::countStaleCounters(map, numbering) << " of " << tiles << " stale\n";
}

} // namespace

std::string analysisReport(const std::string& fileName, Civ2SavedGame& game, int mapIndex, int sites)
{
    const Civ2Map& map = *game.getMap(mapIndex);
    const MapAnalysis analysis = Civ2Analysis::analyseMap(map);
    const Civ2GameBodies::Numbering numbering = Civ2GameBodies::numberingFollowed(map);
    const BodyCounts bodies = numbering.counts();

    std::ostringstream text;
    text << "File: " << fileName << "\n";
    text << "Map: " << mapIndex << " (" << game.getNumMaps() << " in the file), " << map.getWidth() << " x "
         << map.getHeight() << " (game coordinates), " << (map.isFlat() ? "flat" : "round") << ", "
         << analysis.tiles << " tiles\n";
    text << EditionLimits::fitsLine(analysis.tiles, game.getNumMaps()) << "\n";
    text << "Land: " << analysis.landTiles << " tiles (" << percent(analysis.landTiles, analysis.tiles) << ")\n";
    text << "Water: " << analysis.waterTiles << " tiles (" << percent(analysis.waterTiles, analysis.tiles) << ")\n";
    printTerrains(text, analysis);
    text << "Arable land (grassland and plains): " << analysis.arableTiles << " tiles ("
         << percent(analysis.arableTiles, analysis.landTiles) << " of the land)\n";
    printBodyCounters(text, game, map, numbering, analysis.tiles);
    printBodies(text, bodies);
    printLargestLandBodies(text, analysis.landBodies, !storesNoFertility(game, map));
    if (sites > 0)
        printBestCitySites(text, game, map, numbering, sites);
    printVerdict(text, analysis, bodies);
    return text.str();
}

std::string analysisVerdict(const Civ2Map& map)
{
    std::ostringstream text;
    printVerdict(text, Civ2Analysis::analyseMap(map), Civ2GameBodies::numberingFollowed(map).counts());
    return text.str();
}
