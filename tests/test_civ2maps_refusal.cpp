// civ2maps's refusals across commands, run in the test process: files that
// cannot be read or written and arguments that cannot be run, each named on
// standard error, with nothing written.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "LoadGame.h"
#include "SystemReason.h"
#include "WriteFile.h"
#include "civ2maps_run.h"
#include "fixture.h"
#include "png_fixture.h"

namespace {

using fixture::Bytes;
using fixture::FileLayout;
using fixture::RunResult;
using fixture::civ2maps;
using fixture::listDirectory;
using fixture::contains;
using fixture::replaceToken;

bool exists(const std::string& path)
{
    return std::filesystem::exists(path);
}

Bytes truncatedSave()
{
    Bytes bytes = fixture::build(fixture::makeLayout(fixture::MGE, 20, 10));
    // The file ends halfway through the terrain block of its 100 tiles.
    bytes.resize(fixture::firstMapOffset(fixture::MGE) + fixture::CIV_VIEW_BYTES_PER_TILE * 100 +
                 fixture::TERRAIN_BYTES_PER_TILE * 100 / 2);
    return bytes;
}

Bytes unknownVersion()
{
    Bytes bytes = fixture::build(fixture::makeLayout(fixture::MGE, 20, 10));
    bytes[fixture::VERSION_OFFSET] = 41;
    return bytes;
}

// The version after the last one read, in a file laid out as version 51.
Bytes version52()
{
    Bytes bytes = fixture::build(fixture::makeLayout(fixture::TOT11_V51, 20, 10, 2));
    bytes[fixture::VERSION_OFFSET] = 52;
    return bytes;
}

// ToT maps beyond the fourth have no terrain rules to rate them by.
Bytes fiveMapToT()
{
    return fixture::build(fixture::makeLayout(fixture::TOT11, 20, 8, 5));
}

Bytes plainSave()
{
    return fixture::build(fixture::makeLayout(fixture::MGE, 20, 10));
}

// A game of two maps, to be shown against a file of one.
Bytes twoMapToT()
{
    return fixture::build(fixture::makeLayout(fixture::TOT11, 20, 8, 2));
}

struct RefusalCase {
    const char* name;
    Bytes (*input)(); // written as in.sav; null: no input file
    std::vector<std::string> args; // "IN", "OUT" and "OTHER" stand for the paths
    std::string outName;
    int status;
    // Part of standard error, naming the file or argument at fault; {IN},
    // {OUT} and {OTHER} stand for the paths.
    std::string errorPart;
};

void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.name;
}

class Civ2MapsRefusal : public ::testing::TestWithParam<RefusalCase> {};

// Every refusal exits with its status, says on standard error what is wrong
// with which file or argument, prints nothing on standard output and leaves
// the directory as it was: no OUT, no temporary file, an old OUT untouched.
TEST_P(Civ2MapsRefusal, NamesWhatIsWrongAndWritesNothing)
{
    const RefusalCase& c = GetParam();
    for (bool outExists : {false, true}) {
        SCOPED_TRACE(outExists ? "OUT exists" : "no OUT");
        fixture::TempDir dir;
        const std::string in = dir.path("in.sav");
        const std::string out = dir.path(c.outName);
        const std::string other = dir.path("other.sav");
        if (c.input != nullptr)
            fixture::writeFile(in, c.input());
        fixture::writeFile(other, plainSave());
        if (outExists)
            fixture::writeFile(out, {'k', 'e', 'e', 'p'});

        std::vector<std::string> args;
        for (const std::string& arg : c.args)
            args.push_back(arg == "IN" ? in : arg == "OUT" ? out : arg == "OTHER" ? other : arg);
        const std::string errorPart =
            replaceToken(replaceToken(replaceToken(c.errorPart, "{IN}", in), "{OUT}", out), "{OTHER}", other);
        fixture::expectRefusal(dir.root(), args, c.status, errorPart);
    }
}

