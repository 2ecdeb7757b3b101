// Saving under system-call faults: each system call that a save makes (open,
// write, close, fsync, chmod, chown, rename) is made to fail in turn, with
// strace's fault injection, for the library's save and for civ2maps's
// refresh and set, in place and into a new file. Whatever fails, the target
// holds its old bytes (or, only once the rename has been made, the new ones),
// a failure is reported on standard error, and no temporary file is left.
// Besides, the temporary file must be flushed to disk before it is renamed,
// and a failing write, flush or close of it must fail the save: otherwise an
// unfinished file could replace the target. Skipped on Windows, and where
// strace is missing or may not trace (no ptrace), except in a CI run
// (CI set), where a fault test that cannot run is a failure.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fixture.h"
#include "run_program.h"

namespace {

using fixture::Bytes;
using fixture::RunResult;

// The calls by which a save opens, writes, closes, flushes, gives
// permissions to and renames its files, under every name the system has
// for them.
const char* const SAVE_CALLS[] = {"open",   "openat",    "creat",  "write",  "writev",   "close",
                                  "fsync",  "fdatasync", "chmod",  "fchmod", "fchmodat", "chown",
                                  "fchown", "fchownat",  "lchown", "rename", "renameat", "renameat2"};
const char* const RENAME_CALLS[] = {"rename", "renameat", "renameat2"};

std::string joined(const char* const* names, std::size_t count)
{
    std::string list;
    for (std::size_t i = 0; i < count; ++i)
        list += (i == 0 ? "" : ",") + std::string(names[i]);
    return list;
}

#ifndef _WIN32
std::string straceProgram()
{
    for (const char* candidate : {"/usr/bin/strace", "/bin/strace", "/usr/local/bin/strace"})
        if (std::filesystem::exists(candidate))
            return candidate;
    return std::string();
}
#endif

// One command that saves: program and arguments, with "IN" and "OUT"
// standing for the game read and the file written.
struct SaveCase {
    const char* name;
    const char* program;
    std::vector<std::string> args;
    bool inPlace; // OUT is IN
};

void PrintTo(const SaveCase& c, std::ostream* os)
{
    *os << c.name;
}

// One system call of a traced run: its name and which call of that name it
// was (1 for the first), the number strace's "when=" counts.
struct Call {
    std::string name;
    int occurrence;
    bool onTemporary = false;  // on the temporary file (".tmp"), by name or descriptor
    bool beforeRename = false; // made before the temporary file was renamed
};

// The calls whose failure means the temporary file may not hold what was
// written to it.
bool mustFailTheSave(const Call& call)
{
    static const std::set<std::string> CHECKED = {"write", "writev", "close", "fsync", "fdatasync"};
    return call.onTemporary && call.beforeRename && CHECKED.count(call.name) > 0;
}

bool isRename(const std::string& name)
{
    for (const char* rename : RENAME_CALLS)
        if (name == rename)
            return true;
    return false;
}

// The calls of a traced run (strace -f: "PID name(arguments) = result" a
// line) that work on a file in directory root: by its name (open, chmod,
// chown, rename; root's own name included, for the flush of the directory)
// or by a descriptor opened on such a name (write, close, fsync, fchmod).
// Calls on other descriptors (standard output, the sanitizers' own pipes)
// and the calls that start the program are not the save's.
std::vector<Call> callsOnFilesIn(const std::string& log, const std::string& root)
{
    std::vector<Call> calls;
    std::map<std::string, int> seen;
    std::set<long> descriptors; // open on a file in root
    std::set<long> temporaries; // open on a temporary file in root
    bool renamed = false;
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string pid;
        words >> pid;
        std::string rest;
        std::getline(words, rest);
        const std::string::size_type nameStart = rest.find_first_not_of(' ');
        const std::string::size_type paren = rest.find('(');
        if (nameStart == std::string::npos || paren == std::string::npos || paren <= nameStart)
            continue;
        const std::string name = rest.substr(nameStart, paren - nameStart);
        const int occurrence = ++seen[name];
        const std::string arguments = rest.substr(paren + 1);
        const std::string::size_type equals = rest.rfind(" = ");
        const long result = equals == std::string::npos ? -1 : std::strtol(rest.c_str() + equals + 3, nullptr, 10);

        bool onRoot = arguments.find("\"" + root) != std::string::npos;
        const bool byDescriptor = !arguments.empty() && std::isdigit(static_cast<unsigned char>(arguments[0]));
        const long descriptor = byDescriptor ? std::strtol(arguments.c_str(), nullptr, 10) : -1;
        if (!onRoot && byDescriptor)
            onRoot = descriptors.count(descriptor) > 0;
        if (!onRoot)
            continue;
        const bool namesTemporary = onRoot && !byDescriptor && arguments.find(".tmp\"") != std::string::npos;
        const bool onTemporary = !isRename(name) && (namesTemporary || temporaries.count(descriptor) > 0);
        calls.push_back({name, occurrence, onTemporary, !renamed});
        renamed = renamed || isRename(name);
        if ((name == "open" || name == "openat" || name == "creat") && result >= 0) {
            descriptors.insert(result);
            if (namesTemporary)
                temporaries.insert(result);
        }
        if (name == "close") {
            descriptors.erase(descriptor);
            temporaries.erase(descriptor);
        }
    }
    return calls;
}

