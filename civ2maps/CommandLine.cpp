/*
 * Parses the arguments after the program name against a table of CommandSpec rows, writes the
 * usage and --help texts from the same rows, and checks the values several commands share.
 * parseCommandLine first looks for --help, -h or --version anywhere before "--". Otherwise it
 * finds the row named by the first argument. splitArguments then sorts the rest into an Arguments
 * of operands and options keyed by their canonical name, and the operand count is checked against
 * the row last. Every bad input ends in a UsageError carrying the message to print.
 */
#include "CommandLine.h"

#include <climits>
#include <cstdlib>

#include "civ2sav.h"

namespace {


// Scans from args[0] on, so a command word of "--help" counts too, and stops at "--": for {"show",
// "--", "--help"} it returns false, leaving "--help" as a file name.
bool asksFor(const std::vector<std::string>& args, const std::string& wanted)
{
    for (const std::string& arg : args) {
        if (arg == "--")
            return false;
        if (arg == wanted)
            return true;
    }
    return false;
}

// Linear search; with two rows of the same name the first wins, and no match gives nullptr for the
// caller to report.
const CommandSpec* findCommand(const std::vector<const CommandSpec*>& table, const std::string& name)
{
    for (const CommandSpec* command : table)
        if (name == command->name)
            return command;
    return nullptr;
}

// Matches either spelling but returns the OptionSpec, so callers record the option under
// option->name and an alias counts as the same option.
const OptionSpec* findOption(const CommandSpec& command, const std::string& name)
{
    for (const OptionSpec& option : command.options)
        if (name == option.name || (option.alias != nullptr && name == option.alias))
            return &option;
    return nullptr;
}

// No option starts with a digit: "-3" is a (negative) operand.
bool isOperand(const std::string& arg)
{
    // Empty strings and "-" are operands by the size test; "-3" is one by the digit test, while
    // "--x" and "-x" go on to option lookup.
    return arg.size() < 2 || arg[0] != '-' || (arg[1] >= '0' && arg[1] <= '9');
}

// Splits the arguments after the command into options and operands. Options
// take their value from "--name=value" or from the next argument; after "--"
// everything is an operand, so that names starting with "-" can be given.
Arguments splitArguments(const CommandSpec& command, const std::vector<std::string>& args)
{
    Arguments split;
    bool optionsEnded = false;
    // Starts at 1 because args[0] is the command name, already matched by the caller.
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // optionsEnded is tested before the "--" check, so a second "--" after the first is kept
        // as an operand.
        if (optionsEnded || isOperand(arg)) {
            split.operands.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        const OptionSpec* flag = findOption(command, arg);
        // Flags match by exact spelling only and are never refused as duplicates; each occurrence
        // adds another "" value.
        if (flag != nullptr && !flag->takesValue) {
            split.add(flag->name, "");
            continue;
        }
        // With no '=' the substr takes the whole argument; with several it splits at the first, so
        // "--png=a=b" gives name "--png" and value "a=b".
        const std::size_t equals = arg.find('=');
        const std::string name = arg.substr(0, equals);
        const OptionSpec* option = findOption(command, name);
        // A flag written with "=value" is no spelling of any option.
        if (option == nullptr || !option->takesValue)
            throw UsageError("unknown option '" + name + "'");
        // Tested on the canonical name, so giving an option once by name and once by alias is
        // still a repeat.
        if (split.given(option->name) && !option->repeatable)
            throw UsageError("option " + name + " given more than once");
        if (equals != std::string::npos) {
            split.add(option->name, arg.substr(equals + 1));
        } else {
            // The next argument is taken as the value whatever it looks like: "--png --stale"
            // stores "--stale" as the file name.
            if (i + 1 >= args.size())
                throw UsageError("option " + name + " needs a value");
            split.add(option->name, args[++i]);
        }
    }
    return split;
}

// The synopsis of command after prefix, its continuation lines indented
// under the first one's operands.
std::string synopsisLines(const std::string& prefix, const CommandSpec& command)
{
    // Continuation lines are padded to the whole lead: with prefix "Usage: " and command "copy"
    // the lead "Usage: civ2maps copy " is 21 characters, so a second synopsis line starts after 21
    // spaces.
    const std::string lead = prefix + PROGRAM_NAME + " " + command.name + " ";
    std::string text;
    for (std::size_t i = 0; i < command.synopsis.size(); ++i)
        text += (i == 0 ? lead : std::string(lead.size(), ' ')) + command.synopsis[i] + "\n";
    return text;
}

// What an unexpected operand most likely meant: the Y of "--tile X Y",
// which takes the tile as one argument.
std::string unexpectedOperandHint(const std::vector<std::string>& args, const std::string& operand)
{
    // Starts at 2 so args[i - 2] exists. For "show f --tile 3 4", "3" became --tile's value and
    // the extra "4" at index 4 has "--tile" two places back, giving the hint "--tile 3,4".
    for (std::size_t i = 2; i < args.size(); ++i)
        if (args[i] == operand && args[i - 2] == "--tile")
            return " (--tile takes X,Y as one argument: --tile " + args[i - 1] + "," + operand + ")";
    return "";
}

} // namespace

