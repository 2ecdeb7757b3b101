/*
 * The paint command changes the tiles that a selection chooses on one map: their terrain, river,
 * no-resource flag and improvements. parsePaintOptions reads, in order, the write target, the map
 * number, the PaintChange and the selection, and refuses an empty change or an empty selection as
 * a usage error. runPaint loads FILE, checks the map and the terrain code against that game, and
 * chooses tiles through forEachMaskedTile. It calls requireChosen on them, then paint, and writes
 * the result through finishWrite with the report that printResult builds. The option table joins
 * paint's own rows to the shared where and shape rows.
 */
#include "PaintCommand.h"

#include <sstream>
#include <vector>

#include "FertilityMask.h"
#include "LoadGame.h"
#include "OverwriteGuard.h"
#include "TileNames.h"
#include "civ2sav.h"

namespace {

// All parsing finishes before runPaint reads any file, so usage errors come before any load.
void paintCommand(const Arguments& args, std::ostream& out)
{
    runPaint(parsePaintOptions(args), out);
}

// Used when parseChange finds no change that touches tiles.
const char* const CHANGES_NEEDED = "paint needs at least one of --to, --river, --resource, --add, --remove";
// Printed in the unknown-improvement message; it matches the list in --add's help.
const char* const PAINTED_NAMES = "irrigation, mining, road, railroad, fortress, pollution";

// --map has empty help because the usage and help text describe it. The where and shape rows come
// after paint's own rows, in that order.
std::vector<OptionSpec> paintOptionRows()
{
    std::vector<OptionSpec> rows = {
        {"--map", true, false, ""},
        {"--to", true, false,
         "    --to T           the terrain T: a name as for --terrain, or a code 0 to\n"
         "                     10 (11 to 15 on a ToT game); rivers and the\n"
         "                     no-resource flag stay\n"},
        {"--river", true, false, "    --river on|off   a river on the tiles, or none\n"},
        {"--resource", true, false,
         "    --resource shown|hidden\n"
         "                     clears or sets the no-resource flag, which hides a\n"
         "                     special resource\n"},
        {"--add", true, true,
         "    --add I,...      adds improvements: irrigation, mining, road, railroad,\n"
         "                     fortress, pollution\n"},
        {"--remove", true, true, "    --remove I,...   removes them\n"},
        {"--keep-fertility", false, false,
         "    --keep-fertility store no new fertility (by default every tile whose\n"
         "                     game rating the paint reaches stores it, as refresh)\n"},
        {"--keep-bodies", false, false,
         "    --keep-bodies    keep the body counters (by default renumbered as the\n"
         "                     game numbers the map when land turns to water or back)\n"},
        FORCE_OPTION,
        {DRY_RUN_OPTION.name, false, false,
         "    --dry-run        say what would change and write nothing (OUT may then\n"
         "                     be left out)\n"},
    };
    for (const std::vector<OptionSpec>& more : {whereOptions(false), shapeOptions()})
        rows.insert(rows.end(), more.begin(), more.end());
    return rows;
}

// One of two words for a flag: first sets it, second clears it.
bool parseSwitch(const std::string& option, const std::string& text, const char* first, const char* second)
{
    // Matches exactly and with case. For --river, "on" gives true; for --resource, "hidden" gives
    // true, which sets resourceHidden.
    if (text == first)
        return true;
    if (text == second)
        return false;
    throw UsageError("invalid value '" + text + "' for " + option + " (expected " + first + " or " + second + ")");
}

// Text made only of digits is a code from 0 to LAST_TOT_TERRAIN_CODE; anything else, "-1"
// included, is read as a terrain name. Whether the code suits this game is checked in runPaint by
// terrainRefusal.
int parseTerrainCode(const std::string& text)
{
    if (!text.empty() && text.find_first_not_of("0123456789") == std::string::npos)
        return parseNumber("--to", text, 0, LAST_TOT_TERRAIN_CODE);
    return parseTerrain("--to", text);
}

// The improvements named in every value of option, comma-separated.
unsigned char parseImprovements(const Arguments& args, const std::string& option)
{
    // Every value of the option is ORed into one mask, so repeated options combine and a name
    // given twice costs nothing.
    unsigned char bits = 0;
    for (const std::string& text : args.all(option)) {
        std::size_t start = 0;
        while (true) {
            const std::size_t comma = text.find(',', start);
            // Takes the piece up to the next comma or the end: "road,mining" gives "road", then
            // "mining".
            const std::string name = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            const unsigned char bit = improvementMask(name);
            // Only names inside PAINTED_IMPROVEMENTS are taken. A name improvementMask knows but
            // outside that set is refused as well.
            if ((bit & PAINTED_IMPROVEMENTS) == 0)
                throw UsageError("unknown improvement '" + name + "' for " + option + " (expected " + PAINTED_NAMES +
                                 ")");
            bits |= bit;
            if (comma == std::string::npos)
                break;
            start = comma + 1;
        }
    }
    return bits;
}

// terrain, river and resourceHidden are set only when their option is given. add and remove are 0
// when their option is absent.
PaintChange parseChange(const Arguments& args)
{
    PaintChange change;
    if (args.given("--to"))
        change.terrain = parseTerrainCode(args.value("--to"));
    if (args.given("--river"))
        change.river = parseSwitch("--river", args.value("--river"), "on", "off");
    if (args.given("--resource"))
        change.resourceHidden = parseSwitch("--resource", args.value("--resource"), "hidden", "shown");
    change.add = parseImprovements(args, "--add");
    change.remove = parseImprovements(args, "--remove");
    // An improvement in both masks is refused and named. --add road with --remove road,mining
    // names road.
    if ((change.add & change.remove) != 0)
        throw UsageError("--add and --remove name the same improvement: " +
                         improvementNames(static_cast<unsigned char>(change.add & change.remove)));
    change.keepFertility = args.given("--keep-fertility");
    change.keepBodies = args.given("--keep-bodies");
    // Refused when changesTiles reports nothing to change, whatever the keep flags say.
    if (!change.changesTiles())
        throw UsageError(CHANGES_NEEDED);
    return change;
}

// Each keep flag swaps its count line for a fixed line saying that part was kept. The removals
// come last, one line per tile.
void printResult(const PaintResult& result, const PaintOptions& options, std::ostream& out)
{
    out << "Map " << options.mapIndex << ": " << tileCount(result.chosen) << " chosen, " << result.painted
        << " painted\n";
    if (options.change.keepFertility)
        out << "Fertility kept as it was\n";
    else
        out << tileCount(result.reRated) << " re-rated\n";
    if (options.change.keepBodies)
        out << "Body counters kept as they were\n";
    else
        out << result.bodiesRenumbered << " body counters renumbered\n";
    out << tileCount(static_cast<long>(result.removed.size())) << " lost improvements their terrain cannot hold\n";
    for (const RemovedImprovements& removal : result.removed)
        out << "Tile " << tileName(removal.x, removal.y) << ": removed " << improvementNames(removal.removed)
            << "\n";
}

} // namespace

