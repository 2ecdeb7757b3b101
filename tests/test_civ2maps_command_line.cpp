// civ2maps's command line, run in the test process: usage errors, help and
// version, and operands after "--".

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "CommandLine.h"
#include "civ2maps_run.h"
#include "fixture.h"

namespace {

using fixture::Bytes;
using fixture::FileLayout;
using fixture::RunResult;
using fixture::civ2maps;
using fixture::listDirectory;
using fixture::contains;

// True for any existing path, directory or file.
bool exists(const std::string& path)
{
    return std::filesystem::exists(path);
}

// The prefix that every usage text starts with, used to recognise the usage on standard error.
const char* const USAGE = "Usage: civ2maps";

// ---------------------------------------------------------------------------
// The table's parser, on a table of its own

void runNothing(const Arguments&, std::ostream&) {}

// The tests below bear out the fields of each option. `--colour` takes a value, may be repeated
// and is also spelt `--color`. `--size` takes a value once. `--dry` takes no value. `paint` takes
// 1 or 2 operands.
const CommandSpec PAINT{"paint",
                        {"FILE [OUT]"},
                        1,
                        2,
                        "paint needs a FILE",
                        {{"--colour", true, true, "", "--color"}, {"--size", true, false, ""}, {"--dry", false, false, ""}},
                        "",
                        runNothing};
// Takes exactly one operand and allows `--size` alone, so `--dry` is unknown here.
const CommandSpec COUNT{"count", {"FILE"}, 1, 1, "count needs a FILE", {{"--size", true, false, ""}}, "", runNothing};
const std::vector<const CommandSpec*> TABLE = {&PAINT, &COUNT};

// Returns the UsageError's message, or "(accepted)" when parsing throws none, so that one
// comparison covers both outcomes.
std::string usageErrorOf(const std::vector<std::string>& args)
{
    try {
        parseCommandLine(TABLE, args);
    } catch (const UsageError& error) {
        return error.what();
    }
    return "(accepted)";
}

TEST(Civ2MapsCommandTable, SplitsOperandsFlagsAndValuesAsTheRowsSay)
{
    const CommandLine line = parseCommandLine(
        TABLE, {"paint", "a.sav", "--colour", "red", "--dry", "-3", "--color=blue", "--size=2", "--"});
    ASSERT_EQ(line.request, CommandLine::Request::COMMAND);
    EXPECT_EQ(line.command, &PAINT);
    EXPECT_EQ(line.arguments.operands, (std::vector<std::string>{"a.sav", "-3"}));
    EXPECT_EQ(line.arguments.all("--colour"), (std::vector<std::string>{"red", "blue"}));
    EXPECT_EQ(line.arguments.value("--size"), "2");
    EXPECT_TRUE(line.arguments.given("--dry"));
    EXPECT_FALSE(parseCommandLine(TABLE, {"count", "a.sav"}).arguments.given("--size"));
    // `-h` turns the request into HELP even after a complete, valid command.
    EXPECT_EQ(parseCommandLine(TABLE, {"count", "a", "--size", "1", "-h"}).request, CommandLine::Request::HELP);
    // `--version` wins even when a command follows it.
    EXPECT_EQ(parseCommandLine(TABLE, {"--version", "count"}).request, CommandLine::Request::VERSION);
}

TEST(Civ2MapsCommandTable, RefusesWhatNoRowAllows)
{
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{}, "no command given"},
        {{"draw"}, "unknown command 'draw'"},
        {{"count"}, "count needs a FILE"},
        {{"count", "a", "b"}, "unexpected argument 'b'"},
        {{"paint", "a", "-2", "--", "--dry"}, "unexpected argument '--dry'"},
        {{"count", "a", "--dry"}, "unknown option '--dry'"},
        {{"paint", "a", "--dry=yes"}, "unknown option '--dry'"},
        {{"paint", "a", "--size", "1", "--size=2"}, "option --size given more than once"},
        {{"paint", "a", "--size"}, "option --size needs a value"},
    };
    for (const auto& [args, message] : cases) {
        SCOPED_TRACE(message);
        EXPECT_EQ(usageErrorOf(args), message);
    }
}

