// civ2maps' table of exit statuses, pinned across commands: one case (a tile
// off the grid, a map that does not exist, an OUT the command may not write)
// gives the same status and the same message in every command that meets
// it. Run in the test process.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "civ2maps_run.h"
#include "fixture.h"

namespace {

// Status for a file that cannot be read or written, or whose data is refused.
const int EXIT_FILE = 1;  // a file could not be read or written, or its data refused
// Status for a wrong command line or value.
const int EXIT_TYPED = 2; // what was typed is wrong

// One row of the table: each listed command line must give the same status and the same first line
// of standard error.
struct StatusCase {
    const char* name;
    int status;
    // What standard error starts with, after "civ2maps: "; {IN}, {DIR},
    // {TEXT} and {MISSING} stand for the paths.
    std::string message;
    // Command lines meeting the case; "IN" is a map-only file, "DIR" a
    // directory, "TEXT" a file that is neither a game nor a picture, "OUT"
    // a file not yet written, "MISSING" a file that does not exist.
    std::vector<std::vector<std::string>> commands;
};

// gtest prints a parameter through this overload, so failures show the case's name and not its
// bytes.
void PrintTo(const StatusCase& c, std::ostream* os)
{
    *os << c.name;
}

class ExitStatusTable : public ::testing::TestWithParam<StatusCase> {};

TEST_P(ExitStatusTable, EveryCommandGivesTheSameStatusAndMessage)
{
    const StatusCase& c = GetParam();
    fixture::TempDir dir;
    // A map-only file of 20 by 10 holding only map 0, which the off-the-map and missing-map
    // messages rely on.
    const std::string in = fixture::writeLayout(dir, "in.mp", fixture::makeLayout(fixture::MAP_ONLY, 20, 10));
    // The name ends in ".mp", so the refusal must come from the path being a directory and not
    // from its name.
    const std::string folder = dir.path("folder.mp");
    std::filesystem::create_directory(folder);
    const std::string text = dir.path("notes.mp");
    // A five-byte text file that is neither a game nor a PNG picture.
    fixture::writeFile(text, {'n', 'o', 't', 'e', 's'});
    const std::string missing = dir.path("missing.mp");
    // Fills every token of a message with the temporary paths of this run.
    const auto paths = [&](const std::string& pattern) {
        return fixture::replaceToken(fixture::replaceToken(fixture::replaceToken(fixture::replaceToken(pattern, "{IN}", in), "{DIR}", folder), "{TEXT}", text),
                          "{MISSING}", missing);
    };

    for (const std::vector<std::string>& command : c.commands) {
        std::vector<std::string> args;
        // Each placeholder word becomes its path. Any other word passes through, so values such as
        // "1,2" stay as typed.
        for (const std::string& arg : command)
            args.push_back(arg == "IN" ? in : arg == "DIR" ? folder : arg == "TEXT" ? text
                           : arg == "MISSING" ? missing : arg == "OUT" ? dir.path("out.mp") : arg);
        SCOPED_TRACE(command[0]);
        const fixture::RunResult result = fixture::civ2maps(args);
        EXPECT_EQ(result.status, c.status);
        // Only the first line of standard error is compared, and `rfind(…, 0) == 0` holds only
        // when that line starts with the expected text.
        EXPECT_EQ(result.err.substr(0, result.err.find('\n')).rfind("civ2maps: " + paths(c.message), 0), 0u)
            << result.err;
        EXPECT_EQ(result.out, "");
        // No failing command may leave OUT behind, even one that was refused after reading its
        // input.
        EXPECT_FALSE(std::filesystem::exists(dir.path("out.mp")));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExitStatusTable,
    ::testing::Values(
        StatusCase{"TileOffTheGrid", EXIT_TYPED, "tile 1,2 is not on the grid: x + y must be even",
                   {{"tile", "IN", "1", "2"},
                    {"tile", "IN", "1,2"},
                    {"set", "IN", "OUT", "--value", "0", "--tile", "1,2"},
                    {"refresh", "IN", "OUT", "--tile", "1,2"},
                    {"paint", "IN", "OUT", "--to", "desert", "--tile", "1,2"},
                    {"paint", "IN", "OUT", "--to", "desert", "--fill", "1,2"},
                    {"starts", "IN", "OUT", "--set", "0=1,2"}}},
        StatusCase{"TileOffTheMap", EXIT_TYPED, "tile 30,2 is off the map (x below 20, y below 10)",
                   {{"tile", "IN", "30", "2"},
                    {"set", "IN", "OUT", "--value", "0", "--tile", "30,2"},
                    {"refresh", "IN", "OUT", "--tile", "30,2"},
                    {"paint", "IN", "OUT", "--to", "desert", "--tile", "30,2"},
                    {"starts", "IN", "OUT", "--set", "0=30,2"}}},
        StatusCase{"MapThatDoesNotExist", EXIT_TYPED, "{IN} has only map 0; there is no map 9",
                   {{"show", "IN", "--map", "9"},
                    {"tile", "IN", "0", "0", "--map", "9"},
                    {"analyze", "IN", "--map", "9"},
                    {"set", "IN", "OUT", "--map", "9", "--value", "0", "--tile", "0,0"},
                    {"refresh", "IN", "OUT", "--map", "9"},
                    {"paint", "IN", "OUT", "--map", "9", "--to", "desert", "--tile", "0,0"}}},
        StatusCase{"MapNumberBelowZero", EXIT_TYPED, "invalid value '-1' for --map (a map number is 0 or more)",
                   {{"show", "IN", "--map", "-1"},
                    {"tile", "IN", "0", "0", "--map", "-1"},
                    {"analyze", "IN", "--map", "-1"},
                    {"set", "IN", "OUT", "--map", "-1", "--value", "0", "--tile", "0,0"},
                    {"refresh", "IN", "OUT", "--map", "-1"},
                    {"paint", "IN", "OUT", "--map", "-1", "--to", "desert", "--tile", "0,0"}}},
        StatusCase{"OutADirectory", EXIT_TYPED, "refusing to write over {DIR}: it is a directory; name a file for OUT",
                   {{"set", "IN", "DIR", "--value", "0", "--tile", "0,0"},
                    {"refresh", "IN", "DIR"},
                    {"paint", "IN", "DIR", "--to", "desert", "--tile", "0,0"},
                    {"copy", "IN", "DIR", "--new-mp"},
                    {"resize", "IN", "DIR", "--size", "10x10"},
                    {"starts", "IN", "DIR", "--clear", "0"},
                    {"seed", "IN", "DIR", "5"},
                    {"make", "DIR", "--size", "20x10"}}},
        StatusCase{"PictureOverADirectory", EXIT_TYPED,
                   "refusing to write over {DIR}: it is a directory; name a file for --png",
                   {{"show", "IN", "--png", "DIR"}}},
        StatusCase{"OutNotAGame", EXIT_TYPED,
                   "refusing to write over {TEXT}: it exists and civ2maps cannot read it as a game",
                   {{"set", "IN", "TEXT", "--value", "0", "--tile", "0,0"},
                    {"refresh", "IN", "TEXT"},
                    {"paint", "IN", "TEXT", "--to", "desert", "--tile", "0,0"},
                    {"copy", "IN", "TEXT", "--new-mp"},
                    {"resize", "IN", "TEXT", "--size", "10x10"},
                    {"seed", "IN", "TEXT", "5"},
                    {"make", "TEXT", "--size", "20x10"}}},
        StatusCase{"PictureOverANonPicture", EXIT_TYPED,
                   "refusing to write the picture over {TEXT}: it exists and is not a PNG picture; name another "
                   "file for --png",
                   {{"show", "IN", "--png", "TEXT"}}},
        StatusCase{"MissingFile", EXIT_FILE, "cannot read {MISSING}: No such file or directory",
                   {{"show", "MISSING"},
                    {"tile", "MISSING", "0", "0"},
                    {"analyze", "MISSING"},
                    {"refresh", "MISSING", "OUT"},
                    {"copy", "MISSING", "OUT", "--new-mp"}}}));

} // namespace
