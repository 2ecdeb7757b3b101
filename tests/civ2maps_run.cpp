/*
 * Runs civ2maps for the tests, either inside the test process with its two streams captured in
 * string streams, or as a separate program through runProgram. expectRefusal joins an in-process
 * run to a before-and-after snapshot of a directory. A refusal therefore fails the test if it
 * writes, adds or removes any file under that directory, and also if its status or messages are
 * wrong.
 */
#include "civ2maps_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>

#include "Civ2Maps.h"
#include "fixture.h"

namespace fixture {

namespace {

// Every regular file below directory with its bytes; other entries by name.
std::map<std::string, Bytes> snapshot(const std::string& directory)
{
    // Keyed by full path, so two snapshots compare equal only when the same entries exist and
    // every regular file has the same bytes.
    std::map<std::string, Bytes> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) {
        const std::string path = entry.path().string();
        // Directories and symlinks map to empty bytes, so only their presence counts. The
        // is_symlink test is needed because is_regular_file follows a link, and without it the
        // link's target would be read.
        files[path] = entry.is_regular_file() && !entry.is_symlink() ? readFile(path) : Bytes{};
    }
    return files;
}

} // namespace

RunResult civ2maps(const std::vector<std::string>& args)
{
    std::ostringstream out;
    std::ostringstream err;
    RunResult result;
    result.status = runCiv2Maps(args, out, err);
    result.out = out.str();
    result.err = err.str();
    return result;
}

RunResult civ2mapsProcess(const std::vector<std::string>& args, const std::string& standardOutput)
{
    return runProgram(CIV2MAPS_PATH, args, standardOutput);
}

void expectRefusal(const std::string& directory, const std::vector<std::string>& args, int status,
                   const std::string& errorPart)
{
    // Taken before the run so that any file the refusal creates, deletes or rewrites makes the two
    // snapshots differ.
    const std::map<std::string, Bytes> before = snapshot(directory);
    const RunResult result = civ2maps(args);
    EXPECT_EQ(result.status, status);
    EXPECT_NE(result.err.find("civ2maps: "), std::string::npos) << result.err;
    EXPECT_NE(result.err.find(errorPart), std::string::npos) << result.err << "\nexpected: " << errorPart;
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(snapshot(directory) == before) << "files changed in " << directory;
}

} // namespace fixture
