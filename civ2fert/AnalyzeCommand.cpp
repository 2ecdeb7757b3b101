/*
 * Turns one map of a loaded game into a plain-text report of its land and water, its terrains, its
 * bodies and a verdict. runAnalyze loads the file and checks that the map exists, then
 * analysisReport runs Civ2Analysis::analyseMap once and hands the same MapAnalysis to each print
 * helper in a fixed order. Every section is written into one string stream, so nothing reaches out
 * until the whole report has been built. ANALYZE_COMMAND ties the command name and its --map
 * option to analyze, which only chains parseAnalyzeOptions into runAnalyze.
 */
#include "AnalyzeCommand.h"

#include <algorithm>
#include <iomanip>
#include <sstream>
#include <vector>

#include "LoadGame.h"
#include "TileNames.h"
#include "civ2analysis.h"
#include "civ2map.h"
#include "civ2wholemap.h"

namespace {

using Civ2Analysis::Body;
using Civ2Analysis::MapAnalysis;

// part as a percentage of whole with one decimal; 0.0 of nothing.
std::string percent(long part, long whole)
{
    // The whole guard makes an empty map print "0.0%" rather than divide by zero; percent(1, 3)
    // gives "33.3%".
    std::ostringstream text;
    text << std::fixed << std::setprecision(1) << (whole > 0 ? 100.0 * static_cast<double>(part) / whole : 0.0)
         << "%";
    return text.str();
}

void printTerrains(std::ostream& out, const MapAnalysis& analysis)
{
    out << "Terrain            Tiles\n";
    for (std::size_t row = 0; row < analysis.tilesByTerrain.size(); ++row) {
        // Each row's index is also the terrain code that terrainName is given, so the vector's
        // order must follow the codes.
        const long tiles = analysis.tilesByTerrain[row];
        // Codes without a rule appear only in files that hold them.
        if (row == Civ2TerrainRules::NUM_TERRAIN_TYPES && tiles == 0)
            continue;
        // Name left-aligned in 15 columns and count right-aligned in 6, so the counts line up
        // under "Tiles".
        out << "  " << std::left << std::setw(15) << terrainName(static_cast<int>(row)) << std::right
            << std::setw(6) << tiles << "\n";
    }
}

void printBodies(std::ostream& out, const char* kind, const std::vector<Body>& bodies)
{
    out << kind << " bodies: " << bodies.size();
    // Exactly MAX_BODIES bodies is still within the limit; only a count above it adds the warning.
    if (bodies.size() > static_cast<std::size_t>(Civ2Analysis::MAX_BODIES))
        out << "  WARNING: more than the " << Civ2Analysis::MAX_BODIES << " the game can number";
    out << "\n";
}

void printLargestLandBodies(std::ostream& out, const std::vector<Body>& bodies)
{
    if (bodies.empty())
        return;
    // Takes the first entries of bodies in the order given, at most LISTED_LAND_BODIES; with 25
    // bodies the header reads "(10 of 25)".
    const std::size_t listed = std::min(bodies.size(), static_cast<std::size_t>(LISTED_LAND_BODIES));
    out << "Largest land bodies";
    if (listed < bodies.size())
        out << " (" << listed << " of " << bodies.size() << ")";
    out << ", city sites being tiles of fertility above " << Civ2WholeMap::HIGHEST_NON_SITE_FERTILITY << ":\n";
    out << "  Tiles  City sites  First tile\n";
    for (std::size_t i = 0; i < listed; ++i) {
        const Body& body = bodies[i];
        out << "  " << std::setw(5) << body.tiles << "  " << std::setw(10) << body.citySites << "  " << body.firstX
            << "," << body.firstY << "\n";
    }
}

// Every limit the map breaks, each as a short phrase.
std::vector<std::string> brokenLimits(const MapAnalysis& analysis)
{
    std::vector<std::string> broken;
    // The limits are checked in this order, and the verdict names them in the same order.
    if (analysis.tooLittleLand())
        broken.push_back("too little land (" + percent(analysis.landTiles, analysis.tiles) + ", at least " +
                         std::to_string(Civ2Analysis::MIN_LAND_PERCENT) + "%)");
    // Arable land is measured as a share of the land tiles, not of the whole map.
    if (analysis.tooLittleArableLand())
        broken.push_back("too little arable land (" + percent(analysis.arableTiles, analysis.landTiles) +
                         " of the land, at least " + std::to_string(Civ2Analysis::MIN_ARABLE_PERCENT_OF_LAND) +
                         "%)");
    if (analysis.tooManyLandBodies())
        broken.push_back("too many land bodies (" + std::to_string(analysis.landBodies.size()) + ", at most " +
                         std::to_string(Civ2Analysis::MAX_BODIES) + ")");
    if (analysis.tooManyWaterBodies())
        broken.push_back("too many water bodies (" + std::to_string(analysis.waterBodies.size()) + ", at most " +
                         std::to_string(Civ2Analysis::MAX_BODIES) + ")");
    return broken;
}

void printVerdict(std::ostream& out, const MapAnalysis& analysis)
{
    const std::vector<std::string> broken = brokenLimits(analysis);
    if (broken.empty()) {
        out << "Verdict: OK, the map breaks no limit\n";
        return;
    }
    // Picks the singular "limit" for one broken limit and "limits" otherwise, then joins the
    // phrases with "; ".
    out << "Verdict: breaks " << broken.size() << (broken.size() == 1 ? " limit: " : " limits: ");
    for (std::size_t i = 0; i < broken.size(); ++i)
        out << (i == 0 ? "" : "; ") << broken[i];
    out << "\n";
}

void analyze(const Arguments& args, std::ostream& out)
{
    // Adapter with the signature the command table expects.
    runAnalyze(parseAnalyzeOptions(args), out);
}

} // namespace

