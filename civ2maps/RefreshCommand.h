// civ2maps refresh: recomputes the stored fertility of one map or of every
// map and writes the game to another file (or over the one read).
#ifndef CIV2MAPS_REFRESHCOMMAND_H
#define CIV2MAPS_REFRESHCOMMAND_H

#include <ostream>
#include <string>

#include "CommandLine.h"
#include "GameWrite.h"
#include "FertilityEdits.h"
#include "SelectionOptions.h"

struct RefreshOptions {
    GameTarget target;   // FILE, OUT (may be FILE itself), --dry-run (list the changes instead of writing), --force
    bool allMaps = true; // without --map
    int mapIndex = 0;
    FertilityModel model = FertilityModel::GAME;
    bool bodies = false;     // --bodies: also rewrite the body counters of the maps refreshed
    TileSelection selection; // empty: every tile
};

// The row of the command table.
extern const CommandSpec REFRESH_COMMAND;

// Reads refresh's operands and options. Throws UsageError for OUT missing
// without --dry-run, a bad --map, --model or WHERE option (parseSelection),
// or FILE and OUT of different kinds (see requireSameKind).
RefreshOptions parseRefreshOptions(const Arguments& args);

// Loads options.target.file and refreshes the chosen maps
// (refreshFertility), on each only the tiles options.selection chooses
// (every tile when it is empty); then writes the game through finishWrite. Prints to out how many tiles changed on
// each map; a dry run first lists each tile that would change. With
// options.bodies it also rewrites the body counters of those maps in the
// form each map's counters follow (Civ2GameBodies::numberingFollowed) and
// prints how many changed on each, and the form. Throws
// UsageError for a WHERE off a map, OverwriteRefusal for an OUT that is not
// a game, std::runtime_error when the file cannot be read, a map is missing
// or has no terrain rules, WHERE chooses no tile of a map (requireChosen) or
// OUT cannot be written; nothing is printed and OUT is left as it was then.
void runRefresh(const RefreshOptions& options, std::ostream& out);

#endif
