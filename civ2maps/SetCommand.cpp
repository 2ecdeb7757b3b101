/*
 * The set command: parseSetOptions turns FILE, OUT, --map, --value and the WHERE selectors into a
 * SetOptions, and runSet loads the game, picks the selected tiles of one map, stores the value on
 * them and hands the game and a report to finishWrite. SET_COMMAND binds the usage text, the
 * option rows and the handler that runs those two steps in order.
 */
#include "SetCommand.h"

#include <string>
#include <vector>

#include "FertilityEdits.h"
#include "FertilityMask.h"
#include "LoadGame.h"
#include "OverwriteGuard.h"
#include "TileNames.h"
#include "civ2sav.h"

namespace {

void set(const Arguments& args, std::ostream& out)
{
    runSet(parseSetOptions(args), out);
}

std::vector<OptionSpec> setOptionRows()
{
    std::vector<OptionSpec> rows = {
        {"--map", true, false, ""},
        {"--value", true, false, "    --value V        the fertility to store, 0 to 15\n"},
        DRY_RUN_OPTION,
        FORCE_OPTION,
    };
    // whereOptions(true) makes set's --help print the full WHERE explanation, which other
    // commands' help points to.
    const std::vector<OptionSpec> where = whereOptions(true);
    rows.insert(rows.end(), where.begin(), where.end());
    return rows;
}

} // namespace

const CommandSpec SET_COMMAND{
    "set",
    {"FILE OUT --value V [--map N] [--dry-run] [--force] WHERE..."},
    1,
    2,
    "set needs FILE and OUT",
    setOptionRows(),
    "    Stores the fertility V on the tiles of map N (default 0) that WHERE\n"
    "    chooses and writes the result to OUT, which may be FILE itself; 0 keeps\n"
    "    computer players from founding cities there. A later refresh rates\n"
    "    those tiles anew unless it is given a WHERE that leaves them out.\n",
    set,
};

SetOptions parseSetOptions(const Arguments& args)
{
    SetOptions options;
    options.target = parseGameTarget(args, SET_COMMAND);
    options.mapIndex = mapNumberOf(args);
    // --value has no default, so its absence is refused before any selector is read.
    if (!args.given("--value"))
        throw UsageError("set needs --value V");
    // The value must lie from 0 to Civ2Map::MAX_FERTILITY; anything outside that range is a
    // UsageError naming --value.
    options.value = parseNumber("--value", args.value("--value"), 0, Civ2Map::MAX_FERTILITY);
    options.selection = parseSelection(args);
    // An empty selection means no WHERE option was given, and set refuses to touch tiles it was
    // not told about.
    if (options.selection.empty())
        throw UsageError("set needs at least one of --tile, --area, --terrain, --mask");
    return options;
}

void runSet(const SetOptions& options, std::ostream& out)
{
    const GameTarget& target = options.target;
    Civ2SavedGame game;
    loadGame(game, target.file);
    requireMap(game, target.file, options.mapIndex);
    Civ2Map& map = *game.getMap(options.mapIndex);
    const std::vector<TileSpot> tiles = chooseTiles(map, options.selection, forEachMaskedTile);
    // Stops with an error when the selection matches no tile, before anything is edited or
    // written.
    requireChosen(tiles, target.file, options.mapIndex, map, options.selection, forEachMaskedTile);
    const FertilityEdit edit = setFertility(map, options.mapIndex, tiles, options.value);

    // A dry run puts the individual change lines before the count; e.g. map 2 gives a line
    // starting "Map 2: " followed by the chosen count.
    const std::string report = (target.dryRun ? changeLines(edit) : "") + "Map " + std::to_string(options.mapIndex) +
                               ": " + tileCount(edit.chosen) + " chosen\n";
    // The changed count, paired with the target's word for a change, goes to finishWrite along
    // with the report.
    finishWrite(game, target, report, tileCount(edit.changed) + " " + target.changeWord(), out);
}