const CommandSpec ANALYZE_COMMAND{
    "analyze",
    {"FILE [--map N]"},
    1,
    1,
    "analyze needs a FILE",
    {{"--map", true, false, ""}},
    "    Checks map N as the game's map editor does: the share of land and water,\n"
    "    the tiles of each terrain, the arable tiles (grassland and plains), the\n"
    "    bodies of land and of water (at most 63 of each), the city sites on the\n"
    "    largest land bodies, and a verdict naming every limit the map breaks.\n"
    "    Broken limits are reported, not failed: the exit status stays 0.\n",
    analyze,
};

AnalyzeOptions parseAnalyzeOptions(const Arguments& args)
{
    AnalyzeOptions options;
    options.file = args.operands[0];
    // The map number comes from --map through mapNumberOf; the operand check is left to the
    // command table.
    options.mapIndex = mapNumberOf(args);
    return options;
}

void runAnalyze(const AnalyzeOptions& options, std::ostream& out)
{
    Civ2SavedGame game;
    // The file must load and hold the map before any report is built; either failure throws out of
    // here with nothing printed.
    loadGame(game, options.file);
    requireMap(game, options.file, options.mapIndex);
    out << analysisReport(options.file, game, options.mapIndex);
}

std::string analysisReport(const std::string& fileName, Civ2SavedGame& game, int mapIndex)
{
    const Civ2Map& map = *game.getMap(mapIndex);
    // Analysed once; every section below reads this same result.
    const MapAnalysis analysis = Civ2Analysis::analyseMap(map);

    std::ostringstream text;
    text << "File: " << fileName << "\n";
    text << "Map: " << mapIndex << " (" << game.getNumMaps() << " in the file), " << map.getWidth() << " x "
         << map.getHeight() << " (game coordinates), " << (map.isFlat() ? "flat" : "round") << ", "
         << analysis.tiles << " tiles\n";
    text << "Land: " << analysis.landTiles << " tiles (" << percent(analysis.landTiles, analysis.tiles) << ")\n";
    text << "Water: " << analysis.waterTiles << " tiles (" << percent(analysis.waterTiles, analysis.tiles) << ")\n";
    printTerrains(text, analysis);
    text << "Arable land (grassland and plains): " << analysis.arableTiles << " tiles ("
         << percent(analysis.arableTiles, analysis.landTiles) << " of the land)\n";
    printBodies(text, "Land", analysis.landBodies);
    printBodies(text, "Water", analysis.waterBodies);
    printLargestLandBodies(text, analysis.landBodies);
    printVerdict(text, analysis);
    return text.str();
}
