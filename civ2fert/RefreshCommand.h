// civ2fert refresh: recomputes the stored fertility of one map or of every
// map and writes the game to another file (or over the one read).
#ifndef CIV2FERT_REFRESHCOMMAND_H
#define CIV2FERT_REFRESHCOMMAND_H

#include <ostream>
#include <string>

#include "CommandLine.h"
#include "FertilityRefresh.h"

struct RefreshOptions {
    std::string file;  // the file to read
    std::string out;   // the file to write; may be file itself
    bool allMaps = true; // without --map
    int mapIndex = 0;
    FertilityModel model = FertilityModel::GAME;
    bool bodies = false; // --bodies: also rewrite the body counters of the maps refreshed
};

// The row of the command table.
extern const CommandSpec REFRESH_COMMAND;

// Reads refresh's operands and options. Throws UsageError for a bad --map or
// --model, or FILE and OUT of different kinds (see requireSameKind).
RefreshOptions parseRefreshOptions(const Arguments& args);

// Loads options.file, refreshes the chosen maps (refreshFertility), writes
// the game to options.out through writeGame, then prints to out how many
// tiles changed on each map. With options.bodies it also rewrites the body
// counters of those maps (Civ2GameBodies::rewriteCounters) before writing,
// and prints how many changed on each. Throws std::runtime_error when the file cannot
// be read, a map is missing or has no terrain rules, or OUT cannot be
// written; nothing is printed and OUT is left as it was then.
void runRefresh(const RefreshOptions& options, std::ostream& out);

#endif
