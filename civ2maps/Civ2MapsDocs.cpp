// civ2maps_docs: writes civ2maps' manual page (roff) or its bash completion
// from the command table and the --help text, so that neither can disagree
// with what the program accepts and prints. A build step, not installed.
//
//   civ2maps_docs manual VERSION OUT     the page civ2maps(1)
//   civ2maps_docs completion OUT         the bash completion script

#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Civ2Maps.h"

namespace {

// The names the program is installed under: the first is the program's own.
const char* const NAMES[] = {"civ2maps", "civ2fert"};
const std::size_t HELP_INDENT = 4; // --help indents descriptions and options this far

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string stripIndent(const std::string& line)
{
    const std::size_t start = line.find_first_not_of(' ');
    return start == std::string::npos ? std::string() : line.substr(start);
}

// Text as roff prints it: backslashes and hyphens escaped, and a line that
// starts with a control character kept as text.
std::string roffText(const std::string& text)
{
    std::string escaped;
    for (char c : text) {
        if (c == '\\')
            escaped += "\\e";
        else if (c == '-')
            escaped += "\\-";
        else
            escaped += c;
    }
    if (!escaped.empty() && (escaped[0] == '.' || escaped[0] == '\''))
        escaped = "\\&" + escaped;
    return escaped;
}

// Wrapped paragraphs of plain text, a blank line between two.
void writeParagraphs(std::ostream& out, const std::string& text)
{
    bool open = false;
    for (const std::string& line : linesOf(text)) {
        const std::string words = stripIndent(line);
        if (words.empty()) {
            open = false;
            continue;
        }
        if (!open)
            out << ".PP\n";
        open = true;
        out << roffText(words) << "\n";
    }
}

// A command's --help block after its synopsis (its description and its
// options' help): lines at the block's indent are paragraphs, but
// "TERM  what it does" (two spaces or more after the term) starts an item
// whose deeper lines continue it.
void writeCommandText(std::ostream& out, const std::string& text)
{
    enum class Open { NOTHING, PARAGRAPH, ITEM } open = Open::NOTHING;
    for (const std::string& line : linesOf(text)) {
        const std::string words = stripIndent(line);
        if (words.empty()) {
            open = Open::NOTHING;
            continue;
        }
        const bool deeper = line.size() - words.size() > HELP_INDENT;
        const std::size_t gap = words.find("  ");
        if (deeper && open != Open::NOTHING) {
            out << roffText(words) << "\n";
        } else if (gap != std::string::npos) {
            out << ".TP\n.B " << roffText(words.substr(0, gap)) << "\n"
                << roffText(stripIndent(words.substr(gap))) << "\n";
            open = Open::ITEM;
        } else {
            if (open != Open::PARAGRAPH)
                out << ".PP\n";
            out << roffText(words) << "\n";
            open = Open::PARAGRAPH;
        }
    }
}

void writeSynopsis(std::ostream& out, const CommandSpec& command)
{
    out << ".nf\n";
    bool first = true;
    for (const char* line : command.synopsis) {
        out << (first ? "\\fB" + std::string(NAMES[0]) + " " + command.name + "\\fR " : std::string("    "))
            << roffText(line) << "\n";
        first = false;
    }
    out << ".fi\n";
}

// The --help text is the introduction, a block per command, then the exit
// statuses; the command blocks are what helpText writes with neither.
void splitHelp(std::string& introduction, std::string& closing)
{
    const std::string help = civ2mapsHelp();
    const std::string commands = helpText(commandTable(), "", "");
    const std::size_t at = help.find(commands);
    if (commands.empty() || at == std::string::npos)
        throw std::runtime_error("the --help text does not hold the command table's blocks");
    introduction = help.substr(0, at);
    closing = help.substr(at + commands.size());
}

void writeManual(std::ostream& out, const std::string& version)
{
    std::string introduction;
    std::string closing;
    splitHelp(introduction, closing);

    out << ".\\\" Written by civ2maps_docs from civ2maps' command table; do not edit.\n"
        << ".TH CIV2MAPS 1 \"\" \"civ2maps " << version << "\" \"User Commands\"\n"
        << ".SH NAME\n"
        << NAMES[0] << ", " << NAMES[1] << " \\- show, check, refresh and set the fertility of Civ2 maps\n"
        << ".SH SYNOPSIS\n";
    for (const CommandSpec* command : commandTable())
        writeSynopsis(out, *command);
    out << ".nf\n\\fB" << NAMES[0] << "\\fR \\-\\-help | \\-\\-version\n.fi\n"
        << ".SH DESCRIPTION\n";
    writeParagraphs(out, introduction);
    out << ".PP\n.B " << NAMES[1] << "\nis a second name of the same program.\n"
        << ".SH COMMANDS\n";
    for (const CommandSpec* command : commandTable()) {
        out << ".SS " << command->name << "\n";
        writeSynopsis(out, *command);
        std::string text = command->description;
        for (const OptionSpec& option : command->options)
            text += option.help;
        writeCommandText(out, text);
    }
    out << ".SH OPTIONS\n"
        << ".TP\n.BR \\-h \", \" \\-\\-help\nPrint the usage and this help, then exit.\n"
        << ".TP\n.B \\-\\-version\nPrint the version, then exit.\n"
        << ".SH EXIT STATUS\n";
    writeParagraphs(out, closing);
    out << ".SH SEE ALSO\n.BR ombrel (1),\n.BR tillany (1)\n";
}

// Every spelling of each command's options, for completing after "-".
std::string optionWords(const CommandSpec& command)
{
    std::string words = "--help";
    for (const OptionSpec& option : command.options) {
        words += std::string(" ") + option.name;
        if (option.alias != nullptr)
            words += std::string(" ") + option.alias;
    }
    return words;
}

void writeCompletion(std::ostream& out)
{
    std::string commands;
    for (const CommandSpec* command : commandTable())
        commands += std::string(commands.empty() ? "" : " ") + command->name;

    out << "# bash completion for civ2maps (and its second name civ2fert).\n"
        << "# Written by civ2maps_docs from civ2maps' command table; do not edit.\n"
        << "_civ2maps()\n"
        << "{\n"
        << "    local cur=${COMP_WORDS[COMP_CWORD]}\n"
        << "    COMPREPLY=()\n"
        << "    if [ \"$COMP_CWORD\" -eq 1 ]; then\n"
        << "        COMPREPLY=($(compgen -W '" << commands << " --help --version' -- \"$cur\"))\n"
        << "        return\n"
        << "    fi\n"
        << "    local options=\n"
        << "    case ${COMP_WORDS[1]} in\n";
    for (const CommandSpec* command : commandTable())
        out << "    " << command->name << ") options='" << optionWords(*command) << "' ;;\n";
    out << "    esac\n"
        << "    if [[ $cur == -* ]]; then\n"
        << "        COMPREPLY=($(compgen -W \"$options\" -- \"$cur\"))\n"
        << "    else\n"
        << "        compopt -o filenames 2>/dev/null\n"
        << "        COMPREPLY=($(compgen -f -- \"$cur\"))\n"
        << "    fi\n"
        << "}\n"
        << "complete -F _civ2maps " << NAMES[0] << " " << NAMES[1] << "\n";
}

int usage()
{
    std::cerr << "usage: civ2maps_docs manual VERSION OUT | completion OUT\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    const bool manual = args.size() == 3 && args[0] == "manual";
    if (!manual && !(args.size() == 2 && args[0] == "completion"))
        return usage();
    try {
        std::ofstream out(args.back(), std::ios::binary);
        if (manual)
            writeManual(out, args[1]);
        else
            writeCompletion(out);
        out.close();
        if (!out)
            throw std::runtime_error("could not write " + args.back());
    } catch (const std::exception& error) {
        std::cerr << "civ2maps_docs: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
