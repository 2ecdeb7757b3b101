// Loading saved games, scenarios and map-only files of every version: what
// ends up in memory, and the exact message of every way loading can fail.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "civ2editions.h"
#include "civ2sav.h"
#include "fixture.h"

namespace {

using fixture::Bytes;
using fixture::FileLayout;
using fixture::failureOf;
using fixture::isToT;

const int WIDTH = 8;
const int HEIGHT = 4;
// The area counts half the width times the height, 8 / 2 * 4 = 16, the value the debug log prints
// as "Map Area is: 16" and the one the exact-size check multiplies by 6 bytes per tile.
const int AREA = WIDTH / 2 * HEIGHT;

// Turns a load into the text of whatever it throws, so tests can compare whole messages, path
// included, as strings.
std::string loadFailure(Civ2SavedGame& game, const std::string& path)
{
    return failureOf([&] { game.load(path); });
}

// The map's two blocks as it would write them, to compare with the fixture's.
Bytes blocksOf(const Civ2Map& map)
{
    // Going through save lets the loaded contents be compared byte for byte with what the fixture
    // wrote, without reaching into the map's fields.
    std::ostringstream out;
    map.save(out);
    const std::string text = out.str();
    return Bytes(text.begin(), text.end());
}

// The expected bytes are the civ view block followed by the terrain block, the order save writes
// them in; a map-only file has no civ view, so only its terrain is expected.
Bytes expectedBlocks(const FileLayout& layout, std::size_t mapIndex)
{
    const fixture::MapBlocks& map = layout.maps[mapIndex];
    Bytes blocks = layout.version == fixture::MAP_ONLY ? Bytes() : map.civView;
    blocks.insert(blocks.end(), map.terrain.begin(), map.terrain.end());
    return blocks;
}

// Checks the map count first with ASSERT_EQ, so the loop never asks getMap for an index that would
// throw; a failed ASSERT here returns from this helper only, and the calling test runs on.
void expectLoadedAsLayout(Civ2SavedGame& game, const FileLayout& layout)
{
    ASSERT_EQ(static_cast<int>(layout.maps.size()), game.getNumMaps());
    EXPECT_EQ(layout.xDim, game.getWidth());
    EXPECT_EQ(layout.yDim, game.getHeight());
    for (std::size_t m = 0; m < layout.maps.size(); ++m) {
        // Tags every failure below with the map index, since all maps of a layout are checked by
        // the same lines.
        SCOPED_TRACE("map " + std::to_string(m));
        Civ2Map* map = game.getMap(static_cast<int>(m));
        ASSERT_NE(nullptr, map);
        EXPECT_EQ(layout.xDim, map->getWidth());
        EXPECT_EQ(layout.yDim, map->getHeight());
        EXPECT_EQ(expectedBlocks(layout, m), blocksOf(*map));
        // ToT maps carry their own seed; every other file's map the header's.
        EXPECT_EQ(isToT(layout.version) ? layout.maps[m].seed : layout.mapSeed, map->getSeed());
    }
}

// ---------------------------------------------------------------------------
// Every version

struct VersionCase {
    // Label shown by SCOPED_TRACE; the truncation test reuses this struct and leaves versionString
    // empty.
    const char* name;
    int version;
    const char* versionString;
    int numMaps;
    // Transporter count written into a ToT header; it moves where the map header lies, so it stays
    // 0 for the single-map versions.
    std::uint32_t transporters;
};

// ToT rows vary both the number of maps and the transporter count, since each shifts every later
// offset in the file.
const VersionCase VERSIONS[] = {
    {"CIC", fixture::CIC, "CIC", 1, 0},
    {"FW", fixture::FW, "FW", 1, 0},
    {"MGE", fixture::MGE, "MGE", 1, 0},
    {"ToT10 one map, no transporters", fixture::TOT10, "ToT 1.0", 1, 0},
    {"ToT10 four maps", fixture::TOT10, "ToT 1.0", 4, 3},
    {"ToT11 two maps", fixture::TOT11, "ToT 1.1", 2, 1},
    {"ToT11 four maps", fixture::TOT11, "ToT 1.1", 4, 250},
    {"ToT11 version 51 one map", fixture::TOT11_V51, "ToT 1.1 (version 51)", 1, 0},
    {"ToT11 version 51 two maps", fixture::TOT11_V51, "ToT 1.1 (version 51)", 2, 3},
};

TEST(LoadTest, EveryVersionLoadsItsMapsAndSeeds)
{
    fixture::TempDir dir;
    for (const VersionCase& c : VERSIONS) {
        SCOPED_TRACE(c.name);
        FileLayout layout = fixture::makeLayout(c.version, WIDTH, HEIGHT, c.numMaps);
        layout.transporters = c.transporters;
        Civ2SavedGame game;
        fixture::loadLayout(game, dir, layout);
        EXPECT_STREQ(c.versionString, game.getVersionString());
        EXPECT_FALSE(game.isMapOnly());
        EXPECT_EQ(isToT(c.version), game.supportsMultiMaps());
        expectLoadedAsLayout(game, layout);

        // The bounds message names the last valid index, so for four maps asking for index 4 gives
        // "Cannot get map, index 4 is < 0 or > 3", and index -1 fails with the same upper bound.
        const int last = c.numMaps - 1;
        EXPECT_EQ("Cannot get map, index " + std::to_string(c.numMaps) + " is < 0 or > " + std::to_string(last),
                  failureOf([&] { game.getMap(c.numMaps); }));
        EXPECT_EQ("Cannot get map, index -1 is < 0 or > " + std::to_string(last),
                  failureOf([&] { game.getMap(-1); }));
    }
}

// The library's table of editions against the independent reading of the
// layout: one row per saved-game version, each finding its header where the
// layout says, and a map-only row that no version number reaches.
TEST(LoadTest, EditionTableAgreesWithTheFileLayout)
{
    // Counts saved-game rows to prove the table holds exactly one per version: CIC, FW, MGE, ToT
    // 1.0, ToT 1.1 and version 51 make the 6 checked below.
    int savedGameRows = 0;
    for (const Civ2Editions::Edition& edition : Civ2Editions::editions()) {
        SCOPED_TRACE(edition.name);
        if (edition.isMapOnly())
            continue;
        ++savedGameRows;
        EXPECT_TRUE(fixture::isSavedGameVersion(edition.version));
        // Looking a row up by its version number must give back that same row, not an equal copy,
        // so the pointers are compared.
        EXPECT_EQ(&edition, Civ2Editions::savedGameEdition(edition.version));
        EXPECT_EQ(isToT(edition.version), edition.multiMap);
        // Only the version-51 row is marked as needing a request, matching the loads that refuse
        // it unless acceptVersion51 is set.
        EXPECT_EQ(edition.version == fixture::TOT11_V51, edition.onRequest);
        // Multi-map editions find their header through the transporter count, so their table
        // offset is that count's; the others keep the header at a fixed offset.
        if (edition.multiMap)
            EXPECT_EQ(fixture::transporterCountOffset(edition.version),
                      static_cast<std::size_t>(edition.transportersOffset));
        else
            EXPECT_EQ(fixture::headerOffset(edition.version), static_cast<std::size_t>(edition.mapHeaderOffset));
    }
    EXPECT_EQ(6, savedGameRows);
    // The map-only version number must match no saved-game row.
    EXPECT_EQ(nullptr, Civ2Editions::savedGameEdition(fixture::MAP_ONLY));
    EXPECT_EQ(fixture::VERSION_OFFSET, static_cast<std::size_t>(Civ2Editions::VERSION_OFFSET));
}

TEST(LoadTest, SavedGameEndingRightAfterItsLastMapLoads)
{
    fixture::TempDir dir;
    for (int version : {fixture::CIC, fixture::TOT11, fixture::TOT11_V51}) {
        SCOPED_TRACE(version);
        FileLayout layout = fixture::makeLayout(version, WIDTH, HEIGHT, isToT(version) ? 2 : 1);
        // With no post-map block the file ends right after the last map, or its seed for ToT, so
        // loading must not need any byte after the maps.
        layout.postMap.clear();
        Civ2SavedGame game;
        EXPECT_NO_THROW(fixture::loadLayout(game, dir, layout));
        expectLoadedAsLayout(game, layout);
    }
}

TEST(LoadTest, MapOnlyFilesOfAnyCaseLoadWithoutViews)
{
    fixture::TempDir dir;
    for (const char* name : {"map.mp", "MAP.MP", "map.Mp"}) {
        SCOPED_TRACE(name);
        FileLayout layout = fixture::makeLayout(fixture::MAP_ONLY, WIDTH, HEIGHT);
        layout.trailing = {1, 2, 3, 4, 5}; // bytes after the terrain block are not read
        Civ2SavedGame game;
        game.load(fixture::writeLayout(dir, name, layout));
        EXPECT_TRUE(game.isMapOnly());
        EXPECT_STREQ("Unknown Version", game.getVersionString());
        EXPECT_FALSE(game.supportsMultiMaps());
        expectLoadedAsLayout(game, layout);
        // A map-only file carries no civ view, so asking one throws; this message has no full
        // stop, unlike the game-level "No map loaded.".
        EXPECT_EQ("No map loaded", failureOf([&] { game.getMap(0)->getCivView(0, 0, Civ2Map::WHITE); }));

        // The start positions are compared as raw bytes: the block right after the map header in
        // the built file against the same number of bytes of the object getCivStart returns.
        const Bytes file = fixture::build(layout);
        const auto* positions = reinterpret_cast<const std::uint8_t*>(&game.getCivStart());
        const auto positionsAt = file.begin() + fixture::MAP_HEADER_SIZE;
        EXPECT_EQ(Bytes(positionsAt, positionsAt + fixture::START_POSITIONS_SIZE),
                  Bytes(positions, positions + fixture::START_POSITIONS_SIZE));
    }
}

TEST(LoadTest, MapOnlyFileOfExactSizeLoadsAndOneByteLessFails)
{
    fixture::TempDir dir;
    const FileLayout layout = fixture::makeLayout(fixture::MAP_ONLY, WIDTH, HEIGHT);
    Bytes bytes = fixture::build(layout);
    // A map-only file is a fixed 98 bytes plus 6 bytes per tile, 98 + 6 * 16 = 194 here, with
    // nothing after the terrain.
    ASSERT_EQ(98u + 6u * AREA, bytes.size());
    const std::string path = dir.path("exact.mp");
    fixture::writeFile(path, bytes);
    Civ2SavedGame game;
    EXPECT_NO_THROW(game.load(path));

    // Dropping the final byte cuts into the terrain block, which fails with the capitalised "Read
    // Error." of a map block.
    bytes.pop_back();
    fixture::writeFile(path, bytes);
    EXPECT_EQ("File: " + path + " Read Error.", loadFailure(game, path));
}

TEST(LoadTest, FlatEarthFlag)
{
    struct Case {
        std::uint16_t flatEarth;
        bool isFlatEarth;
        bool mapsFlat;
    };
    fixture::TempDir dir;
    // Only the value 1 reports a flat earth, yet any nonzero value, 2 or the high bit 0x8000,
    // makes every map flat.
    for (const Case& c : {Case{0, false, false}, Case{1, true, true}, Case{2, false, true}, Case{0x8000, false, true}}) {
        SCOPED_TRACE(c.flatEarth);
        FileLayout layout = fixture::makeLayout(fixture::TOT10, WIDTH, HEIGHT, 2);
        layout.flatEarth = c.flatEarth;
        Civ2SavedGame game;
        game.load(fixture::writeLayout(dir, "game.sav", layout));
        EXPECT_EQ(c.isFlatEarth, game.isFlatEarth());
        EXPECT_EQ(c.mapsFlat, game.getMap(0)->isFlat());
        EXPECT_EQ(c.mapsFlat, game.getMap(1)->isFlat());
    }
}

TEST(LoadTest, ReloadingReplacesEverythingByTheNewFile)
{
    fixture::TempDir dir;
    const FileLayout tot = fixture::makeLayout(fixture::TOT11, WIDTH, HEIGHT, 4);
    const FileLayout mge = fixture::makeLayout(fixture::MGE, 6, 2);
    // A map-only file of a different shape, so leftovers of the 8 x 4 ToT game would show in the
    // dimensions or map count.
    const FileLayout mp = fixture::makeLayout(fixture::MAP_ONLY, 4, 6);
    const std::string totPath = fixture::writeLayout(dir, "tot.sav", tot);
    const std::string mgePath = fixture::writeLayout(dir, "mge.sav", mge);
    const std::string mpPath = fixture::writeLayout(dir, "small.mp", mp);

    Civ2SavedGame game;
    game.load(totPath);
    game.load(mpPath);
    EXPECT_TRUE(game.isMapOnly());
    EXPECT_STREQ("Unknown Version", game.getVersionString());
    expectLoadedAsLayout(game, mp);
    // With one map loaded the bound is 0, so the ToT game's four maps are gone.
    EXPECT_EQ("Cannot get map, index 1 is < 0 or > 0", failureOf([&] { game.getMap(1); }));

    game.load(totPath);
    expectLoadedAsLayout(game, tot);
    game.load(mgePath);
    EXPECT_FALSE(game.isMapOnly());
    EXPECT_STREQ("MGE", game.getVersionString());
    expectLoadedAsLayout(game, mge);

    // A failed load leaves an object that loads again cleanly.
    EXPECT_NE("(no failure)", loadFailure(game, dir.path("missing.sav")));
    // Five bytes is under the 12 a saved game needs, so this fails early in the header rather than
    // on opening.
    fixture::writeFile(dir.path("short.sav"), Bytes(5, 0));
    EXPECT_NE("(no failure)", loadFailure(game, dir.path("short.sav")));
    game.load(totPath);
    expectLoadedAsLayout(game, tot);
}

TEST(LoadTest, ReadAccessorsOfAnEmptyGame)
{
    Civ2SavedGame game;
    EXPECT_EQ("No map loaded.", failureOf([&] { game.getWidth(); }));
    EXPECT_EQ("No map loaded.", failureOf([&] { game.getHeight(); }));
    EXPECT_EQ("No map loaded.", failureOf([&] { game.getMap(0); }));
    // Even with no map loaded, an index other than 0 gets the bounds message, whose upper bound
    // reads 0.
    EXPECT_EQ("Cannot get map, index 1 is < 0 or > 0", failureOf([&] { game.getMap(1); }));
    EXPECT_EQ(0, game.getNumMaps());
    EXPECT_STREQ("Unknown Version", game.getVersionString());
    EXPECT_FALSE(game.isFlatEarth());
    EXPECT_FALSE(game.isMapOnly());
    EXPECT_FALSE(game.supportsMultiMaps());
}

TEST(LoadTest, LogsTheHeaderAndSeedsAtDebugLevel)
{
    static std::ostringstream log; // the log keeps its stream for the process
    // Clears text left by any earlier test, since the stream lives as long as the process.
    log.str("");
    MorvelUtil::LogOutput::setOutputStream(log);
    MorvelUtil::LogOutput::enableLevel(1);

    fixture::TempDir dir;
    FileLayout layout = fixture::makeLayout(fixture::TOT10, WIDTH, HEIGHT, 2);
    layout.flatEarth = 1;
    Civ2SavedGame game;
    game.load(fixture::writeLayout(dir, "game.sav", layout));
    // The two maps log their own seeds, 256 and 257, after the header's 4660, and "Secondary Maps:
    // 1" counts the maps beyond the first.
    EXPECT_EQ("X Dimension is: 8\nY Dimension is: 4\nMap Area is: 16\nFlat Earth is: 1\nMap Seed is: 4660\n"
              "locator x dim is: 2\nlocator y dim is: 1\nSecondary Maps: 1\n"
              "Read civ view map.\nRead terrain map\nMap 1 seed is 256\n"
              "Read civ view map.\nRead terrain map\nMap 2 seed is 257\n",
              log.str());

    // Emptied again so the second expectation covers the map-only load alone, which logs its start
    // positions and no civ view.
    log.str("");
    game.load(fixture::writeLayout(dir, "map.mp", fixture::makeLayout(fixture::MAP_ONLY, WIDTH, HEIGHT)));
    EXPECT_EQ("X Dimension is: 8\nY Dimension is: 4\nMap Area is: 16\nFlat Earth is: 0\nMap Seed is: 4660\n"
              "locator x dim is: 2\nlocator y dim is: 1\nLoaded start positions.\nRead terrain map\n",
              log.str());
}

// ---------------------------------------------------------------------------
// Names

TEST(IsMPFileTest, OnlyTheLastExtensionCounts)
{
    struct Case {
        const char* name;
        bool mapOnly;
    };
    const Case cases[] = {
        {"map.mp", true},   {"MAP.MP", true},    {"x.Mp", true},       {"x.mP", true},
        {".mp", true},      {"dir/x.sav.mp", true}, {"a.b.c.MP", true}, {"x.mpx", false},
        {"x.mp.sav", false}, {"dir.mp/x", false}, {"noext", false},     {"", false},
        {"x.", false},      {"mp", false},       {"x.mp ", false},     {"x.m", false},
        {"x.sav", false},   {"x_mp", false},
    };
    // Only a final ".mp" in any case counts: "x.mp.sav", "dir.mp/x", "x.mp " with its trailing
    // space, "mp" with no dot and "" are all saved games.
    for (const Case& c : cases)
        EXPECT_EQ(c.mapOnly, Civ2SavedGame::isMPFile(c.name)) << "'" << c.name << "'";
}

// ---------------------------------------------------------------------------
// Failures

TEST(LoadFailureTest, MissingFileIsNotPrefixed)
{
    fixture::TempDir dir;
    Civ2SavedGame game;
    for (const char* name : {"missing.sav", "missing.mp"}) {
        const std::string path = dir.path(name);
        // A failed open is reported without the "File: " prefix that every other load failure
        // carries.
        EXPECT_EQ("Could not open file: " + path, loadFailure(game, path));
    }
    // An empty path still fails on opening, leaving the message with nothing after its colon.
    EXPECT_EQ("Could not open file: ", loadFailure(game, ""));
}

// Asking for version 51 lets that one version in and no other.
TEST(LoadFailureTest, UnknownVersionsAreRefusedWithTheirNumber)
{
    fixture::TempDir dir;
    // Each number is written into an otherwise valid MGE file, so only the version field decides
    // the refusal.
    for (int version : {0, 1, 38, 41, 42, 43, 45, 46, 47, 48, 51, 52, 0x2700, 0x3300, 0xffff}) {
        FileLayout layout = fixture::makeLayout(fixture::MGE, WIDTH, HEIGHT);
        Bytes bytes = fixture::build(layout);
        // The version is stored low byte first.
        bytes[fixture::VERSION_OFFSET] = static_cast<std::uint8_t>(version & 0xff);
        bytes[fixture::VERSION_OFFSET + 1] = static_cast<std::uint8_t>(version >> 8);
        const std::string path = dir.path("game.sav");
        fixture::writeFile(path, bytes);
        for (bool acceptVersion51 : {false, true}) {
            // Version 51 with the request would be read, so only that pair is left out.
            if (acceptVersion51 && version == fixture::TOT11_V51)
                continue;
            SCOPED_TRACE(std::to_string(version) + (acceptVersion51 ? " asking for 51" : ""));
            Civ2SavedGame game;
            Civ2SavedGame::LoadOptions options;
            options.acceptVersion51 = acceptVersion51;
            EXPECT_EQ("File: " + path + " Unrecognized savegame/scenario version number: " + std::to_string(version),
                      failureOf([&] { game.load(path, options); }));
            // A refused load leaves no version and no multi-map support behind.
            EXPECT_STREQ("Unknown Version", game.getVersionString());
            EXPECT_FALSE(game.supportsMultiMaps());
        }
    }
}

// A real version-51 game: refused by the plain load exactly as any unknown
// version, whatever the object held before; read only when asked for.
TEST(LoadFailureTest, Version51IsReadOnlyWhenAskedFor)
{
    fixture::TempDir dir;
    FileLayout layout = fixture::makeLayout(fixture::TOT11_V51, WIDTH, HEIGHT, 2);
    layout.transporters = 2;
    const std::string path = fixture::writeLayout(dir, "game.sav", layout);
    const std::string refusal = "File: " + path + " Unrecognized savegame/scenario version number: 51";
    Civ2SavedGame::LoadOptions asking;
    asking.acceptVersion51 = true;

    Civ2SavedGame game;
    EXPECT_EQ(refusal, loadFailure(game, path));
    // Default LoadOptions refuse version 51 exactly as the plain load does.
    EXPECT_EQ(refusal, failureOf([&] { game.load(path, Civ2SavedGame::LoadOptions()); }));
    EXPECT_STREQ("Unknown Version", game.getVersionString());
    EXPECT_FALSE(game.supportsMultiMaps());

    game.load(path, asking);
    expectLoadedAsLayout(game, layout);
    // The request holds for one load only.
    EXPECT_EQ(refusal, loadFailure(game, path));
    EXPECT_STREQ("Unknown Version", game.getVersionString());
    EXPECT_FALSE(game.supportsMultiMaps());

    // Any other version loads as it does without the request.
    const FileLayout mge = fixture::makeLayout(fixture::MGE, 6, 2);
    game.load(fixture::writeLayout(dir, "mge.sav", mge), asking);
    EXPECT_STREQ("MGE", game.getVersionString());
    EXPECT_FALSE(game.supportsMultiMaps());
    expectLoadedAsLayout(game, mge);
}

// The message a saved game or map-only file cut to length gives, by the part
// of the file the cut falls into.
std::string truncationMessage(const FileLayout& layout, std::size_t length)
{
    // Walks the file's parts in the order the loader reads them and returns the message of the
    // first part the cut falls short of; an empty result means the file still loads, the cut
    // falling only after the maps.
    const bool mapOnly = layout.version == fixture::MAP_ONLY;
    const bool tot = isToT(layout.version);
    // A saved game shorter than 12 bytes fails before its version is known.
    if (!mapOnly && length < 12)
        return "Read error.";
    // headerOffset with no transporters is where the transporter count ends.
    if (tot && length < fixture::headerOffset(layout.version, 0))
        return "Read error.";
    const std::size_t header = fixture::headerOffset(layout.version, layout.transporters);
    // A cut between the transporter count and the map header's end gives the pre-map message.
    if (length < header)
        return "Error reading pre-Map data from file.";
    std::size_t at = fixture::firstMapOffset(layout.version, layout.transporters);
    if (length < at)
        return "Read error.";
    for (const fixture::MapBlocks& map : layout.maps) {
        const std::size_t tiles = map.terrain.size() / fixture::TERRAIN_BYTES_PER_TILE;
        // Each map is its civ view, CIV_VIEW_BYTES_PER_TILE per tile, then its terrain; map-only
        // files have no civ view, so only terrain is added.
        at += (mapOnly ? 0 : fixture::CIV_VIEW_BYTES_PER_TILE * tiles) + map.terrain.size();
        if (length < at)
            return "Read Error.";
        // ToT maps are each followed by their own seed, read with the lower-case message.
        if (tot) {
            at += fixture::MAP_SEED_SIZE;
            if (length < at)
                return "Read error.";
        }
    }
    return "";
}

// Every cut inside the map part of a file, and a few in the pre-map block,
// fails with the message of the part it falls into; a cut inside the post-map
// block only shortens that block.
TEST(LoadFailureTest, TruncatedFilesOfEveryVersion)
{
    fixture::TempDir dir;
    const VersionCase cases[] = {
        {"CIC", fixture::CIC, "", 1, 0},          {"FW", fixture::FW, "", 1, 0},
        {"MGE", fixture::MGE, "", 1, 0},          {"ToT10", fixture::TOT10, "", 2, 2},
        {"ToT11", fixture::TOT11, "", 3, 0},      {"ToT11 v51", fixture::TOT11_V51, "", 2, 1},
        {"map-only", fixture::MAP_ONLY, "", 1, 0},
    };
    for (const VersionCase& c : cases) {
        FileLayout layout = fixture::makeLayout(c.version, 4, 2, c.numMaps);
        layout.transporters = c.transporters;
        const Bytes whole = fixture::build(layout);
        const std::size_t header = fixture::headerOffset(c.version, c.transporters);

        // Fixed small cuts plus header - 1, the last byte before the map header; the cuts of 12
        // and more probe the pre-map block.
        std::vector<std::size_t> lengths = {0, 1, 10, 11, 12, 100, header - 1};
        if (isToT(c.version)) {
            const std::size_t count = fixture::transporterCountOffset(c.version);
            // For ToT, cuts at the transporter count's start, inside it and right after it.
            for (std::size_t length : {count, count + 3, count + fixture::TRANSPORTER_COUNT_SIZE})
                lengths.push_back(length);
        }
        // The end of the last map; the post-map and trailing bytes that follow may be cut freely.
        const std::size_t mapsEnd = whole.size() - layout.postMap.size() - layout.trailing.size();
        // Every length from the header to one byte past the maps, so each byte of every map block
        // is cut once and the last cut falls inside the post-map block.
        for (std::size_t length = header; length <= mapsEnd + 1; ++length)
            lengths.push_back(length);
        lengths.push_back(whole.size());

        // Written once, then cut shorter and shorter.
        std::sort(lengths.rbegin(), lengths.rend());
        const std::string path = dir.path(c.version == fixture::MAP_ONLY ? "cut.mp" : "cut.sav");
        fixture::writeFile(path, whole);
        for (std::size_t length : lengths) {
            // A length past the file would make resize_file extend it with zeros, so it is
            // skipped.
            if (length > whole.size())
                continue;
            SCOPED_TRACE(std::string(c.name) + " cut to " + std::to_string(length));
            std::filesystem::resize_file(path, length);
            Civ2SavedGame game;
            const std::string expected = truncationMessage(layout, length);
            const Civ2SavedGame::LoadOptions options = fixture::loadOptionsFor(c.version);
            if (expected.empty()) {
                EXPECT_NO_THROW(game.load(path, options));
            } else {
                EXPECT_EQ("File: " + path + " " + expected, failureOf([&] { game.load(path, options); }));
            }
        }
    }
}

// A header whose dimensions hold more tiles than its area: the walk over the
// grid reaches a tile beyond the area and loading stops there, whatever the
// dimensions claim, before anything of their size is allocated.
TEST(LoadFailureTest, HeaderWithAreaTooSmallForItsDimensions)
{
    struct Case {
        int version;
        std::uint16_t xDim;
        std::uint16_t yDim;
        std::uint16_t area;
    };
    fixture::TempDir dir;
    // Sizes run from one tile short of the 8 x 4 grid to 65535 x 65535 with an area of 1 or 16;
    // every version fails the same way.
    for (const Case& c : {Case{fixture::MGE, WIDTH, HEIGHT, AREA - 1}, Case{fixture::MGE, 65535, 65535, 16},
                          Case{fixture::TOT11, 65535, 65535, 1}, Case{fixture::MAP_ONLY, 65535, 65535, 16},
                          Case{fixture::CIC, 65535, 2, 16}}) {
        SCOPED_TRACE(std::to_string(c.xDim) + "x" + std::to_string(c.yDim) + " area " + std::to_string(c.area));
        FileLayout layout = fixture::makeLayout(c.version, WIDTH, HEIGHT, 1);
        layout.xDim = c.xDim;
        layout.yDim = c.yDim;
        layout.area = c.area;
        const std::string path = fixture::writeLayout(dir, c.version == fixture::MAP_ONLY ? "big.mp" : "big.sav", layout);
        Civ2SavedGame game;
        EXPECT_EQ("File: " + path + " Invalid x,y coordinates: out of bounds.", loadFailure(game, path));
    }
}

TEST(LoadFailureTest, HeaderWithAreaLargerThanItsDimensionsLoads)
{
    fixture::TempDir dir;
    // An area 5 tiles larger than the 8 x 4 grid still loads, and the maps compare equal to what
    // was written.
    FileLayout layout = fixture::makeLayout(fixture::FW, WIDTH, HEIGHT, 1, AREA + 5);
    Civ2SavedGame game;
    game.load(fixture::writeLayout(dir, "game.sav", layout));
    expectLoadedAsLayout(game, layout);
}

// The transporter count decides where the header lies; a bogus one is checked
// against the file's size before any of it is allocated.
TEST(LoadFailureTest, TransporterCountBeyondTheFile)
{
    fixture::TempDir dir;
    for (int version : {fixture::TOT10, fixture::TOT11, fixture::TOT11_V51}) {
        // Counts from all bits set down to 1000; each places the header past this small file.
        for (std::uint32_t count : {0xFFFFFFFFu, 0x80000000u, 0x12492493u, 0x10000000u, 1000u}) {
            SCOPED_TRACE(std::to_string(version) + ": " + std::to_string(count));
            Bytes bytes = fixture::build(fixture::makeLayout(version, WIDTH, HEIGHT, 2));
            std::size_t at = fixture::transporterCountOffset(version);
            // The count is written as four bytes, low byte first.
            for (int shift = 0; shift < 32; shift += 8)
                bytes[at++] = static_cast<std::uint8_t>(count >> shift);
            const std::string path = dir.path("game.sav");
            fixture::writeFile(path, bytes);
            Civ2SavedGame game;
            EXPECT_EQ("File: " + path + " Error reading pre-Map data from file.",
                      failureOf([&] { game.load(path, fixture::loadOptionsFor(version)); }));
        }
    }
}

#ifndef _WIN32
// Keeps a FIFO open for writing, so that opening it for reading does not wait;
// a FIFO cannot be positioned.
class Fifo {
public:
    // mkfifo creates the FIFO, then the non-blocking read-write open holds a writer end, so a
    // later open for reading does not wait for a writer.
    explicit Fifo(const std::string& path) : path(path)
    {
        if (mkfifo(path.c_str(), 0600) == 0)
            writer = open(path.c_str(), O_RDWR | O_NONBLOCK);
    }
    // Closes the writer only when both steps of the constructor succeeded.
    ~Fifo()
    {
        if (writer >= 0)
            close(writer);
    }
    // False when either mkfifo or the open failed; the test stops on that rather than risk a load
    // waiting on the FIFO.
    bool ready() const { return writer >= 0; }

private:
    std::string path;
    int writer = -1;
};
#endif

TEST(LoadFailureTest, FileThatCannotBePositioned)
{
#ifdef _WIN32
    GTEST_SKIP() << "needs a FIFO (mkfifo)";
#else
    fixture::TempDir dir;
    const std::string mapOnly = dir.path("pipe.mp");
    const std::string savedGame = dir.path("pipe.sav");
    Fifo mapOnlyFifo(mapOnly);
    Fifo savedGameFifo(savedGame);
    ASSERT_TRUE(mapOnlyFifo.ready());
    ASSERT_TRUE(savedGameFifo.ready());

    Civ2SavedGame game;
    // The same unpositionable FIFO fails differently by name: as a map-only file it reports "Error
    // accessing file", as a saved game "Read error.".
    EXPECT_EQ("File: " + mapOnly + " Error accessing file", loadFailure(game, mapOnly));
    EXPECT_EQ("File: " + savedGame + " Read error.", loadFailure(game, savedGame));
#endif
}

} // namespace
