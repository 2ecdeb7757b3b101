#include "RefreshCommand.h"

#include <sstream>
#include <vector>

#include "FertilityMask.h"
#include "MapSummary.h"
#include "LoadGame.h"
#include "OverwriteGuard.h"
#include "SelectionOptions.h"
#include "WriteFile.h"
#include "civ2gamebodies.h"
#include "civ2sav.h"

namespace {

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
void rewriteBodyCounters(Civ2SavedGame& game, const std::vector<MapRefresh>& refreshed, bool dryRun,
                         std::ostream& report)
{
    for (const MapRefresh& result : refreshed) {
        Civ2Map& map = *game.getMap(result.mapIndex);
        const Civ2GameBodies::Numbering numbering = Civ2GameBodies::numberingFollowed(map);
        const long changed = Civ2GameBodies::rewriteCounters(map, numbering);
        report << "Map " << result.mapIndex << ": " << changed << " of " << result.tiles << " body counters "
               << (dryRun ? "would change" : "changed") << " (" << numberingFormText(numbering.form()) << ")\n";
    }
}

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
        {"--dry-run", false, false,
         "    --dry-run        list the tiles that would change and write nothing (OUT\n"
         "                     may then be left out)\n"},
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
    const std::vector<OptionSpec> where = whereOptions(false);
    rows.insert(rows.end(), where.begin(), where.end());
    return rows;
}

// The tiles of map that options choose: every tile without WHERE. Throws
// as chooseTiles and requireChosen do.
TileChooser chooserFor(const RefreshOptions& options, const Civ2Map& map, int mapIndex)
{
    if (options.selection.empty())
        return TileChooser();
    const std::vector<TileSpot> tiles = chooseTiles(map, options.selection, forEachMaskedTile);
    requireChosen(tiles, options.file, mapIndex, map, options.selection, forEachMaskedTile);
    return tilesChosenOn(map, tiles);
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
    options.dryRun = args.given("--dry-run");
    options.force = args.given(FORCE_OPTION.name);
    if (!options.dryRun && args.operands.size() < 2)
        throw UsageError(REFRESH_COMMAND.missingOperands);
    options.file = args.operands[0];
    if (args.operands.size() > 1)
        options.out = args.operands[1];
    options.selection = parseSelection(args);
    if (args.given("--map")) {
        options.mapIndex = parseMapNumber(args.value("--map"));
        options.allMaps = false;
    }
    if (args.given("--model"))
        options.model = parseModel(args.value("--model"));
    options.bodies = args.given("--bodies");
    if (!options.out.empty())
        requireSameKind(options.file, options.out);
    return options;
}

void runRefresh(const RefreshOptions& options, std::ostream& out)
{
    Civ2SavedGame game;
    loadGame(game, options.file);
    if (!options.allMaps)
        requireMap(game, options.file, options.mapIndex);
    const int first = options.allMaps ? 0 : options.mapIndex;
    const int last = options.allMaps ? game.getNumMaps() - 1 : options.mapIndex;
    std::vector<MapRefresh> results;
    for (int index = first; index <= last; ++index) {
        Civ2Map& map = *game.getMap(index);
        results.push_back(refreshMap(map, index, options.model, chooserFor(options, map, index)));
    }

    // Printed only once the file is written: a failure prints nothing.
    std::ostringstream bodiesReport;
    if (options.bodies)
        rewriteBodyCounters(game, results, options.dryRun, bodiesReport);

    long changed = 0;
    for (const MapRefresh& result : results) {
        if (options.dryRun)
            for (const TileChange& change : result.changes)
                out << changeLine(result.mapIndex, change.x, change.y, change.before, change.after);
        changed += result.changed;
    }
    if (!options.dryRun) {
        requireGameTarget(options.out, options.file, options.force);
        writeGame(game, options.out);
    }
    for (const MapRefresh& result : results)
        out << "Map " << result.mapIndex << ": " << result.changed << " of " << result.tiles << " tiles "
            << (options.dryRun ? "would change" : "changed") << "\n";
    out << bodiesReport.str();
    if (options.dryRun)
        out << tileCount(changed) << " would change; nothing written\n";
    else
        out << tileCount(changed) << " changed; wrote " << options.out << "\n";
}
