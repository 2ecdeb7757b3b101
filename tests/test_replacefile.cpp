// Replacing a file through a temporary one: which targets count as special,
// and what a failing writer leaves behind.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "civ2failure.h"
#include "civ2replacefile.h"
#include "civ2sav.h"
#include "fixture.h"

namespace {

using fixture::Bytes;

#ifdef _WIN32
// The null device exists but is not a regular file, so it serves as a target that replace must
// refuse.
const std::string NULL_DEVICE = "NUL";
#else
const std::string NULL_DEVICE = "/dev/null";
#endif

// A missing target, a dangling link and a path below a missing directory all count as not special.
// A link is judged by what it points at, so link-to-folder is special while link-to-file is not.
TEST(ReplaceFile, OnlyExistingFilesThatAreNotRegularAreSpecial)
{
#ifdef _WIN32
    GTEST_SKIP() << "needs FIFOs, symbolic links and /dev/null";
#else
    namespace fs = std::filesystem;
    fixture::TempDir dir;
    fixture::writeFile(dir.path("file"), {1});
    fs::create_directory(dir.path("folder"));
    // The ASSERT stops the test if the named pipe cannot be made, since the "pipe" case depends on
    // it.
    ASSERT_EQ(mkfifo(dir.path("pipe").c_str(), 0600), 0);
    // The link targets are relative, so they resolve inside dir. "nothing" is never created, which
    // leaves "dangling" pointing at no file.
    fs::create_symlink("file", dir.path("link-to-file"));
    fs::create_symlink("folder", dir.path("link-to-folder"));
    fs::create_symlink("nothing", dir.path("dangling"));

    const struct {
        std::string name;
        bool special;
    } cases[] = {
        {dir.path("file"), false},          {dir.path("link-to-file"), false}, {dir.path("nothing"), false},
        {dir.path("dangling"), false},      {dir.path("nothing/below"), false}, {dir.path("folder"), true},
        {dir.path("link-to-folder"), true}, {dir.path("pipe"), true},           {NULL_DEVICE, true},
    };
    for (const auto& c : cases) {
        // Each failure in this pass of the loop carries the case's path.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Civ2ReplaceFile::isSpecialFile(c.name), c.special);
    }
#endif
}

// Whatever the writer throws, the target keeps its bytes and the temporary
// file goes; a message that names the temporary file names the target.
TEST(ReplaceFile, AFailingWriterLeavesTheTargetAsItWas)
{
    fixture::TempDir dir;
    const std::string target = dir.path("target.bin");
    const Bytes old = {'o', 'l', 'd'};
    fixture::writeFile(target, old);
    // The listing is taken after the target is written, so comparing against it later shows that
    // no temporary file was left behind.
    const std::vector<std::string> before = fixture::listDirectory(dir.root());
    std::string written;
    // The returned writer records the temporary path, writes new bytes to it, then runs thrown.
    // thrown is captured by value because the returned lambda is used after this outer call has
    // ended.
    auto writeThenThrow = [&](auto thrown) {
        return [&written, thrown](const std::string& temporary) {
            written = temporary;
            fixture::writeFile(temporary, {'n', 'e', 'w'});
            thrown(temporary);
        };
    };

    // The thrown message names the temporary path twice. Expecting the target in both places shows
    // that every occurrence is rewritten, not just the first.
    EXPECT_EQ(fixture::failureOf([&] {
                  Civ2ReplaceFile::replace(target, writeThenThrow([](const std::string& temporary) {
                      throw std::runtime_error("Cannot write " + temporary + " (" + temporary + ")");
                  }));
              }),
              "Cannot write " + target + " (" + target + ")");
    // The writer was handed a separate file, never the target itself.
    EXPECT_NE(written, target);
    EXPECT_EQ(fixture::readFile(target), old);
    EXPECT_EQ(fixture::listDirectory(dir.root()), before);

    // An exception that is not a std::exception must pass through with its type intact and still
    // leave the target and the directory unchanged.
    EXPECT_THROW(Civ2ReplaceFile::replace(target, writeThenThrow([](const std::string&) { throw 42; })), int);
    EXPECT_EQ(fixture::readFile(target), old);
    EXPECT_EQ(fixture::listDirectory(dir.root()), before);
}

// A directory, the null device and a target whose parent is missing must each fail with their own
// message before the writer ever runs.
TEST(ReplaceFile, SpecialFilesAndMissingDirectoriesAreRefusedBeforeWriting)
{
    fixture::TempDir dir;
    const std::string missingDirectory = dir.path("nowhere/out.bin");
    const struct {
        std::string target;
        std::string message;
    } cases[] = {
        {dir.root(), "Could not replace " + dir.root() + ": not a regular file"},
        {NULL_DEVICE, "Could not replace " + NULL_DEVICE + ": not a regular file"},
        {missingDirectory, "Could not open file: " + missingDirectory},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        bool called = false;
        EXPECT_EQ(fixture::failureOf(
                      [&] { Civ2ReplaceFile::replace(c.target, [&](const std::string&) { called = true; }); }),
                  c.message);
        EXPECT_FALSE(called);
    }
}

} // namespace