// Taking one or two operands lets OUT be left out, which the --dry-run help allows.
const CommandSpec PAINT_COMMAND{
    "paint",
    {"FILE OUT [--to T] [--river on|off] [--resource shown|hidden]",
     "[--add I,...] [--remove I,...] [--keep-fertility] [--keep-bodies]", "[--map N] [--dry-run] [--force] WHERE..."},
    1,
    2,
    "paint needs FILE and OUT",
    paintOptionRows(),
    "    Paints the tiles of map N (default 0) that WHERE chooses (see set, and\n"
    "    --line and --fill below) with a terrain, a river, a special resource\n"
    "    shown or hidden and improvements added or removed (at least one), and\n"
    "    writes the result to OUT, which may be FILE itself. --terrain T with\n"
    "    --to substitutes one terrain for another. Improvements the new terrain\n"
    "    cannot hold (a mine or irrigation where its rules allow none, any on\n"
    "    ocean) are removed and listed.\n",
    paintCommand,
};

// The order of these steps decides which usage error is reported first when several apply.
PaintOptions parsePaintOptions(const Arguments& args)
{
    PaintOptions options;
    options.target = parseGameTarget(args, PAINT_COMMAND);
    options.mapIndex = mapNumberOf(args);
    options.change = parseChange(args);
    options.selection = parseSelection(args);
    // A change with no tile selection is refused here, before any file is read.
    if (options.selection.empty())
        throw UsageError("paint needs at least one of --tile, --area, --terrain, --mask, --line, --fill");
    return options;
}

void runPaint(const PaintOptions& options, std::ostream& out)
{
    const std::string& file = options.target.file;
    Civ2SavedGame game;
    loadGame(game, file);
    requireMap(game, file, options.mapIndex);
    // Checked only when --to was given, and before any tile is chosen, so a refused terrain costs
    // no selection work.
    if (options.change.terrain) {
        const std::string refusal = terrainRefusal(game, *options.change.terrain, file);
        if (!refusal.empty())
            throw UsageError(refusal);
    }
    Civ2Map& map = *game.getMap(options.mapIndex);
    // The same mask walker goes to chooseTiles and requireChosen, so the check sees the same
    // selection that chose the tiles.
    const std::vector<TileSpot> tiles = chooseTiles(map, options.selection, forEachMaskedTile);
    requireChosen(tiles, file, options.mapIndex, map, options.selection, forEachMaskedTile);
    const PaintResult result = paint(game, options.mapIndex, tiles, options.change);

    std::ostringstream report;
    printResult(result, options, report);
    // The report is built whole in a string stream and handed over with an empty done message;
    // maps does the reverse.
    finishWrite(game, options.target, report.str(), "", out);
}
