/*
 * Implements the seed command: stores resource seed N in the game. It reports, for each map, how
 * many special resources that seed places, then writes through finishWrite.
 */
#include <ostream>
#include <sstream>

#include "GameWrite.h"
#include "LoadGame.h"
#include "MapCommands.h"
#include "OverwriteGuard.h"
#include "ResourceSeed.h"

namespace {

void seed(const Arguments& args, std::ostream& out)
{
    const GameTarget target = gameTarget(args, args.operands[0], args.operands[1]);
    // N must lie between 0 and ResourceSeed::MAX_SEED, so the cast to unsigned short below cannot
    // wrap.
    const int value = parseNumber("N", args.operands[2], 0, ResourceSeed::MAX_SEED);

    Civ2SavedGame game;
    loadGame(game, target.file);
    ResourceSeed::storeSeed(game, static_cast<unsigned short>(value));
    std::ostringstream report;
    for (int index = 0; index < game.getNumMaps(); ++index)
        report << "Map " << index << ": "
               << ResourceSeed::resourceTiles(*game.getMap(index), static_cast<unsigned short>(value)).size()
               << " special resources\n";
    finishWrite(game, target, report.str(), "Stored seed " + std::to_string(value), out);
}

} // namespace

const CommandSpec SEED_COMMAND{
    "seed",
    {"FILE OUT N [--force]"},
    3,
    3,
    "seed needs FILE, OUT and N",
    {FORCE_OPTION},
    "    Stores the resource seed N (0 to 65535), which places the special\n"
    "    resources, in the header and as each ToT map's own seed, and writes\n"
    "    the result to OUT; nothing else changes. show --marks --seed N shows\n"
    "    where the resources of a seed lie before storing it.\n",
    seed,
};
