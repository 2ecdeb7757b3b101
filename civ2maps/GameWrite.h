// The last step of every civ2maps command that writes a game (set, refresh,
// paint, copy, maps, resize, starts, seed, make): FILE and OUT with
// --dry-run and --force read from the command line, OUT checked
// (requireGameTarget), the game written (writeGame), and the closing line
// printed only once OUT holds the game, so that a failure prints no "wrote".
#ifndef CIV2MAPS_GAMEWRITE_H
#define CIV2MAPS_GAMEWRITE_H

#include <ostream>
#include <string>

#include "CommandLine.h"
#include "civ2sav.h"

// Where a command's game goes.
struct GameTarget {
    std::string file;    // the game read, "" for a game made (make)
    std::string out;     // the file to write; "" only on a dry run without OUT
    bool dryRun = false; // --dry-run: report what would change, write nothing
    bool force = false;  // --force: OUT may be another game (requireGameTarget)

    // "would change" on a dry run, else "changed", as reports say it.
    const char* changeWord() const { return dryRun ? "would change" : "changed"; }
};

// The --dry-run option of set and refresh, with its help.
extern const OptionSpec DRY_RUN_OPTION;

// Reads FILE (the first operand), OUT (the second, if any), --dry-run and
// --force of a command that takes them. Throws UsageError
// command.missingOperands when OUT is missing without --dry-run, or as
// requireSameKind does when FILE and OUT are of different kinds.
GameTarget parseGameTarget(const Arguments& args, const CommandSpec& command);

// FILE file and OUT out of a command that takes --force but no --dry-run.
// Throws as requireSameKind does when they are of different kinds.
GameTarget gameTarget(const Arguments& args, const std::string& file, const std::string& out);

// Unless target.dryRun, writes game to target.out (requireGameTarget, then
// writeGame), and then prints report and the closing line to out: lead +
// "; wrote OUT" (or, lead "", "Wrote OUT"); on a dry run lead +
// "; nothing written" (or "Dry run: nothing written"). Throws
// OverwriteRefusal or writeGame's failures, printing nothing; out keeps its
// old bytes then.
void finishWrite(Civ2SavedGame& game, const GameTarget& target, const std::string& report, const std::string& lead,
                 std::ostream& out);

#endif