TEST(Civ2MapsCommandTable, UsageAndHelpComeFromTheRows)
{
    // Each row gives one usage line, indented under the first, and a last line lists the global
    // options.
    EXPECT_EQ(usageText(TABLE), "Usage: civ2maps paint FILE [OUT]\n"
                                "       civ2maps count FILE\n"
                                "       civ2maps --help | --version\n");
    CommandSpec described = COUNT;
    described.synopsis = {"FILE [--size S]", "[--more]"};
    described.description = "    Counts.\n";
    described.options[0].help = "    --size S  how big\n";
    // PAINT, whose description is empty, is left out. Further synopsis lines are aligned under the
    // first one, after "civ2maps count ".
    EXPECT_EQ(helpText({&PAINT, &described}, "Intro.\n\n", "End.\n"),
              "Intro.\n\n"
              "civ2maps count FILE [--size S]\n"
              "               [--more]\n"
              "    Counts.\n"
              "    --size S  how big\n"
              "\n"
              "End.\n");
}

// ---------------------------------------------------------------------------
// Command line

TEST(Civ2MapsCommandLine, UsageErrorsExitWithTwoAndTheUsageOnStandardError)
{
    fixture::TempDir dir;
    // A map-only file of 60 by 10, so that every refusal below concerns the command line and not
    // the input.
    const std::string input = fixture::writeLayout(dir, "world.mp", fixture::makeLayout(fixture::MAP_ONLY, 60, 10));
    const std::string png = dir.path("p.png");
    // Each line breaks one rule of `show`: operand count, unknown options, a missing or malformed
    // `--map` number, out-of-range or non-numeric `--scale`, options given twice, or options that
    // do not combine.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"draw", input},
        {"show"},
        {"show", input, input},
        {"show", input, "--colour"},
        {"show", input, "-x"},
        {"show", input, "--map"},
        {"show", input, "--map", "-1"},
        {"show", input, "--map", "1x"},
        {"show", input, "--map", "99999999999"},
        {"show", input, "--png", png, "--scale", "0"},
        {"show", input, "--png", png, "--scale", "33"},
        {"show", input, "--png", png, "--scale", "four"},
        {"show", input, "--png", png, "--scale", ""},
        {"show", input, "--scale", "4"},
        {"show", input, "--png", png, "--png", png},
        {"show", input, "--png="},
        {"show", input, "--style", "terrain"},
        {"show", input, "--png", png, "--style", "relief"},
    };
    for (const auto& args : cases) {
        std::string shown;
        for (const std::string& arg : args)
            shown += " [" + arg + "]";
        SCOPED_TRACE("civ2maps" + shown);
        RunResult result = civ2maps(args);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_TRUE(contains(result.err, USAGE)) << result.err;
    }
    // No refused line creates the picture, even those naming `--png`.
    EXPECT_FALSE(exists(png));
}

TEST(Civ2MapsCommandLine, HelpAndVersionGoToStandardOutput)
{
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--help"}, USAGE},
        {{"--help"}, "ToT 1.1 (50, and 51 as the patched ToT 1.1 writes it)"},
        {{"show", "--help"}, USAGE},
        {{"refresh", "a.sav", "--help"}, USAGE},
        {{"--version"}, "civ2maps 1."},
    };
    for (const auto& [args, expected] : cases) {
        SCOPED_TRACE(args.back());
        RunResult result = civ2maps(args);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.err, "");
        EXPECT_TRUE(contains(result.out, expected)) << result.out;
    }
}

TEST(Civ2MapsCommandLine, NamesAfterDoubleDashAreOperands)
{
    // After "--", "--help" is taken as a file name, so the run fails to read it with 1 instead of
    // printing help.
    RunResult result = civ2maps({"show", "--", "--help"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "civ2maps: cannot read --help: No such file or directory\n");
}

} // namespace