class SaveUnderFaults : public ::testing::TestWithParam<SaveCase> {
protected:
    void SetUp() override
    {
#ifdef _WIN32
        GTEST_SKIP() << "system-call fault injection needs strace (Linux)";
#else
        // CI installs strace: there the test must run.
        const bool mustRun = std::getenv("CI") != nullptr && std::string(std::getenv("CI")) == "true";
        strace = straceProgram();
        if (strace.empty()) {
            if (mustRun)
                FAIL() << "strace is not installed, and a CI run must run the fault tests";
            GTEST_SKIP() << "strace is not installed";
        }
        if (fixture::runProgram(strace, {"-f", "-qq", "-o", "/dev/null", "--", "/bin/true"}).status != 0) {
            if (mustRun)
                FAIL() << "strace may not trace here, and a CI run must run the fault tests";
            GTEST_SKIP() << "strace may not trace here (ptrace is not permitted)";
        }
        // The leak checker stops the world with ptrace, which a traced
        // process cannot; leaks are the sanitizer runs' own business.
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
#endif
    }

    // Lays out the directory as before every run: the input game alone (and
    // the trace of the first run), so each run's leftovers are its own.
    void reset()
    {
        for (const std::string& name : fixture::listDirectory(dir.root()))
            if (name != "calls.log")
                std::filesystem::remove_all(dir.path(name));
        fixture::writeFile(in, original);
    }

    std::vector<std::string> arguments() const
    {
        std::vector<std::string> args;
        for (const std::string& arg : GetParam().args)
            args.push_back(arg == "IN" ? in : arg == "OUT" ? out : arg);
        return args;
    }

    RunResult traced(const std::vector<std::string>& straceOptions)
    {
        std::vector<std::string> args = straceOptions;
        args.push_back("--");
        args.push_back(GetParam().program);
        for (const std::string& arg : arguments())
            args.push_back(arg);
        return fixture::runProgram(strace, args);
    }

    std::string strace;
    fixture::TempDir dir;
    std::string in = dir.path("game.sav");
    std::string out = GetParam().inPlace ? in : dir.path("new.sav");
    Bytes original = fixture::build(fixture::makeLayout(fixture::MGE, 20, 10));
};

