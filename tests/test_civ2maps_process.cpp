// civ2maps as a process: exit statuses and side effects that a user or a
// script relies on, one table: lost standard output is a failure, a file
// named "-" is a file, and writing a file in place keeps its permissions.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fixture.h"
#include "civ2maps_run.h"

namespace {

using fixture::RunResult;

struct ProcessCase {
    const char* name;
    std::string inName;             // the input file, written into the working directory
    std::vector<std::string> args;  // "IN" stands for inName
    std::string standardOutput;     // a file to send standard output to, or "" to capture it
    unsigned inMode;                // permissions given to the input first; 0: as created
    int status;
    std::string errorPart;          // part of standard error, or "" for none at all
    std::string outputPart;         // part of standard output
    bool needsPosix;                // /dev/full and permission bits
};

void PrintTo(const ProcessCase& c, std::ostream* os)
{
    *os << c.name;
}

// Runs civ2maps with the working directory set to dir, so that a file can be
// named by a bare "-".
RunResult runIn(const fixture::TempDir& dir, const std::vector<std::string>& args, const std::string& standardOutput)
{
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.root());
    RunResult result = fixture::civ2mapsProcess(args, standardOutput);
    std::filesystem::current_path(previous);
    return result;
}

unsigned permissionsOf(const std::string& path)
{
    return static_cast<unsigned>(std::filesystem::status(path).permissions()) & 0777u;
}

class Civ2MapsProcess : public ::testing::TestWithParam<ProcessCase> {};

TEST_P(Civ2MapsProcess, ExitsWithItsStatusAndLeavesWhatItShould)
{
    const ProcessCase& c = GetParam();
#ifdef _WIN32
    if (c.needsPosix)
        GTEST_SKIP() << "needs /dev/full and POSIX permission bits";
#endif
    fixture::TempDir dir;
    const std::string in = dir.path(c.inName);
    fixture::writeFile(in, fixture::build(fixture::makeLayout(fixture::MGE, 20, 10)));
    if (c.inMode != 0)
        std::filesystem::permissions(in, static_cast<std::filesystem::perms>(c.inMode));
    std::vector<std::string> args;
    for (const std::string& arg : c.args)
        args.push_back(arg == "IN" ? c.inName : arg);

    const RunResult result = runIn(dir, args, c.standardOutput);

    EXPECT_EQ(result.status, c.status) << result.err;
    if (c.errorPart.empty())
        EXPECT_EQ(result.err, "");
    else
        EXPECT_NE(result.err.find(c.errorPart), std::string::npos) << result.err;
    EXPECT_NE(result.out.find(c.outputPart), std::string::npos) << result.out;
    if (c.inMode != 0) {
        EXPECT_EQ(permissionsOf(in), c.inMode);
    }
    // Nothing but the input is left in the directory: no temporary file.
    EXPECT_EQ(fixture::listDirectory(dir.root()), std::vector<std::string>{c.inName});
}

const char* const LOST_OUTPUT = "civ2maps: Could not write to standard output.\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, Civ2MapsProcess,
    ::testing::Values(
        ProcessCase{"ShowOnAFullDisk", "in.sav", {"show", "IN"}, "/dev/full", 0, 1, LOST_OUTPUT, "", true},
        ProcessCase{"TileOnAFullDisk", "in.sav", {"tile", "IN", "0", "0"}, "/dev/full", 0, 1, LOST_OUTPUT, "", true},
        ProcessCase{"AnalyzeOnAFullDisk", "in.sav", {"analyze", "IN"}, "/dev/full", 0, 1, LOST_OUTPUT, "", true},
        ProcessCase{"DryRunOnAFullDisk", "in.sav", {"set", "IN", "--dry-run", "--value", "0", "--tile", "0,0"},
                    "/dev/full", 0, 1, LOST_OUTPUT, "", true},
        ProcessCase{"HelpOnAFullDisk", "in.sav", {"--help"}, "/dev/full", 0, 1, LOST_OUTPUT, "", true},
        ProcessCase{"AFileNamedDash", "-", {"show", "IN"}, "", 0, 0, "", "File: -\n", false},
        ProcessCase{"AFileNamedDashRefreshedInPlace", "-", {"refresh", "IN", "IN"}, "", 0, 0, "", "wrote -\n", false},
        ProcessCase{"RefreshInPlaceKeepsPermissions", "in.sav", {"refresh", "IN", "IN"}, "", 0640, 0, "",
                    "wrote in.sav\n", true},
        ProcessCase{"SetInPlaceKeepsPermissions", "in.sav", {"set", "IN", "IN", "--value", "0", "--tile", "0,0"}, "",
                    0604, 0, "", "wrote in.sav\n", true}),
    [](const ::testing::TestParamInfo<ProcessCase>& info) { return info.param.name; });

} // namespace