const char* const USAGE = "Usage: civ2maps";
const std::string READABLE_VERSIONS_HINT =
    " (civ2maps reads versions 39, 40, 44, 49, 50 and 51, and map-only .mp files)\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, Civ2MapsRefusal,
    ::testing::Values(
        // Files that cannot be read or do not hold what is asked for: status 1.
        RefusalCase{"TruncatedFile", truncatedSave, {"refresh", "IN", "OUT"}, "out.sav", 1,
                    "File: {IN} Read Error. ({IN} is "},
        RefusalCase{"EmptyFile", [] { return Bytes{}; }, {"show", "IN"}, "out.png", 1,
                    "File: {IN} Read error. ({IN} is empty (0 bytes))\n"},
        RefusalCase{"PictureOverTheInput", plainSave, {"show", "IN", "--png", "IN"}, "out.png", 2,
                    "civ2maps: refusing to write the picture over {IN}: it is the file read"},
        RefusalCase{"PictureOverTheOtherFile", plainSave, {"show", "IN", "--against", "OTHER", "--png", "OTHER"},
                    "out.png", 2, "civ2maps: refusing to write the picture over {OTHER}: it is the file read"},
        RefusalCase{"UnknownVersion", unknownVersion, {"refresh", "IN", "OUT"}, "out.sav", 1,
                    "{IN} Unrecognized savegame/scenario version number: 41" + READABLE_VERSIONS_HINT},
        RefusalCase{"VersionAfter51", version52, {"show", "IN", "--png", "OUT"}, "out.png", 1,
                    "{IN} Unrecognized savegame/scenario version number: 52" + READABLE_VERSIONS_HINT},
        RefusalCase{"MissingFile", nullptr, {"refresh", "IN", "OUT"}, "out.sav", 1,
                    "civ2maps: cannot read {IN}: No such file or directory\n"},
        RefusalCase{"MapNotInFile", plainSave, {"refresh", "IN", "OUT", "--map", "3"}, "out.sav", 2,
                    "civ2maps: {IN} has only map 0; there is no map 3\n"},
        RefusalCase{"MapNotInAGameOfTwoMaps", twoMapToT, {"show", "IN", "--map", "2", "--png", "OUT"}, "out.png", 2,
                    "civ2maps: {IN} has maps 0 to 1; there is no map 2\n"},
        RefusalCase{"MapNotInTheOtherFile", twoMapToT, {"show", "IN", "--map", "1", "--against", "OTHER", "--png", "OUT"},
                    "out.png", 2, "civ2maps: {OTHER} has only map 0; there is no map 1\n"},
        RefusalCase{"SetOnAMapNotInFile", plainSave, {"set", "IN", "OUT", "--map", "1", "--value", "0", "--tile", "0,0"},
                    "out.sav", 2, "civ2maps: {IN} has only map 0; there is no map 1\n"},
        RefusalCase{"MapWithoutTerrainRules", fiveMapToT, {"refresh", "IN", "OUT"}, "out.sav", 1,
                    "No terrain rules for map 4 are defined."},
        RefusalCase{"PictureAgainstAMissingFile", plainSave, {"show", "IN", "--png", "OUT", "--against", "nowhere"},
                    "out.png", 1, "civ2maps: cannot read nowhere: No such file or directory\n"},
        // Command lines that cannot be run: status 2, naming the argument.
        RefusalCase{"NegativeMap", plainSave, {"refresh", "IN", "OUT", "--map", "-1"}, "out.sav", 2,
                    "invalid value '-1' for --map (a map number is 0 or more)"},
        RefusalCase{"NonNumericMap", plainSave, {"refresh", "IN", "OUT", "--map", "one"}, "out.sav", 2,
                    "invalid value 'one' for --map (a map number is 0 or more)"},
        RefusalCase{"HugeMap", plainSave, {"show", "IN", "--png", "OUT", "--map", "99999999999"}, "out.png", 2,
                    "invalid value '99999999999' for --map (no file has that many maps)"},
        RefusalCase{"StaleWithAgainst", plainSave, {"show", "IN", "--png", "OUT", "--stale", "--against", "IN"}, "out.png",
                    2, "options --stale and --against cannot be combined"},
        RefusalCase{"StaleWithoutPicture", plainSave, {"show", "IN", "--stale"}, "out.png", 2,
                    "option --stale needs --png"},
        RefusalCase{"GridWithoutPicture", plainSave, {"show", "IN", "--grid", "5"}, "out.png", 2,
                    "option --grid needs --png"},
        RefusalCase{"GridOfNone", plainSave, {"show", "IN", "--png", "OUT", "--grid", "0"}, "out.png", 2,
                    "invalid value '0' for --grid (expected 1 to 255)"},
        RefusalCase{"MarksWithoutPicture", plainSave, {"show", "IN", "--marks"}, "out.png", 2,
                    "option --marks needs --png"},
        RefusalCase{"StaleOnRefresh", plainSave, {"refresh", "IN", "OUT", "--stale"}, "out.sav", 2,
                    "unknown option '--stale'"},
        RefusalCase{"UnknownModel", plainSave, {"refresh", "IN", "OUT", "--model", "exact"}, "out.sav", 2,
                    "invalid value 'exact' for --model (expected game or simple)"},
        RefusalCase{"ModelOptionOnShow", plainSave, {"show", "IN", "--model", "game"}, "out.png", 2,
                    "unknown option '--model'"},
        RefusalCase{"MissingOut", plainSave, {"refresh", "IN"}, "out.sav", 2, "refresh needs FILE and OUT"},
        RefusalCase{"ExtraArgument", plainSave, {"refresh", "IN", "OUT", "more"}, "out.sav", 2,
                    "unexpected argument 'more'"},
        RefusalCase{"PictureOptionOnRefresh", plainSave, {"refresh", "IN", "OUT", "--png", "OUT"}, "out.sav", 2,
                    "unknown option '--png'"},
        RefusalCase{"SavedGameIntoMapOnlyName", plainSave, {"refresh", "IN", "OUT"}, "out.mp", 2,
                    "{IN} is a saved game but {OUT} is named as a map-only file (.mp)"},
        RefusalCase{"BadScale", plainSave, {"show", "IN", "--png", "OUT", "--scale", "33"}, "out.png", 2,
                    "invalid value '33' for --scale (expected 1 to 32)"},
        RefusalCase{"TileOffTheMap", plainSave, {"set", "IN", "OUT", "--value", "0", "--tile", "40,0"}, "out.sav", 2,
                    "tile 40,0 is off the map"}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

TEST(Civ2MapsRefusal, TargetsThatAreNotRegularFilesAreLeftAsTheyWere)
{
#ifdef _WIN32
    GTEST_SKIP() << "needs a FIFO (mkfifo)";
#else
    fixture::TempDir dir;
    const std::string in = dir.path("in.sav");
    fixture::writeFile(in, plainSave());
    const std::string directory = dir.path("folder.sav");
    std::filesystem::create_directory(directory);
    fixture::writeFile(directory + "/inside", {1});
    const std::string pipe = dir.path("pipe.sav");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const std::vector<std::string> before = listDirectory(dir.root());

    // A directory is refused before anything is written (exit status 2, see
    // the exit-status table test); what else is no regular file fails the
    // write.
    const std::pair<std::string, std::string> targets[] = {
        {pipe, "not a regular file"},
        {dir.path("no-such-dir/out.sav"), "No such file or directory"},
    };
    for (const auto& [target, reason] : targets) {
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"refresh", in, target}, std::vector<std::string>{"show", in, "--png", target}}) {
            SCOPED_TRACE(args[0] + " into " + target);
            RunResult result = civ2maps(args);
            EXPECT_EQ(result.status, 1);
            EXPECT_EQ(result.out, "");
            EXPECT_EQ(result.err, "civ2maps: cannot write " + target + ": " + reason + "\n");
            EXPECT_EQ(listDirectory(dir.root()), before);
        }
    }
    EXPECT_TRUE(exists(directory + "/inside"));
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));
#endif
}