TEST_P(SaveUnderFaults, EveryFailingCallKeepsTheTargetWholeAndLeavesNothingBehind)
{
    // A run without faults gives the new bytes, and the calls to fail.
    reset();
    const std::string log = dir.path("calls.log");
    const RunResult clean = traced({"-f", "-qq", "-o", log, "-e", "trace=" + joined(SAVE_CALLS, std::size(SAVE_CALLS))});
    ASSERT_EQ(clean.status, 0) << clean.err;
    const Bytes written = fixture::readFile(out);
    std::string trace;
    {
        std::ifstream logFile(log);
        std::ostringstream text;
        text << logFile.rdbuf();
        trace = text.str();
    }
    const std::vector<Call> calls = callsOnFilesIn(trace, dir.root());

    // The target is replaced once: one temporary file, one rename, and the
    // temporary file reaches the disk before it.
    int renames = 0;
    bool flushedBeforeRename = false;
    for (const Call& call : calls) {
        renames += isRename(call.name) ? 1 : 0;
        flushedBeforeRename = flushedBeforeRename || (call.onTemporary && call.beforeRename &&
                                                      (call.name == "fsync" || call.name == "fdatasync"));
    }
    EXPECT_EQ(renames, 1) << trace;
    EXPECT_TRUE(flushedBeforeRename) << "the temporary file is renamed without being flushed to disk\n" << trace;

    // Runs whose injected fault made the save fail: none would mean that no
    // fault reached the program.
    int failedRuns = 0;
    for (const Call& failing : calls) {
        const std::string& call = failing.name;
        const int occurrence = failing.occurrence;
        SCOPED_TRACE(call + " number " + std::to_string(occurrence) + " fails");
        reset();
        const RunResult result =
            traced({"-f", "-qq", "-o", "/dev/null", "-e", "trace=" + call, "-e",
                    "inject=" + call + ":error=EIO:when=" + std::to_string(occurrence)});

        const std::vector<std::string> left = fixture::listDirectory(dir.root());
        for (const std::string& name : left)
            EXPECT_EQ(name.find(".tmp"), std::string::npos) << name << " was left behind";
        if (result.status == 0) {
            EXPECT_FALSE(mustFailTheSave(failing)) << "a failure on the temporary file was not reported";
            EXPECT_EQ(fixture::readFile(out), written) << "success reported but the target is not the new file";
            continue;
        }
        EXPECT_NE(result.err, "") << "failure with exit status " << result.status << " but no message";
        ++failedRuns;
        if (GetParam().inPlace) {
            EXPECT_TRUE(std::filesystem::exists(out)) << "the target is gone";
        }
        if (std::filesystem::exists(out)) {
            const Bytes target = fixture::readFile(out);
            EXPECT_TRUE(target == (GetParam().inPlace ? original : written) || target == written)
                << "the target holds neither its old nor its new bytes";
        }
    }
    EXPECT_GT(failedRuns, 0);
    std::cout << "[          ] " << failedRuns << " injected faults made the save fail\n";
}

INSTANTIATE_TEST_SUITE_P(
    LibraryAndCiv2Maps, SaveUnderFaults,
    ::testing::Values(SaveCase{"LibrarySaveInPlace", SAVE_GAME_PATH, {"IN", "OUT"}, true},
                      SaveCase{"LibrarySaveToNewFile", SAVE_GAME_PATH, {"IN", "OUT"}, false},
                      SaveCase{"RefreshInPlace", CIV2MAPS_PATH, {"refresh", "IN", "OUT"}, true},
                      SaveCase{"RefreshToNewFile", CIV2MAPS_PATH, {"refresh", "IN", "OUT"}, false},
                      SaveCase{"SetInPlace", CIV2MAPS_PATH, {"set", "IN", "OUT", "--value", "7", "--tile", "2,0"}, true},
                      SaveCase{"SetToNewFile", CIV2MAPS_PATH, {"set", "IN", "OUT", "--value", "7", "--tile", "2,0"},
                               false},
                      SaveCase{"Picture", CIV2MAPS_PATH, {"show", "IN", "--png", "OUT"}, false}),
    [](const ::testing::TestParamInfo<SaveCase>& info) { return info.param.name; });

} // namespace
