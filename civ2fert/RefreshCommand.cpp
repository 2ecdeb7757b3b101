/*
 * Provides the refresh command. Its arguments become a RefreshOptions, and runRefresh loads the
 * file, checks the chosen map, refreshes fertility and optionally rewrites body counters. It then
 * writes OUT and only afterwards prints the counts. REFRESH_COMMAND ties the command's name,
 * operands, options and help text to refresh.
 */
#include "RefreshCommand.h"

#include <sstream>
#include <vector>

#include "LoadGame.h"
#include "WriteFile.h"
#include "civ2gamebodies.h"
#include "civ2sav.h"

namespace {

// The match is exact and case-sensitive: anything else, including an empty value, is a UsageError
// that names it.
FertilityModel parseModel(const std::string& text)
{
    if (text == "game")
        return FertilityModel::GAME;
    if (text == "simple")
        return FertilityModel::SIMPLE;
    throw UsageError("invalid value '" + text + "' for --model (expected game or simple)");
}

// refresh --bodies: rewrites the body counters of every map refreshed and
// prints how many changed on each. A body is a whole-map fact, so every tile
// of such a map is renumbered, whichever tiles the fertility refresh chose.
void rewriteBodyCounters(Civ2SavedGame& game, const std::vector<MapRefresh>& refreshed, std::ostream& report)
{
    // result.tiles, the map's tile count from the fertility refresh, is the total each report line
    // gives.
    for (const MapRefresh& result : refreshed) {
        const long changed = Civ2GameBodies::rewriteCounters(*game.getMap(result.mapIndex));
        report << "Map " << result.mapIndex << ": " << changed << " of " << result.tiles
               << " body counters changed\n";
    }
}

void refresh(const Arguments& args, std::ostream& out)
{
    runRefresh(parseRefreshOptions(args), out);
}

} // namespace

const CommandSpec REFRESH_COMMAND{
    "refresh",
    {"FILE OUT [--map N] [--model game|simple] [--bodies]"},
    2,
    2,
    "refresh needs FILE and OUT",
    {
        {"--map", true, false, ""},
        {"--model", true, false,
         "    --model game     (default) the game's own rule, what the game itself\n"
         "                     stores: grassland and plains rated 8 to 15 from the\n"
         "                     tiles around them (special resources and rivers\n"
         "                     included), every other terrain 0; 8 less near a city\n"
         "    --model simple   the library's simple model (calcFertility, then\n"
         "                     adjustFertility): every tile rated 8 to 15\n"},
        {"--bodies", false, false,
         "    --bodies         also rewrite every tile's body counter as the game\n"
         "                     numbers the map's bodies of land and of water,\n"
         "                     keeping the map's index in bits 6-7. A body is a\n"
         "                     whole-map fact: every tile of the map is\n"
         "                     renumbered, even when only some of its tiles are\n"
         "                     chosen for fertility\n"},
    },
    "    Recomputes the fertility of every tile of map N (default: every map),\n"
    "    lowers it near cities, and writes the result to OUT, which may be FILE\n"
    "    itself. OUT is replaced only once it is completely written; nothing\n"
    "    but fertility values (and with --bodies body counters) changes.\n",
    refresh,
};

// For example, "refresh a.sav b.sav --map 1 --model simple" gives file a.sav, out b.sav, map 1
// alone, the simple model and no body counters. Without --map, allMaps keeps its default.
RefreshOptions parseRefreshOptions(const Arguments& args)
{
    RefreshOptions options;
    options.file = args.operands[0];
    options.out = args.operands[1];
    if (args.given("--map")) {
        options.mapIndex = parseMapNumber(args.value("--map"));
        options.allMaps = false;
    }
    if (args.given("--model"))
        options.model = parseModel(args.value("--model"));
    options.bodies = args.given("--bodies");
    // This check runs last, after every option value is parsed, so a bad option value is reported
    // first.
    requireSameKind(options.file, options.out);
    return options;
}

void runRefresh(const RefreshOptions& options, std::ostream& out)
{
    Civ2SavedGame game;
    loadGame(game, options.file);
    // Only a single chosen map is checked here, so a missing index is reported with the file's
    // name and its range of maps rather than the library's message.
    if (!options.allMaps)
        requireMap(game, options.file, options.mapIndex);
    // Everything up to writeGame changes only the game in memory: a throw from any map, or from
    // the body rewrite, leaves OUT untouched and prints nothing.
    const std::vector<MapRefresh> results = refreshFertility(game, options.allMaps, options.mapIndex, options.model);
    // Printed only once the file is written: a failure prints nothing.
    std::ostringstream bodiesReport;
    if (options.bodies)
        rewriteBodyCounters(game, results, bodiesReport);
    writeGame(game, options.out);

    // For example, maps changing 12 and 3 tiles print two lines, then the body report if any, then
    // "15 tiles changed; wrote OUT".
    long changed = 0;
    for (const MapRefresh& result : results) {
        out << "Map " << result.mapIndex << ": " << result.changed << " of " << result.tiles << " tiles changed\n";
        changed += result.changed;
    }
    out << bodiesReport.str();
    out << changed << " tiles changed; wrote " << options.out << "\n";
}