// A slip on the command line never replaces a file by one of another kind:
// no picture over what is not a PNG, no game over what civ2maps cannot read
// as a game. Exit 2, the file named, every file kept.
TEST(Civ2MapsRefusal, NeverWritesOverAFileOfAnotherKind)
{
    const struct {
        const char* name;
        std::vector<std::string> args; // IN, TARGET and LINK stand for the paths
        const char* target;            // a file holding "keep"
        std::string errorPart;         // {TARGET} stands for its path
    } cases[] = {
        {"picture over a text file", {"show", "IN", "--png", "TARGET"}, "notes.txt",
         "refusing to write the picture over {TARGET}: it exists and is not a PNG picture"},
        {"picture over the input through a link", {"show", "IN", "--png", "LINK"}, "notes.txt",
         "refusing to write the picture over {LINK}: it is the file read"},
        {"refresh over a file that is not a game", {"refresh", "IN", "TARGET"}, "old.sav",
         "refusing to write over {TARGET}: it exists and civ2maps cannot read it as a game"},
        {"set over a file that is not a game", {"set", "IN", "TARGET", "--value", "0", "--tile", "0,0"}, "old.sav",
         "refusing to write over {TARGET}: it exists and civ2maps cannot read it as a game"},
        {"refresh over a file, giving the reason it is no game", {"refresh", "IN", "TARGET", "--map", "0"}, "old.sav",
         "cannot read it as a game (File: {TARGET} Read error."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fixture::TempDir dir;
        const std::string in = dir.path("in.sav");
        fixture::writeFile(in, plainSave());
        const std::string target = dir.path(c.target);
        fixture::writeFile(target, {'k', 'e', 'e', 'p'});
        const std::string link = dir.path("link.sav");
#ifdef _WIN32
        // Creating a symbolic link needs a privilege a test does not have.
        if (std::find(c.args.begin(), c.args.end(), "LINK") != c.args.end())
            continue;
#else
        std::filesystem::create_symlink(in, link);
#endif
        std::vector<std::string> args;
        for (const std::string& arg : c.args)
            args.push_back(arg == "IN" ? in : arg == "TARGET" ? target : arg == "LINK" ? link : arg);
        fixture::expectRefusal(dir.root(), args, 2,
                               replaceToken(replaceToken(c.errorPart, "{TARGET}", target), "{LINK}", link));
    }
}

// Writing a game over itself stays allowed, and over another game with
// --force, and so does a picture over a picture.
TEST(Civ2MapsRefusal, WritesAGameOverAGameAndAPictureOverAPicture)
{
    fixture::TempDir dir;
    const std::string in = dir.path("in.sav");
    fixture::writeFile(in, plainSave());
    const std::string older = dir.path("older.sav");
    fixture::writeFile(older, plainSave());
    const std::string png = dir.path("map.png");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"refresh", in, in}, std::vector<std::string>{"refresh", in, older, "--force"},
          std::vector<std::string>{"set", in, older, "--value", "3", "--tile", "0,0", "--force"},
          std::vector<std::string>{"show", in, "--png", png}, std::vector<std::string>{"show", in, "--png", png}}) {
        SCOPED_TRACE(args[0] + " into " + args.back());
        const RunResult result = civ2maps(args);
        EXPECT_EQ(result.status, 0) << result.err;
    }
}

