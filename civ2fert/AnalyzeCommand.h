// civ2fert analyze: a map checked as the game's map editor checks it, with
// a one-line verdict naming every limit it breaks.
#ifndef CIV2FERT_ANALYZECOMMAND_H
#define CIV2FERT_ANALYZECOMMAND_H

#include <ostream>
#include <string>

#include "CommandLine.h"
#include "civ2sav.h"

// How many of the largest land bodies are listed with their city sites.
const int LISTED_LAND_BODIES = 10;

struct AnalyzeOptions {
    std::string file; // the file to read
    int mapIndex = 0;
};

// The row of the command table.
extern const CommandSpec ANALYZE_COMMAND;

// Reads analyze's operand FILE and --map. Throws UsageError for a bad --map.
AnalyzeOptions parseAnalyzeOptions(const Arguments& args);

// Loads options.file and prints analysisReport of the map to out. Broken
// limits are findings, not failures: only a file that cannot be read or
// lacks the map fails, as loadGame and requireMap do; nothing is printed then.
void runAnalyze(const AnalyzeOptions& options, std::ostream& out);

// The analysis of map mapIndex of a loaded game read from fileName. A broken
// limit is reported in the text, never thrown. Throws the library's
// std::runtime_error (a map not in the file: "Cannot get map, ...").
std::string analysisReport(const std::string& fileName, Civ2SavedGame& game, int mapIndex);

#endif
