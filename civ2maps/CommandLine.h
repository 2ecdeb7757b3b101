// The command line of civ2maps: one table with a row per command, from which
// the arguments are parsed and the usage and help texts are written. A row
// names its command, its operands and its options and says which function
// runs it; adding an option or a command is one row plus the code that uses
// it (see Civ2Maps.cpp for the table, *Command.cpp for the rows).
#ifndef CIV2MAPS_COMMANDLINE_H
#define CIV2MAPS_COMMANDLINE_H

#include <cstddef>
#include <map>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "UsageError.h"

// The program's name, as usage, help and messages say it (civ2maps is a
// second name of the same program).
const char* const PROGRAM_NAME = "civ2maps";

// One option of a command.
struct OptionSpec {
    const char* name;        // "--png"
    bool takesValue;         // "--png OUT.png" or "--png=OUT.png"; else a flag such as "--stale"
    bool repeatable;         // a value option given more than once keeps every value
    const char* help;        // the lines --help prints for it, "" for none; see helpText
    const char* alias = nullptr; // another spelling of the same option ("--mask-color")
};

// The arguments of one command split into operands and options: what the
// command's parse function reads. Options are keyed by their OptionSpec name
// (an alias counts as its option).
class Arguments {
public:
    std::vector<std::string> operands;

    bool given(const std::string& option) const { return values.count(option) != 0; }
    // The last value given, "" for an option not given or a flag.
    std::string value(const std::string& option) const;
    // Every value given, in order; empty for an option not given.
    std::vector<std::string> all(const std::string& option) const;
    // Records one occurrence of option, with value ("" for a flag).
    void add(const std::string& option, const std::string& value) { values[option].push_back(value); }

private:
    std::map<std::string, std::vector<std::string>> values;
};

// One command: its row of the table.
struct CommandSpec {
    const char* name;             // "show"
    // The usage line after "civ2maps NAME ", as lines: the continuation lines
    // are indented under the first.
    std::vector<const char*> synopsis;
    std::size_t minOperands;
    std::size_t maxOperands;
    const char* missingOperands;  // the message when fewer than minOperands are given
    std::vector<OptionSpec> options;
    const char* description;      // the --help paragraph under the synopsis, "" to list none
    // Parses args (throws UsageError), then runs the command, printing its
    // results to out. Throws UsageError for arguments that the file shows to
    // be wrong, and std::runtime_error (CommandFailure included) when a file
    // cannot be read, computed or written.
    void (*run)(const Arguments& args, std::ostream& out);
};

// What a command line asks for.
struct CommandLine {
    enum class Request : int { HELP, VERSION, COMMAND };
    Request request = Request::HELP;
    const CommandSpec* command = nullptr; // with Request::COMMAND
    Arguments arguments;
};

// Parses args, the arguments after the program name, against table: "--help"
// or "-h" (or "--version") anywhere before "--" asks for help (the version).
// Otherwise args[0] names a row of table, and the rest is split: "--name=value"
// or "--name value" for an option that takes a value, "--name" for a flag,
// everything else (and all after "--") an operand; an argument "-" or one
// starting with "-" and a digit is an operand too. Throws UsageError for no
// or an unknown command, an option the command does not have, a value option
// given without value or (unless repeatable) more than once, and fewer
// operands than minOperands or more than maxOperands.
CommandLine parseCommandLine(const std::vector<const CommandSpec*>& table, const std::vector<std::string>& args);

// "Usage: civ2maps ..." with a line per command of table, then
// "civ2maps --help | --version".
std::string usageText(const std::vector<const CommandSpec*>& table);

// The --help text after the usage: introduction, then every command with a
// description, its synopsis, description and the help lines of its options,
// then closing (the exit statuses).
std::string helpText(const std::vector<const CommandSpec*>& table, const std::string& introduction,
                     const std::string& closing);

// Values shared by several commands, each refused with UsageError naming the
// option and the text.

// A non-negative decimal number within [low, high], digits only.
int parseNumber(const std::string& option, const std::string& text, int low, int high);

// --map N: the index of a map in the file, 0 for the first. Whether the file
// has that map is checked once it is read.
int parseMapNumber(const std::string& text);

// The --map of args, or 0 when not given.
int mapNumberOf(const Arguments& args);

// A tile coordinate: a decimal integer with an optional sign, within int;
// name is "X" or "Y" for the message. Whether it lies on a map is checked
// once the file is read.
int parseCoordinate(const std::string& name, const std::string& text);

// The kind of file written follows the file read, not OUT's name; a saved
// game under a ".mp" name (or the reverse) would not read back. Throws
// UsageError naming both when their kinds differ.
void requireSameKind(const std::string& file, const std::string& out);

#endif