// A game other than FILE is written over only with --force; FILE itself,
// under any name, needs nothing, and neither does an empty file.
TEST(Civ2MapsRefusal, WritesOverAnotherGameOnlyWithForce)
{
    fixture::TempDir dir;
    const std::string in = dir.path("in.sav");
    fixture::writeFile(in, plainSave());
    const std::string victim = dir.path("victim.sav");
    // Another edition's game, of version 51 among them: each must read as
    // a game, or even --force would not write over it.
    for (const int version : {fixture::MGE, fixture::TOT11, fixture::TOT11_V51}) {
        SCOPED_TRACE("victim of version " + std::to_string(version));
        fixture::writeLayout(dir, "victim.sav", fixture::makeLayout(version, 10, 6));
        const Bytes kept = fixture::readFile(victim);
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"refresh", in, victim},
              std::vector<std::string>{"set", in, victim, "--value", "3", "--tile", "0,0"}}) {
            SCOPED_TRACE(args[0]);
            fixture::expectRefusal(dir.root(), args, 2,
                                   "refusing to write " + in + "'s game over " + victim + ": it is another game, not " +
                                       in + "; give --force to replace it");
            std::vector<std::string> forced = args;
            forced.push_back("--force");
            const RunResult result = civ2maps(forced);
            EXPECT_EQ(result.status, 0) << result.err;
            EXPECT_NE(fixture::readFile(victim), kept);
            fixture::writeFile(victim, kept);
        }
    }
    std::filesystem::remove(victim);

    const std::string sameThroughDot = dir.root() + "/./in.sav";
    const std::string hardLink = dir.path("hard.sav");
    std::filesystem::create_hard_link(in, hardLink);
    const std::string empty = dir.path("empty.sav");
    fixture::writeFile(empty, {});
    // The hard link first: writing in replaces in by a new file, which the
    // link then no longer is.
    std::vector<std::string> targets = {hardLink, in, sameThroughDot, empty, dir.path("new.sav")};
