#include "SetCommand.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "FertilityMask.h"
#include "LoadGame.h"
#include "OverwriteGuard.h"
#include "TileNames.h"
#include "WriteFile.h"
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
        {"--dry-run", false, false,
         "    --dry-run        list the tiles that would change and write nothing (OUT\n"
         "                     may then be left out)\n"},
        FORCE_OPTION,
    };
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
    options.dryRun = args.given("--dry-run");
    options.force = args.given(FORCE_OPTION.name);
    if (!options.dryRun && args.operands.size() < 2)
        throw UsageError(SET_COMMAND.missingOperands);
    options.file = args.operands[0];
    if (args.operands.size() > 1) {
        options.out = args.operands[1];
        requireSameKind(options.file, options.out);
    }
    options.mapIndex = mapNumberOf(args);
    if (!args.given("--value"))
        throw UsageError("set needs --value V");
    options.value = parseNumber("--value", args.value("--value"), 0, Civ2Map::MAX_FERTILITY);
    options.selection = parseSelection(args);
    if (options.selection.empty())
        throw UsageError("set needs at least one of --tile, --area, --terrain, --mask");
    return options;
}

void runSet(const SetOptions& options, std::ostream& out)
{
    Civ2SavedGame game;
    loadGame(game, options.file);
    requireMap(game, options.file, options.mapIndex);
    Civ2Map& map = *game.getMap(options.mapIndex);
    const std::vector<TileSpot> tiles = chooseTiles(map, options.selection, forEachMaskedTile);
    requireChosen(tiles, options.file, options.mapIndex, map, options.selection, forEachMaskedTile);

    long changed = 0;
    for (const TileSpot& tile : tiles) {
        const int before = map.getFertility(tile.x, tile.y);
        if (before == options.value)
            continue;
        ++changed;
        if (options.dryRun)
            out << changeLine(options.mapIndex, tile.x, tile.y, before, options.value);
        else
            map.setFertility(tile.x, tile.y, static_cast<unsigned char>(options.value));
    }

    if (!options.dryRun) {
        requireGameTarget(options.out, options.file, options.force);
        writeGame(game, options.out);
    }
    out << "Map " << options.mapIndex << ": " << tileCount(static_cast<long>(tiles.size())) << " chosen\n";
    if (options.dryRun) {
        out << tileCount(changed) << " would change; nothing written\n";
        return;
    }
    out << tileCount(changed) << " changed; wrote " << options.out << "\n";
}
