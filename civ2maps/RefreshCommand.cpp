/*
 * Implements the refresh command. Its command-table row, the options it parses and runRefresh are
 * here. runRefresh loads the game, refreshes the fertility of the chosen maps and gathers every
 * printed line in a buffer. With --bodies it then renumbers body counters, and it hands the game
 * and buffer to finishWrite. Nothing reaches out until the write is done.
 */
#include "RefreshCommand.h"

#include <sstream>
#include <vector>

#include "FertilityMask.h"
#include "MapSummary.h"
#include "LoadGame.h"
#include "OverwriteGuard.h"
#include "SelectionOptions.h"
#include "civ2gamebodies.h"
#include "civ2sav.h"

namespace {

// Only the exact lowercase words game and simple are accepted; anything else is a usage error that
// names the choices.
FertilityModel parseModel(const std::string& text)
{
    if (text == "game")
        return FertilityModel::GAME;
    if (text == "simple")
        return FertilityModel::SIMPLE;
    throw UsageError("invalid value '" + text + "' for --model (expected game or simple)");
}

// refresh --bodies: rewrites the body counters of every map refreshed and
// reports how many changed on each. A body is a whole-map fact, so every tile
// of such a map is renumbered, whichever tiles the fertility refresh chose.
// refresh changes no terrain, so each map keeps the form its counters follow.
void rewriteBodyCounters(Civ2SavedGame& game, const std::vector<FertilityEdit>& refreshed,
                         const GameTarget& target, std::ostream& report)
{
    for (const FertilityEdit& result : refreshed) {
        Civ2Map& map = *game.getMap(result.mapIndex);
        // The form is read from the counters the map already holds, so renumbering keeps the map's
        // style.
        const Civ2GameBodies::Numbering numbering = Civ2GameBodies::numberingFollowed(map);
        const long changed = Civ2GameBodies::rewriteCounters(map, numbering);
        // result.tiles is the count the fertility refresh reported for the map. Only the changed
        // count comes from the rewrite.
        report << "Map " << result.mapIndex << ": " << changed << " of " << result.tiles << " body counters "
               << target.changeWord() << " (" << numberingFormText(numbering.form()) << ")\n";
    }
}

// The command table's entry point: parsing fails before the game is loaded.
void refresh(const Arguments& args, std::ostream& out)
{
    runRefresh(parseRefreshOptions(args), out);
}

const char* const MODEL_HELP =
    "    --model game     (default) the game's own rule, what the game itself\n"
    "                     stores: grassland and plains rated 8 to 15 from the\n"
    "                     tiles around them (special resources and rivers\n"
    "                     included), every other terrain 0; 8 less near a city\n"
    "    --model simple   the library's simple model (calcFertility, then\n"
    "                     adjustFertility): every tile rated 8 to 15\n";

std::vector<OptionSpec> refreshOptionRows()
{
    std::vector<OptionSpec> rows = {
        {"--map", true, false, ""},
        {"--model", true, false, MODEL_HELP},
        DRY_RUN_OPTION,
        FORCE_OPTION,
        {"--bodies", false, false,
         "    --bodies         also rewrite every tile's body counter as the game\n"
         "                     numbers the map's bodies of land and of water, in\n"
         "                     the form its counters follow (as a generated world\n"
         "                     or as a drawn map), keeping the map's index in\n"
         "                     bits 6-7. A body is a whole-map fact: every tile\n"
         "                     of the map is renumbered, even when only some of\n"
         "                     its tiles are chosen for fertility\n"},
    };
    // The WHERE rows carry only the short help that points to set; the full text is set's.
    const std::vector<OptionSpec> where = whereOptions(false);
    rows.insert(rows.end(), where.begin(), where.end());
    return rows;
}

// Refreshes map mapIndex of the game options.target.file names: the tiles
// options choose, every tile without WHERE. Throws as chooseTiles,
// requireChosen and refreshFertility do.
FertilityEdit refreshChosen(const RefreshOptions& options, Civ2Map& map, int mapIndex)
{
    // No WHERE refreshes the whole map, with no tile list passed.
    if (options.selection.empty())
        return refreshFertility(map, mapIndex, options.model);
    const std::vector<TileSpot> tiles = chooseTiles(map, options.selection, forEachMaskedTile);
    // Throws when the selection chooses no tile on this map, so no map is refreshed with an empty
    // list.
    requireChosen(tiles, options.target.file, mapIndex, map, options.selection, forEachMaskedTile);
    return refreshFertility(map, mapIndex, options.model, &tiles);
}

} // namespace

const CommandSpec REFRESH_COMMAND{
    "refresh",
    {"FILE OUT [--map N] [--model game|simple] [--bodies]", "[--dry-run] [--force] [WHERE...]"},
    1,
    2,
    "refresh needs FILE and OUT",
    refreshOptionRows(),
    "    Recomputes the fertility of every tile of map N (default: every map),\n"
    "    lowers it near cities, and writes the result to OUT, which may be FILE\n"
    "    itself. OUT is replaced only once it is completely written; nothing\n"
    "    but fertility values (and with --bodies body counters) changes. With\n"
    "    WHERE (see set), only the tiles it chooses on each map refreshed get\n"
    "    their new value, the one a whole refresh gives them (a city still\n"
    "    lowers what lies near it); the others, such as tiles given a value by\n"
    "    set, keep what they store.\n",
    refresh,
};

RefreshOptions parseRefreshOptions(const Arguments& args)
{
    RefreshOptions options;
    options.target = parseGameTarget(args, REFRESH_COMMAND);
    options.selection = parseSelection(args);
    if (args.given("--map")) {
        // --map limits the refresh to one map; without it every map is refreshed.
        options.mapIndex = parseMapNumber(args.value("--map"));
        options.allMaps = false;
    }
    if (args.given("--model"))
        options.model = parseModel(args.value("--model"));
    options.bodies = args.given("--bodies");
    return options;
}

void runRefresh(const RefreshOptions& options, std::ostream& out)
{
    const GameTarget& target = options.target;
    Civ2SavedGame game;
    loadGame(game, target.file);
    if (!options.allMaps)
        requireMap(game, target.file, options.mapIndex);
    const int first = options.allMaps ? 0 : options.mapIndex;
    // For a game of three maps without --map, this refreshes maps 0 to 2.
    const int last = options.allMaps ? game.getNumMaps() - 1 : options.mapIndex;
    std::vector<FertilityEdit> results;
    // Every map is refreshed in memory before anything is reported or written, so a failure on a
    // later map leaves OUT untouched.
    for (int index = first; index <= last; ++index)
        results.push_back(refreshChosen(options, *game.getMap(index), index));

    // Printed only once the file is written: a failure prints nothing.
    std::ostringstream report;
    long changed = 0;
    for (const FertilityEdit& result : results) {
        // Only a dry run lists each tile that would change, and these lists come before the
        // per-map totals. For example, maps changing 3 and 5 tiles sum to 8 for the closing line.
        if (target.dryRun)
            report << changeLines(result);
        changed += result.changed;
    }
    for (const FertilityEdit& result : results)
        report << "Map " << result.mapIndex << ": " << result.changed << " of " << result.tiles << " tiles "
               << target.changeWord() << "\n";
    if (options.bodies)
        rewriteBodyCounters(game, results, target, report);
    // The report is passed on rather than printed, so it appears only once finishWrite has written
    // the game.
    finishWrite(game, target, report.str(), tileCount(changed) + " " + target.changeWord(), out);
}