#ifndef _WIN32
    const std::string symbolic = dir.path("link.sav");
    std::filesystem::create_symlink(in, symbolic);
    targets.push_back(symbolic);
#endif
    for (const std::string& target : targets) {
        SCOPED_TRACE(target);
        const RunResult result = civ2maps({"set", in, target, "--value", "3", "--tile", "0,0"});
        EXPECT_EQ(result.status, 0) << result.err;
    }
}

// Where the library's message gives no reason, civ2maps adds the one it
// sees, after the library's own words.
TEST(Civ2MapsRefusal, SaysWhyAFileCouldNotBeRead)
{
    fixture::TempDir dir;
    const std::string folder = dir.path("folder.sav");
    std::filesystem::create_directory(folder);
    const std::string savedGameAsMp = dir.path("game.mp");
    fixture::writeFile(savedGameAsMp, plainSave());
    // A saved game whose first bytes read as a map-only header of no tiles.
    const std::string noTilesAsMp = dir.path("empty-header.mp");
    Bytes zeroedStart = plainSave();
    std::fill(zeroedStart.begin(), zeroedStart.begin() + 6, 0); // width, height, area
    fixture::writeFile(noTilesAsMp, zeroedStart);
    const std::string mapAsSav = fixture::writeLayout(dir, "map.sav", fixture::makeLayout(fixture::MAP_ONLY, 20, 10));
    const std::string picture = dir.path("map.png");
    fixture::writePng(picture, fixture::RgbPicture{2, 2, std::vector<unsigned char>(12, 0x55)});
    const std::pair<std::string, std::string> cases[] = {
        {noTilesAsMp, "civ2maps: File: " + noTilesAsMp + " holds no map (this looks like a saved game of version 44"},
#ifdef _WIN32
        // Windows refuses to open a directory as a file at all.
        {folder, "civ2maps: cannot read " + folder + ": " + folder + " is a directory, not a file\n"},
#else
        {folder, "civ2maps: File: " + folder + " Read error. (" + folder + " is a directory, not a file)\n"},
#endif
        {savedGameAsMp, "(this looks like a saved game of version 44; only names ending in .mp are read as "
                        "map-only files)\n"},
        {mapAsSav, "(this looks like a map-only file; only names ending in .mp are read as map-only files)\n"},
        {picture, "(" + picture + " is a PNG picture, not a saved game or map)\n"},
    };
    for (const auto& [file, errorPart] : cases) {
        SCOPED_TRACE(file);
        fixture::expectRefusal(dir.root(), {"show", file}, 1, errorPart);
    }
}

