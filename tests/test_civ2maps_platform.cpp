// Where Windows differs from POSIX, checked on every platform: the programs
// and the library replace a file that exists already (Windows refuses a
// plain rename over one), names with spaces reach the programs whole, and
// output lines end as the platform's console programs end them (CRLF on
// Windows).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "civ2sav.h"
#include "fixture.h"
#include "png_fixture.h"
#include "run_program.h"

namespace {

using fixture::Bytes;
using fixture::RunResult;

#ifdef _WIN32
const std::string LINE_END = "\r\n";
#else
const std::string LINE_END = "\n";
#endif

// Every "\n" of text (as runProgram gives it) as the platform ends a line.
std::string withPlatformLineEnds(const std::string& text)
{
    std::string ended;
    for (char c : text)
        ended += c == '\n' ? LINE_END : std::string(1, c);
    return ended;
}

class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directory(dir.path(FOLDER));
        game = fixture::writeLayout(dir, FOLDER + "/my game.sav", layout);
    }

    std::string inFolder(const std::string& name) const { return dir.path(FOLDER + "/" + name); }

    // A directory whose name holds a space, as Windows' own folders do.
    const std::string FOLDER = "saved games";
    fixture::TempDir dir;
    const fixture::FileLayout layout = fixture::makeLayout(fixture::MGE, 8, 4);
    std::string game;
};

TEST_F(PlatformTest, OutputLinesEndAsTheConsoleProgramsOfThePlatformEndThem)
{
    const std::string missing = inFolder("missing.sav");
    const struct {
        const char* name;
        std::string program;
        std::vector<std::string> args;
        int status;
    } runs[] = {
        {"ombrel", OMBREL_PATH, {game, "1", "3"}, 0},
        {"ombrel, error", OMBREL_PATH, {missing, "1", "3"}, 1},
        {"tillany", TILLANY_PATH, {game, game}, 0},
        {"civ2maps show", CIV2MAPS_PATH, {"show", game}, 0},
        {"civ2maps, error", CIV2MAPS_PATH, {"show", missing}, 1},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.name);
        const RunResult verbatim = fixture::runProgramVerbatim(run.program, run.args);
        const RunResult normalised = fixture::runProgram(run.program, run.args);
        EXPECT_EQ(verbatim.status, run.status);
        EXPECT_FALSE(normalised.out.empty() && normalised.err.empty());
        EXPECT_EQ(verbatim.out, withPlatformLineEnds(normalised.out));
        EXPECT_EQ(verbatim.err, withPlatformLineEnds(normalised.err));
    }
}

TEST_F(PlatformTest, NamesWithSpacesReachTheProgramsWhole)
{
    const RunResult ombrel = fixture::runProgram(OMBREL_PATH, {game, "1", "3"});
    EXPECT_EQ(ombrel.status, 0) << ombrel.err;
    EXPECT_EQ(ombrel.out.rfind("Fertility is: ", 0), 0u) << ombrel.out;

    const std::string other = fixture::writeLayout(dir, FOLDER + "/other game.sav", layout);
    const RunResult tillany = fixture::runProgram(TILLANY_PATH, {game, other});
    EXPECT_EQ(tillany.status, 0) << tillany.err;
    EXPECT_EQ(tillany.err, "");
}

// Each target exists beforehand and holds another file of its kind (an
// older game, another picture: what civ2maps writes over); afterwards it
// holds exactly what the same command writes into a new file, and no
// temporary file is left beside it.
TEST_F(PlatformTest, ProgramsReplaceATargetThatExists)
{
    const struct {
        const char* name;
        std::vector<std::string> args; // OUT stands for the target
        bool picture;                  // the target is a picture, else a game
    } commands[] = {
        {"civ2maps refresh", {"refresh", game, "OUT", "--force"}, false},
        {"civ2maps show --png", {"show", game, "--png", "OUT"}, true},
        {"civ2maps set", {"set", game, "OUT", "--value", "3", "--tile", "1,3", "--force"}, false},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command.name);
        const auto runInto = [&](const std::string& target) {
            std::vector<std::string> args = command.args;
            for (std::string& arg : args)
                arg = arg == "OUT" ? target : arg;
            const RunResult result = fixture::runProgram(CIV2MAPS_PATH, args);
            EXPECT_EQ(result.status, 0) << result.err;
        };
        const std::string fresh = inFolder("fresh file");
        const std::string existing = inFolder("existing file");
        if (command.picture)
            fixture::writePng(existing, fixture::RgbPicture{2, 2, std::vector<unsigned char>(12, 0xee)});
        else
            fixture::writeLayout(dir, FOLDER + "/existing file", fixture::makeLayout(fixture::MGE, 10, 6));
        runInto(fresh);
        runInto(existing);
        EXPECT_EQ(fixture::readFile(existing), fixture::readFile(fresh));
        EXPECT_EQ(fixture::listDirectory(dir.path(FOLDER)),
                  (std::vector<std::string>{"existing file", "fresh file", "my game.sav"}));
        std::filesystem::remove(fresh);
        std::filesystem::remove(existing);
    }
}

TEST_F(PlatformTest, SaveReplacesAFileThatExists)
{
    const std::string existing = fixture::writeLayout(dir, FOLDER + "/older game.sav",
                                                      fixture::makeLayout(fixture::TOT11, 10, 6, 2));
    Civ2SavedGame loaded;
    loaded.load(game);
    loaded.save(existing);
    EXPECT_EQ(fixture::readFile(existing), fixture::build(layout));
    EXPECT_EQ(fixture::listDirectory(dir.path(FOLDER)), (std::vector<std::string>{"my game.sav", "older game.sav"}));
}

} // namespace
