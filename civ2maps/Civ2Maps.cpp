#include "Civ2Maps.h"

#include <exception>
#include <sstream>

#include "AnalyzeCommand.h"
#include "MapCommands.h"
#include "MakeCommand.h"
#include "Interruption.h"
#include "OverwriteGuard.h"
#include "PaintCommand.h"
#include "RefreshCommand.h"
#include "SetCommand.h"
#include "ShowCommand.h"
#include "TileCommand.h"
#include "civ2editions.h"

namespace {

const char* const HELP_INTRODUCTION =
    "civ2maps shows, refreshes and sets the fertility values of a Civ2 map: the\n"
    "value from 0 to 15 that each tile stores and that computer players use to\n"
    "choose city sites (they settle only on tiles above 7). It also draws a\n"
    "map's terrain, shows what one tile holds, and checks a map's land and\n"
    "water.\n"
    "\n";

// The help's lines are at most this wide.
const std::size_t HELP_WIDTH = 76;

// text broken into lines of at most HELP_WIDTH between words, none ending
// in a word of one letter, each line closed by a newline.
std::string wrapped(const std::string& text)
{
    std::istringstream words(text);
    std::string lines;
    std::string line;
    std::string word;
    while (words >> word) {
        const bool full = !line.empty() && line.size() + 1 + word.size() > HELP_WIDTH;
        if (full && line.size() > 2 && line[line.size() - 2] == ' ') {
            // Carry a one-letter word over to the next line.
            lines += line.substr(0, line.size() - 2) + "\n";
            line = line.substr(line.size() - 1);
        } else if (full) {
            lines += line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    return lines + line + "\n";
}

// Which files FILE may be, from the library's table of editions.
std::string fileParagraph()
{
    return wrapped("FILE is a saved game or scenario of " + Civ2Editions::editionList() +
                   ", or a map-only file (name ending in .mp).") +
           "\n";
}

const char* const HELP_CLOSING =
    "Exit status: 0 when done; 1 when a file cannot be read or written, or its\n"
    "data is refused; 2 when what was typed is wrong: an unknown command or\n"
    "option, a value out of range, a tile off the grid or off the map, a map\n"
    "the file does not have, or an OUT the command may not write.\n";

// What every message to the standard error starts with.
const std::string MESSAGE_PREFIX = std::string(PROGRAM_NAME) + ": ";

void reportUsageError(std::ostream& err, const UsageError& error)
{
    err << MESSAGE_PREFIX << error.what() << "\n"
        << civ2mapsUsage() << "Try '" << PROGRAM_NAME << " --help' for more information.\n";
}

} // namespace

const std::vector<const CommandSpec*>& commandTable()
{
    static const std::vector<const CommandSpec*> table = {
        &SHOW_COMMAND,   &REFRESH_COMMAND, &SET_COMMAND, &PAINT_COMMAND,  &TILE_COMMAND, &ANALYZE_COMMAND, &MAKE_COMMAND,
        &COPY_COMMAND,   &MAPS_COMMAND,    &RESIZE_COMMAND, &STARTS_COMMAND, &SEED_COMMAND};
    return table;
}

std::string civ2mapsUsage()
{
    return usageText(commandTable());
}

std::string civ2mapsHelp()
{
    return helpText(commandTable(), HELP_INTRODUCTION + fileParagraph(), HELP_CLOSING);
}

int runCiv2Maps(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    CommandLine line;
    try {
        line = parseCommandLine(commandTable(), args);
    } catch (const UsageError& error) {
        reportUsageError(err, error);
        return EXIT_USAGE;
    }

    try {
        switch (line.request) {
        case CommandLine::Request::HELP:
            out << civ2mapsUsage() << "\n" << civ2mapsHelp();
            break;
        case CommandLine::Request::VERSION:
            out << PROGRAM_NAME << " " << CIV2MAPS_VERSION << "\n";
            break;
        case CommandLine::Request::COMMAND:
            line.command->run(line.arguments, out);
            break;
        }
    } catch (const UsageError& error) {
        // Arguments that only the file shows to be wrong, such as a tile
        // off the map.
        out.flush();
        reportUsageError(err, error);
        return EXIT_USAGE;
    } catch (const OverwriteRefusal& refusal) {
        // A command line that would destroy a file: refused as a usage
        // error, but the usage would not help.
        out.flush();
        err << MESSAGE_PREFIX << refusal.what() << std::endl;
        return EXIT_USAGE;
    } catch (const std::exception& error) {
        out.flush();
        err << MESSAGE_PREFIX << error.what() << std::endl;
        return EXIT_FAILURE_REPORTED;
    } catch (const Interruption::Interrupted& stop) {
        out.flush();
        err << MESSAGE_PREFIX << stop.message() << std::endl;
        return stop.exitStatus();
    }
    out.flush();
    if (out.fail()) {
        err << MESSAGE_PREFIX << "Could not write to standard output." << std::endl;
        return EXIT_FAILURE_REPORTED;
    }
    return EXIT_OK;
}
