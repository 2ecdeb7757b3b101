// civ2maps set: stores one fertility value on the tiles a designer chose,
// to keep computer players from founding cities there (0) or to draw them.
#ifndef CIV2MAPS_SETCOMMAND_H
#define CIV2MAPS_SETCOMMAND_H

#include <ostream>
#include <string>

#include "CommandLine.h"
#include "GameWrite.h"
#include "SelectionOptions.h"

struct SetOptions {
    GameTarget target; // FILE, OUT, --dry-run (list the changes instead of writing), --force
    int mapIndex = 0;
    int value = 0;     // the fertility to store
    TileSelection selection;
};

// The row of the command table.
extern const CommandSpec SET_COMMAND;

// Reads set's operands and options. Throws UsageError for OUT missing
// without --dry-run, FILE and OUT of different kinds, --value missing or out
// of range, a selector's value that cannot be read, --mask-colour without
// --mask, or no selector at all.
SetOptions parseSetOptions(const Arguments& args);

// Loads options.target.file, chooses the tiles of map options.mapIndex
// (chooseTiles; none chosen fails as requireChosen), and stores
// options.value on them (setFertility); writes the game through finishWrite,
// as refresh does, so that only the fertility nibbles of the chosen tiles
// differ from the input. Prints to out
// how many tiles were chosen and changed (a dry run lists the changes
// instead of writing). Throws UsageError or std::runtime_error; nothing is
// written then.
void runSet(const SetOptions& options, std::ostream& out);

#endif
