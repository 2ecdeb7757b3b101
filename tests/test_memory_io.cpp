// Games read from memory and written to memory: byte-identical round trips of
// real-sized files and of the shipped examples, the same bytes and messages
// as through files, the kinds of failures, and the bytes kept after a
// map-only file's terrain block.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "civ2failure.h"
#include "civ2sav.h"
#include "fixture.h"

namespace {

using fixture::Bytes;
using fixture::FileLayout;
using fixture::failureOf;

// Each byte becomes one char of the string, so the same data can be read through a
// std::istringstream by loadFrom.
std::string asText(const Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

Bytes asBytes(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// The name stands where a path would in failure messages, such as "File: old.sav ..." below;
// map-only layouts get an .mp name and the rest .sav.
std::string nameFor(const FileLayout& layout)
{
    return layout.version == fixture::MAP_ONLY ? "game.mp" : "game.sav";
}

// Starts from the fixture's options for the version and also keeps the bytes after the terrain
// block, so a map-only file with trailing bytes can come back whole.
Civ2SavedGame::LoadOptions keepingEverything(int version)
{
    Civ2SavedGame::LoadOptions options = fixture::loadOptionsFor(version);
    options.keepBytesAfterTerrain = true;
    return options;
}

void loadFromMemory(Civ2SavedGame& game, const Bytes& bytes, const std::string& name,
                    const Civ2SavedGame::LoadOptions& options)
{
    std::istringstream in(asText(bytes));
    game.loadFrom(in, name, options);
}

// The name only labels failures here; the MapOnly cases below also save under "game.sav" and still
// expect their original bytes. A failure from saveTo propagates to the caller.
Bytes saveToMemory(Civ2SavedGame& game, const std::string& name = "game.sav")
{
    std::ostringstream out;
    game.saveTo(out, name);
    return asBytes(out.str());
}

// The failure that action throws: its message and, for a Civ2Failure, the
// kind and the system error beside it.
struct Caught {
    // Left as is when the action throws nothing, which the tests compare against.
    std::string message = "(no failure)";
    bool isFailure = false;
    // kind and systemError mean something only when isFailure is true; the CANNOT_OPEN default is
    // not a result.
    Civ2Failure::Kind kind = Civ2Failure::Kind::CANNOT_OPEN;
    std::error_code systemError;
};

// Civ2Failure is tried before std::runtime_error so that its kind and system error are kept.
// Exceptions of other types propagate out of caught.
Caught caught(const std::function<void()>& action)
{
    Caught result;
    try {
        action();
    } catch (const Civ2Failure& failure) {
        result = {failure.what(), true, failure.kind(), failure.systemError()};
    } catch (const std::runtime_error& error) {
        result.message = error.what();
    }
    return result;
}

struct SizedCase {
    const char* name;
    FileLayout layout;
};

// Lets gtest name a failing parameter by its case name instead of dumping the layout's bytes.
void PrintTo(const SizedCase& c, std::ostream* os)
{
    *os << c.name;
}

FileLayout withTransporters(FileLayout layout, std::uint32_t count)
{
    layout.transporters = count;
    return layout;
}

FileLayout withTrailing(FileLayout layout, Bytes trailing)
{
    layout.trailing = std::move(trailing);
    return layout;
}

class MemoryRoundTrip : public ::testing::TestWithParam<SizedCase> {};

// Through memory the file comes back byte for byte, and saveTo writes exactly
// the bytes that save puts into a file.
TEST_P(MemoryRoundTrip, GivesBackEveryByteAndTheBytesOfSave)
{
    const FileLayout& layout = GetParam().layout;
    const Bytes original = fixture::build(layout);
    Civ2SavedGame game;
    // keepingEverything matters for MapOnlyWithTrailingBytes: without it the five trailing bytes
    // would be dropped and the comparison would fail.
    loadFromMemory(game, original, nameFor(layout), keepingEverything(layout.version));
    EXPECT_TRUE(saveToMemory(game) == original);

    fixture::TempDir dir;
    const std::string file = dir.path(nameFor(layout));
    // The same loaded game is written to a real file too, checking that save and saveTo agree byte
    // for byte.
    game.save(file);
    EXPECT_TRUE(fixture::readFile(file) == original);
}

// The game's own sizes: 50 x 80 tiles for the classic editions, the largest
// area a file holds (4 maps of 65535 tiles) for ToT.
INSTANTIATE_TEST_SUITE_P(
    RealSizes, MemoryRoundTrip,
    ::testing::Values(SizedCase{"CIC", fixture::makeLayout(fixture::CIC, 100, 80)},
                      SizedCase{"FW", fixture::makeLayout(fixture::FW, 100, 80)},
                      SizedCase{"MGE", fixture::makeLayout(fixture::MGE, 150, 120)},
                      SizedCase{"ToT10", withTransporters(fixture::makeLayout(fixture::TOT10, 100, 80, 2), 40)},
                      SizedCase{"ToT11Largest", withTransporters(fixture::makeLayout(fixture::TOT11, 510, 257, 4), 7)},
                      SizedCase{"Version51", fixture::makeLayout(fixture::TOT11_V51, 100, 80, 3)},
                      SizedCase{"MapOnly", fixture::makeLayout(fixture::MAP_ONLY, 100, 80)},
                      SizedCase{"MapOnlyWithTrailingBytes",
                                withTrailing(fixture::makeLayout(fixture::MAP_ONLY, 100, 80), {9, 8, 7, 0, 255})}),
    [](const ::testing::TestParamInfo<SizedCase>& info) { return info.param.name; });

TEST(MemoryRoundTripExamples, EveryShippedFileComesBackByteForByte)
{
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(CIV2_EXAMPLES_DIR)) {
        const std::string name = entry.path().filename().string();
        const std::string extension = entry.path().extension().string();
        if (extension != ".sav" && extension != ".mp")
            continue;
        SCOPED_TRACE(name);
        ++files;
        const Bytes original = fixture::readFile(entry.path().string());
        // Options are set by hand rather than per version, because each shipped file's version is
        // not known ahead.
        Civ2SavedGame::LoadOptions options;
        options.acceptVersion51 = true;
        options.keepBytesAfterTerrain = true;
        Civ2SavedGame fromMemory;
        loadFromMemory(fromMemory, original, name, options);
        EXPECT_TRUE(saveToMemory(fromMemory) == original);
        Civ2SavedGame fromFile;
        fromFile.load(entry.path().string(), options);
        EXPECT_TRUE(saveToMemory(fromFile) == original);
    }
    // Without this check, a wrong or empty examples directory would let the test pass having
    // checked nothing.
    EXPECT_GT(files, 0) << "no example found in " << CIV2_EXAMPLES_DIR;
}

// Broken files fail from memory with exactly the message load gives for the
// same bytes in a file of that name.
TEST(LoadFromMemory, FailsWithTheMessagesOfLoad)
{
    const Bytes mge = fixture::build(fixture::makeLayout(fixture::MGE, 20, 10));
    const Bytes tot = fixture::build(fixture::makeLayout(fixture::TOT11, 16, 8, 2));
    const Bytes mapOnly = fixture::build(fixture::makeLayout(fixture::MAP_ONLY, 20, 10));
    Bytes version41 = mge;
    // 41 is not a version the loader recognizes.
    version41[fixture::VERSION_OFFSET] = 41;
    const struct {
        const char* what;
        Bytes bytes;
        const char* name;
    } cases[] = {
        {"empty", {}, "game.sav"},
        {"shorter than the version", Bytes(mge.begin(), mge.begin() + 11), "game.sav"},
        {"unknown version", version41, "game.sav"},
        {"ends before the map header", Bytes(mge.begin(), mge.begin() + fixture::MGE_HEADER_OFFSET - 1), "game.sav"},
        {"ends inside a map", Bytes(tot.begin(), tot.end() - 400), "game.sav"},
        {"map-only file one byte short", Bytes(mapOnly.begin(), mapOnly.end() - 1), "game.MP"},
    };
    fixture::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = dir.path(c.name);
        fixture::writeFile(file, c.bytes);
        Civ2SavedGame fromFile;
        // The file load sets the expected message, and the memory load below is given the same
        // path as its name, so the "File: <path>" prefixes match.
        const std::string expected = failureOf([&] { fromFile.load(file); });
        Civ2SavedGame fromMemory;
        EXPECT_EQ(failureOf([&] { loadFromMemory(fromMemory, c.bytes, file, Civ2SavedGame::LoadOptions()); }),
                  expected);
        // If neither load failed, both would give "(no failure)" and the EXPECT_EQ above would
        // pass vacuously.
        EXPECT_NE(expected, "(no failure)");
    }
}

TEST(LoadFailureKinds, MissingFileAndUnknownVersionAreToldApart)
{
    fixture::TempDir dir;
    const std::string missing = dir.path("missing.sav");
    Civ2SavedGame game;
    const Caught open = caught([&] { game.load(missing); });
    EXPECT_EQ(open.message, "Could not open file: " + missing);
    // ASSERT stops the test here, so kind and systemError are never read from a failure that was
    // only a std::runtime_error.
    ASSERT_TRUE(open.isFailure);
    EXPECT_EQ(open.kind, Civ2Failure::Kind::CANNOT_OPEN);
    // The missing file's system error must be ENOENT, which tells it apart from an unreadable or
    // bad file.
    EXPECT_EQ(open.systemError, std::errc::no_such_file_or_directory);

    Bytes bytes = fixture::build(fixture::makeLayout(fixture::MGE, 20, 10));
    bytes[fixture::VERSION_OFFSET] = 41;
    const Caught version =
        caught([&] { loadFromMemory(game, bytes, "old.sav", Civ2SavedGame::LoadOptions()); });
    EXPECT_EQ(version.message, "File: old.sav Unrecognized savegame/scenario version number: 41");
    ASSERT_TRUE(version.isFailure);
    EXPECT_EQ(version.kind, Civ2Failure::Kind::UNKNOWN_VERSION);
}

// A stream buffer that takes limit bytes and refuses the rest, as a full
// disk would.
class LimitedBuffer : public std::streambuf {
public:
    // Bytes are counted and thrown away, never stored; limit is the total the buffer will accept.
    explicit LimitedBuffer(std::size_t limit) : left(limit) {}

protected:
    // With no put area, every single character written reaches overflow. An eof argument is a
    // flush request and is answered with success.
    int_type overflow(int_type c) override
    {
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        if (left == 0)
            return traits_type::eof();
        --left;
        return c;
    }
    // Takes as much of the block as is left and reports that count; std::ostream::write sets
    // badbit when fewer than count bytes are taken.
    std::streamsize xsputn(const char*, std::streamsize count) override
    {
        const std::streamsize taken = std::min<std::streamsize>(count, static_cast<std::streamsize>(left));
        left -= static_cast<std::size_t>(taken);
        return taken;
    }

private:
    std::size_t left;
};

// A stream that refuses a write fails with the message of the block that
// did not fit, as a file would, and as a failed write.
TEST(SaveToMemory, AStreamThatRefusesAWriteGivesTheMessageOfItsBlock)
{
    const FileLayout layout = fixture::makeLayout(fixture::MGE, 20, 10);
    const std::size_t preMap = fixture::MGE_HEADER_OFFSET;
    const std::size_t size = fixture::build(layout).size();
    Civ2SavedGame game;
    loadFromMemory(game, fixture::build(layout), "in.sav", Civ2SavedGame::LoadOptions());
    const struct {
        std::size_t limit;
        std::string message;
    } cases[] = {
        {0, "Error writing pre-Map data to: out.sav"},
        {preMap + 3, "File: out.sav Write Error."},
        {preMap + fixture::MAP_HEADER_SIZE + 5, "File: out.sav Write Error."},
        {size - 1, "File: out.sav Failure writing post-Map data."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        LimitedBuffer buffer(c.limit);
        std::ostream out(&buffer);
        const Caught failure = caught([&] { game.saveTo(out, "out.sav"); });
        EXPECT_EQ(failure.message, c.message);
        EXPECT_TRUE(failure.isFailure);
        EXPECT_EQ(failure.kind, Civ2Failure::Kind::CANNOT_WRITE);
    }
    // A limit of exactly size succeeds while size - 1 fails, so saveTo writes exactly the built
    // file's size.
    LimitedBuffer enough(size);
    std::ostream out(&enough);
    EXPECT_EQ(failureOf([&] { game.saveTo(out, "out.sav"); }), "(no failure)");
}

TEST(SaveToMemory, RefusesWhatSaveRefusesBeforeWritingAnything)
{
    Civ2SavedGame empty;
    std::ostringstream out;
    EXPECT_EQ(failureOf([&] { empty.saveTo(out, "x.sav"); }), "Cannot save a file with no maps");
    // Nothing may reach the stream before the refusal, so no partial output is left behind.
    EXPECT_EQ(out.str(), "");
}

// The bytes after a map-only file's terrain block are kept only when asked
// for, and only by the load that read them.
TEST(KeepBytesAfterTerrain, BelongToTheLoadThatAskedForThem)
{
    const FileLayout layout = withTrailing(fixture::makeLayout(fixture::MAP_ONLY, 20, 10), {1, 2, 3, 4, 5, 6, 7});
    const Bytes withTail = fixture::build(layout);
    // The same file with its 7 trailing bytes cut off, which is what a load that keeps nothing
    // writes back.
    const Bytes withoutTail(withTail.begin(), withTail.end() - 7);
    Civ2SavedGame::LoadOptions keep;
    keep.keepBytesAfterTerrain = true;

    Civ2SavedGame game;
    loadFromMemory(game, withTail, "a.mp", keep);
    EXPECT_TRUE(saveToMemory(game) == withTail);
    // Reloading without keepBytesAfterTerrain must drop the tail kept by the previous load on the
    // same object.
    loadFromMemory(game, withTail, "a.mp", Civ2SavedGame::LoadOptions());
    EXPECT_TRUE(saveToMemory(game) == withoutTail);

    loadFromMemory(game, withTail, "a.mp", keep);
    // createMP replaces the loaded maps, and the kept tail must not survive it; only the size is
    // compared, so the new terrain's content does not matter.
    game.createMP(20, 10);
    EXPECT_EQ(saveToMemory(game).size(), withoutTail.size());
}

} // namespace
