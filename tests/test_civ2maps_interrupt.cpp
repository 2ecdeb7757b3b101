// civ2maps stopped by a signal while it writes a large picture: the
// temporary file is removed, the picture it was to replace keeps its bytes,
// and the process says so and exits with 128 + the signal's number.
// Signals are POSIX's: skipped on Windows, where the console's Ctrl+C
// cannot be sent to one process of a test.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "civ2maps_run.h"
#include "fixture.h"
#include "png_fixture.h"

namespace {

using fixture::Bytes;

struct StopCase {
    const char* name;
    int signalNumber;
    int status;
};

void PrintTo(const StopCase& c, std::ostream* os)
{
    *os << c.name;
}

class Civ2MapsInterrupt : public ::testing::TestWithParam<StopCase> {};

#ifndef _WIN32
// The temporary file that a write into dir has made, or "" while none.
std::string temporaryIn(const std::string& dir)
{
    for (const std::string& name : fixture::listDirectory(dir))
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0)
            return name;
    return std::string();
}

std::string readText(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
#endif

TEST_P(Civ2MapsInterrupt, RemovesTheTemporaryFileAndKeepsTheTarget)
{
#ifdef _WIN32
    GTEST_SKIP() << "stopping a process by a signal is POSIX's";
#else
    fixture::TempDir dir;
    const std::string game = fixture::writeLayout(dir, "big.sav", fixture::makeLayout(fixture::MGE, 240, 120));
    const std::string picture = dir.path("pic.png");
    fixture::writePng(picture, fixture::RgbPicture{2, 2, std::vector<unsigned char>(12, 0x55)});
    const Bytes kept = fixture::readFile(picture);
    const std::string errors = dir.root() + "/../" + std::filesystem::path(dir.root()).filename().string() + ".err";

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int errorFile = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(errorFile, STDERR_FILENO);
        ::execl(CIV2MAPS_PATH, CIV2MAPS_PATH, "show", game.c_str(), "--png", picture.c_str(), "--scale", "32",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Stopped once its temporary file exists: the picture is being written.
    bool started = false;
    for (int wait = 0; wait < 2000 && !started; ++wait) {
        started = !temporaryIn(dir.root()).empty();
        if (!started)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ::kill(child, GetParam().signalNumber);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    const std::string said = readText(errors);
    std::filesystem::remove(errors);

    ASSERT_TRUE(started) << "no temporary file was seen";
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << " without its own exit";
    EXPECT_EQ(WEXITSTATUS(status), GetParam().status);
    EXPECT_EQ(said, "civ2maps: interrupted; nothing was written to " + picture + "\n");
    EXPECT_EQ(temporaryIn(dir.root()), "");
    EXPECT_EQ(fixture::readFile(picture), kept);
#endif
}

INSTANTIATE_TEST_SUITE_P(Signals, Civ2MapsInterrupt,
                         ::testing::Values(StopCase{"Interrupt", SIGINT, 130},
#ifndef _WIN32
                                           StopCase{"Hangup", SIGHUP, 129},
#endif
                                           StopCase{"Termination", SIGTERM, 143}),
                         [](const ::testing::TestParamInfo<StopCase>& info) { return info.param.name; });

} // namespace
