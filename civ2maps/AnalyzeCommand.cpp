/*
 * Wires civ2maps analyze into the command table. The table's entry hands the parsed arguments to
 * analyze, which reads AnalyzeOptions and then runs the report. runAnalyze loads the file and
 * checks that the map exists before building the report, so a failure prints nothing.
 */
#include "AnalyzeCommand.h"

#include "AnalysisReport.h"
#include "LoadGame.h"

namespace {

void analyze(const Arguments& args, std::ostream& out)
{
    runAnalyze(parseAnalyzeOptions(args), out);
}

} // namespace

const CommandSpec ANALYZE_COMMAND{
    "analyze",
    {"FILE [--map N] [--sites N]"},
    1,
    1,
    "analyze needs a FILE",
    {{"--map", true, false, ""},
     {"--sites", true, false,
      "    --sites N        also list the N best city sites (tiles of fertility\n"
      "                     above 7): tile, rating (the fertility it stores)\n"
      "                     and the game's number of the body it stands on;\n"
      "                     highest rating first, equal ratings row by row\n"
      "                     from the top, then by x\n"}},
    "    Checks map N as the game's map editor does: the share of land and water,\n"
    "    the tiles of each terrain, the arable tiles (grassland and plains), the\n"
    "    bodies of land and of water as the game numbers them (62 numbers for\n"
    "    each; lakes of 8 tiles or fewer store 63 by design, bodies beyond the\n"
    "    62 share 63 and break the limit; in the form the map's counters\n"
    "    follow, as a generated world or as a drawn map, with how many of them\n"
    "    are stale), the city sites on the largest land bodies, and a verdict\n"
    "    naming every limit the map breaks.\n"
    "    Broken limits are reported, not failed: the exit status stays 0.\n",
    analyze,
};

AnalyzeOptions parseAnalyzeOptions(const Arguments& args)
{
    AnalyzeOptions options;
    options.file = args.operands[0];
    options.mapIndex = mapNumberOf(args);
    // Without --sites, options.sites stays 0 and no sites are listed; a value that is given must
    // lie from 1 to MAX_LISTED_SITES.
    if (args.given("--sites"))
        options.sites = parseNumber("--sites", args.value("--sites"), 1, MAX_LISTED_SITES);
    return options;
}

void runAnalyze(const AnalyzeOptions& options, std::ostream& out)
{
    Civ2SavedGame game;
    loadGame(game, options.file);
    // The map is checked before analysisReport runs, and the report's whole text is then written
    // to out in a single insertion.
    requireMap(game, options.file, options.mapIndex);
    out << analysisReport(options.file, game, options.mapIndex, options.sites);
}