// The page has a file's bytes, not the file: read from memory, the same
// bytes give the same message, reason included, as read from disk.
TEST(Civ2MapsRefusal, BytesInMemoryGiveTheReasonTheFileGives)
{
    fixture::TempDir dir;
    Bytes zeroedStart = plainSave();
    std::fill(zeroedStart.begin(), zeroedStart.begin() + 6, 0); // a map-only header of no tiles
    const Bytes png = fixture::claimingPng(2, 2, false);
    const struct {
        const char* name;
        Bytes bytes;
        const char* reason;
    } cases[] = {
        {"empty.sav", {}, "is empty (0 bytes)"},
        {"truncated.sav", truncatedSave(), "shorter than its header says"},
        {"version41.sav", unknownVersion(), "(civ2maps reads versions "},
        {"picture.sav", png, "is a PNG picture"},
        {"game.mp", plainSave(), "looks like a saved game of version 44"},
        {"no-tiles.mp", zeroedStart, "holds no map (this looks like a saved game"},
        {"map.sav", fixture::build(fixture::makeLayout(fixture::MAP_ONLY, 20, 10)), "looks like a map-only file"},
    };
    const auto messageOf = [](const std::function<void(Civ2SavedGame&)>& load) {
        Civ2SavedGame game;
        try {
            load(game);
        } catch (const std::runtime_error& error) {
            return std::string(error.what());
        }
        return std::string("loaded");
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.path(c.name);
        fixture::writeFile(path, c.bytes);
        const std::string fromFile = messageOf([&](Civ2SavedGame& game) { loadGame(game, path); });
        std::filesystem::remove(path); // nothing on disk to see the reason in
        std::istringstream in(std::string(c.bytes.begin(), c.bytes.end()));
        const std::string fromBytes = messageOf([&](Civ2SavedGame& game) { loadGameFrom(game, in, path); });
        EXPECT_TRUE(contains(fromFile, c.reason)) << fromFile;
        EXPECT_EQ(fromBytes, fromFile);
    }
}

TEST(Civ2MapsRefusal, PictureTooLargeIsNotWritten)
{
    fixture::TempDir dir;
    // 40000 game columns at 32 pixels each is beyond any PNG viewer.
    const std::string input = fixture::writeLayout(dir, "wide.mp", fixture::makeLayout(fixture::MAP_ONLY, 40000, 2));
    const std::string png = dir.path("wide.png");
    RunResult result = civ2maps({"show", input, "--png", png, "--scale", "32"});
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(contains(result.err, "too large")) << result.err;
    EXPECT_FALSE(exists(png));
}


} // namespace

TEST(WriteFailureText, NamesTheFolderWhenItRefusesTheTemporaryFile)
{
    using Kind = Civ2Failure::Kind;
    const std::error_code denied = std::make_error_code(std::errc::permission_denied);
    const std::error_code full = std::make_error_code(std::errc::no_space_on_device);
    const std::string deniedReason = SystemReason::of(Civ2Failure(Kind::CANNOT_OPEN, "", denied));
    const std::string fullReason = SystemReason::of(Civ2Failure(Kind::CANNOT_WRITE, "", full));
    struct Case {
        std::string target;
        Civ2Failure failure;
        std::string text;
    };
    const Case cases[] = {
        {"maps/out.sav", Civ2Failure(Kind::CANNOT_OPEN, "", denied),
         "cannot write maps/out.sav: the folder maps lets no new file be made (" + deniedReason + ")"},
        {"out.sav", Civ2Failure(Kind::CANNOT_OPEN, "", denied),
         "cannot write out.sav: the current folder lets no new file be made (" + deniedReason + ")"},
        {"maps/out.sav", Civ2Failure(Kind::CANNOT_WRITE, "", full), "cannot write maps/out.sav: " + fullReason},
        {"maps", Civ2Failure(Kind::NOT_REGULAR_FILE, ""), "cannot write maps: not a regular file"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(writeFailureText(c.target, c.failure), c.text);
}