namespace {

// The kind of the Civ2Failure that action throws; fails the test when it
// throws anything else or nothing.
Civ2Failure::Kind kindOfFailure(const std::function<void()>& action, int* errorNumber = nullptr)
{
    // When a Civ2Failure is caught, its kind is returned and, if errorNumber was given, the
    // failure's system error value is stored there.
    try {
        action();
    } catch (const Civ2Failure& failure) {
        if (errorNumber != nullptr)
            *errorNumber = failure.systemError().value();
        return failure.kind();
    }
    // This line is reached only when action returned normally. The value returned here is
    // arbitrary, since the test has already failed.
    ADD_FAILURE() << "no Civ2Failure thrown";
    return Civ2Failure::Kind::UNKNOWN_VERSION;
}

} // namespace

// What a caller tells apart is told by kind, with the system's error code
// from where it happened, under the library's unchanged messages.
TEST(FailureKinds, LoadSaveAndReplaceNameTheirFailuresByKind)
{
    fixture::TempDir dir;
    Civ2SavedGame game;
    // Each call to kindOfFailure that is passed &errorNumber overwrites it, so each check reads
    // the value from the call just before it.
    int errorNumber = 0;
    EXPECT_EQ(kindOfFailure([&] { game.load(dir.path("missing.sav")); }, &errorNumber),
              Civ2Failure::Kind::CANNOT_OPEN);
    EXPECT_EQ(errorNumber, ENOENT);

    // A well-formed layout is built, then its version byte is overwritten with a value the loader
    // does not accept.
    fixture::Bytes unknown = fixture::build(fixture::makeLayout(fixture::MGE, 20, 10));
    unknown[fixture::VERSION_OFFSET] = 41;
    fixture::writeFile(dir.path("unknown.sav"), unknown);
    EXPECT_EQ(kindOfFailure([&] { game.load(dir.path("unknown.sav")); }), Civ2Failure::Kind::UNKNOWN_VERSION);

    const std::string folder = dir.path("folder");
    std::filesystem::create_directory(folder);
    EXPECT_EQ(kindOfFailure([&] { Civ2ReplaceFile::replace(folder, [](const std::string&) {}); }),
              Civ2Failure::Kind::NOT_REGULAR_FILE);
    // The directory "none" does not exist, so the temporary file beside the target cannot be
    // opened.
    EXPECT_EQ(kindOfFailure([&] { Civ2ReplaceFile::replace(dir.path("none/out.sav"), [](const std::string&) {}); },
                            &errorNumber),
              Civ2Failure::Kind::CANNOT_OPEN);
#ifndef _WIN32
    // Windows records it as GetLastError() instead.
    EXPECT_EQ(errorNumber, ENOENT);
#endif

    // A writer's failure keeps its kind, renamed after the target.
    const std::string target = dir.path("out.sav");
    try {
        Civ2ReplaceFile::replace(target, [](const std::string& temporary) {
            throw Civ2Failure(Civ2Failure::Kind::CANNOT_WRITE, "File: " + temporary + " Write Error.");
        });
        // This line is reached only if replace returned instead of passing on the writer's
        // failure.
        ADD_FAILURE() << "no failure";
    } catch (const Civ2Failure& failure) {
        EXPECT_EQ(failure.kind(), Civ2Failure::Kind::CANNOT_WRITE);
        EXPECT_STREQ(failure.what(), ("File: " + target + " Write Error.").c_str());
    }
}