std::string Arguments::value(const std::string& option) const
{
    const auto found = values.find(option);
    // An option present always has at least one value, since add pushes one on every call, so
    // back() is safe here.
    return found == values.end() ? std::string() : found->second.back();
}

std::vector<std::string> Arguments::all(const std::string& option) const
{
    const auto found = values.find(option);
    return found == values.end() ? std::vector<std::string>() : found->second;
}

CommandLine parseCommandLine(const std::vector<const CommandSpec*>& table, const std::vector<std::string>& args)
{
    CommandLine line;
    // Help is tested first, so "--version --help" asks for help. The default request is HELP, so
    // returning line unchanged means help.
    if (asksFor(args, "--help") || asksFor(args, "-h"))
        return line;
    if (asksFor(args, "--version")) {
        line.request = CommandLine::Request::VERSION;
        return line;
    }
    if (args.empty())
        throw UsageError("no command given");
    line.command = findCommand(table, args[0]);
    if (line.command == nullptr)
        throw UsageError("unknown command '" + args[0] + "'");
    line.request = CommandLine::Request::COMMAND;
    // Options are split before the operands are counted, so an unknown option is reported ahead of
    // a wrong operand count.
    line.arguments = splitArguments(*line.command, args);
    const std::vector<std::string>& operands = line.arguments.operands;
    if (operands.size() < line.command->minOperands)
        throw UsageError(line.command->missingOperands);
    if (operands.size() > line.command->maxOperands) {
        // Names the first operand past the limit: with maxOperands 3 and five operands it is
        // operands[3], the fourth.
        const std::string& unexpected = operands[line.command->maxOperands];
        throw UsageError("unexpected argument '" + unexpected + "'" + unexpectedOperandHint(args, unexpected));
    }
    return line;
}

std::string usageText(const std::vector<const CommandSpec*>& table)
{
    std::string text;
    for (const CommandSpec* command : table)
        text += synopsisLines(text.empty() ? "Usage: " : "       ", *command);
    return text + "       " + PROGRAM_NAME + " --help | --version\n";
}

std::string helpText(const std::vector<const CommandSpec*>& table, const std::string& introduction,
                     const std::string& closing)
{
    std::string text = introduction;
    for (const CommandSpec* command : table) {
        // A row with an empty description gets no block at all. civ2maps_docs finds this exact
        // output inside the --help text to split it, so this layout decides how the manual divides
        // it.
        if (*command->description == '\0')
            continue;
        text += synopsisLines("", *command) + command->description;
        for (const OptionSpec& option : command->options)
            text += option.help;
        text += "\n";
    }
    return text + closing;
}

int parseNumber(const std::string& option, const std::string& text, int low, int high)
{
    const std::string problem = "invalid value '" + text + "' for " + option + " (expected " +
                                std::to_string(low) + " to " + std::to_string(high) + ")";
    if (text.empty())
        throw UsageError(problem);
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            throw UsageError(problem);
        // The running value is compared with high after each digit, so a long string of digits
        // fails before it can overflow. With high 8, "12" fails at 12. Leading zeros are accepted
        // ("007" is 7), and signs are not.
        value = value * 10 + (c - '0');
        if (value > high)
            throw UsageError(problem);
    }
    if (value < low)
        throw UsageError(problem);
    return static_cast<int>(value);
}

int parseMapNumber(const std::string& text)
{
    const std::string problem = "invalid value '" + text + "' for --map (";
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        throw UsageError(problem + "a map number is 0 or more)");
    // Nine digits at most keep std::stoi within int, since 999999999 is below INT_MAX;
    // "0000000001" is refused for its length even though its value is 1.
    if (text.size() > 9)
        throw UsageError(problem + "no file has that many maps)");
    return std::stoi(text);
}

int mapNumberOf(const Arguments& args)
{
    return args.given("--map") ? parseMapNumber(args.value("--map")) : 0;
}

int parseCoordinate(const std::string& name, const std::string& text)
{
    const std::string problem = "invalid " + name + " coordinate '" + text + "' (expected a whole number)";
    // One leading sign is allowed; "+" or "-" alone leaves no digits and is refused by the size
    // test below.
    const std::size_t digitsFrom = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    // The ten-digit cap keeps strtoll from overflowing, and the int range check after it still
    // refuses values such as "-2147483649" that pass the length test.
    if (text.size() == digitsFrom || text.size() - digitsFrom > 10)
        throw UsageError(problem);
    for (std::size_t i = digitsFrom; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9')
            throw UsageError(problem);
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (value < INT_MIN || value > INT_MAX)
        throw UsageError(problem);
    return static_cast<int>(value);
}

void requireSameKind(const std::string& file, const std::string& out)
{
    // Kinds match when both names are .mp or neither is, so game.sav with OUT out.mp is refused.
    const bool fileIsMapOnly = Civ2SavedGame::isMPFile(file);
    if (fileIsMapOnly == Civ2SavedGame::isMPFile(out))
        return;
    const char* const mapOnly = "a map-only file (.mp)";
    const char* const savedGame = "a saved game";
    throw UsageError(file + " is " + (fileIsMapOnly ? mapOnly : savedGame) + " but " + out + " is named as " +
                     (fileIsMapOnly ? savedGame : mapOnly) +
                     "; FILE and OUT must both be map-only files (.mp) or both saved games");
}
