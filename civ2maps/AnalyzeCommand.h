// civ2maps analyze: a map checked as the game's map editor checks it, with
// a one-line verdict naming every limit it breaks.
#ifndef CIV2MAPS_ANALYZECOMMAND_H
#define CIV2MAPS_ANALYZECOMMAND_H

#include <ostream>
#include <string>

#include "CommandLine.h"
#include "AnalysisReport.h"

struct AnalyzeOptions {
    std::string file; // the file to read
    int mapIndex = 0;
    int sites = 0; // --sites: how many of the best city sites to list; 0 lists none
};

// The row of the command table.
extern const CommandSpec ANALYZE_COMMAND;

// Reads analyze's operand FILE, --map and --sites. Throws UsageError for a
// bad --map, or a --sites that is not a number from 1 to MAX_LISTED_SITES.
AnalyzeOptions parseAnalyzeOptions(const Arguments& args);

// Loads options.file and prints analysisReport of the map to out. Broken
// limits are findings, not failures: only a file that cannot be read or
// lacks the map fails, as loadGame and requireMap do; nothing is printed then.
void runAnalyze(const AnalyzeOptions& options, std::ostream& out);

#endif
