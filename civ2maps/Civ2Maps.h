// civ2maps as a function: the program's whole run short of the process, so
// that a test (or another front end) runs it with streams of its own. The
// command table lists what it runs (civ2maps --help).
#ifndef CIV2MAPS_CIV2MAPS_H
#define CIV2MAPS_CIV2MAPS_H

#include <ostream>
#include <string>
#include <vector>

#include "CommandLine.h"

// Exit statuses.
const int EXIT_OK = 0;
const int EXIT_FAILURE_REPORTED = 1; // a file cannot be read or written, or its data is refused
const int EXIT_USAGE = 2;            // what was typed is wrong (UsageError, OverwriteRefusal)

// Every command, in the order usage and help list them: the command table.
const std::vector<const CommandSpec*>& commandTable();

// The usage lines, and the whole --help text after them.
std::string civ2mapsUsage();
std::string civ2mapsHelp();

// Runs civ2maps with args, the arguments after the program name: results go
// to out, messages to err ("civ2maps: " + what went wrong, and the usage for
// a command line that cannot be run). Returns the exit status. Results that
// never reached out (out failing once flushed) are a failure too. Throws
// nothing but std::bad_alloc from writing a message.
int runCiv2Maps(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

#endif
