// civ2maps paint: changes the terrain, rivers, special resources and
// improvements of the tiles a designer chose, keeping the fertility and body
// counters the game derives from them as the game would store them.
#ifndef CIV2MAPS_PAINTCOMMAND_H
#define CIV2MAPS_PAINTCOMMAND_H

#include <ostream>
#include <string>

#include "CommandLine.h"
#include "GameWrite.h"
#include "Paint.h"
#include "SelectionOptions.h"

struct PaintOptions {
    GameTarget target; // FILE, OUT, --dry-run (report what would change and write nothing), --force
    int mapIndex = 0;
    PaintChange change;
    TileSelection selection;
};

// The row of the command table.
extern const CommandSpec PAINT_COMMAND;

// Reads paint's operands and options. Throws UsageError for OUT missing
// without --dry-run, FILE and OUT of different kinds, no change or no
// selector given, a terrain, on/off, shown/hidden or improvement name that
// cannot be read, an improvement both added and removed, or a selector's
// value that cannot be read.
PaintOptions parsePaintOptions(const Arguments& args);

// Loads options.target.file, chooses the tiles of map options.mapIndex
// (chooseTiles; none chosen fails as requireChosen), paints them (paint)
// and writes the game through finishWrite, as set does. Prints to out how many tiles were chosen
// and painted, re-rated and renumbered, and each tile's improvements removed.
// Throws UsageError (also for a ToT terrain code on a game that is not ToT)
// or std::runtime_error; nothing is written then.
void runPaint(const PaintOptions& options, std::ostream& out);

#endif
