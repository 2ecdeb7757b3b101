// Creating map-only files and editing games in memory: createMP, createSAV,
// seeds, start positions, and adding and removing the maps of ToT games.

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "civ2sav.h"
#include "fixture.h"

namespace {

using fixture::Bytes;
using fixture::FileLayout;
using fixture::MapBlocks;
using fixture::loadLayout;
using fixture::saveAndRead;
using fixture::failureOf;

// Writes the low 16 bits of value little-endian, low byte first, so 0x1234 becomes 34 12; any
// higher bits are dropped.
void put16(Bytes& out, unsigned value)
{
    out.push_back(static_cast<std::uint8_t>(value & 0xff));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xff));
}

// The file a freshly created map-only file is written as: header, 42 start
// positions of 0xFFFF, and area default tiles.
Bytes createdFile(unsigned width, unsigned height, unsigned area, unsigned locatorX, unsigned locatorY)
{
    Bytes out;
    // Seven 16-bit header fields: width, height, area, then the constants 0 and 1, then the two
    // locator values. For 40 x 20 this writes 40, 20, 400, 0, 1, 10, 5.
    for (unsigned value : {width, height, area, 0u, 1u, locatorX, locatorY})
        put16(out, value);
    // 42 start positions (21 x values, then 21 y values) of 0xFFFF each; with the 14 header bytes
    // and 400 six-byte tiles this gives the 2498 bytes checked below.
    out.insert(out.end(), fixture::START_POSITIONS_SIZE, 0xFF);
    // Every default tile is the same six-byte record: terrain byte 0x0A, four zero bytes, and 0xF0
    // in the last byte, whose low four bits are the fertility and so read back as 0.
    for (unsigned tile = 0; tile < area; ++tile)
        out.insert(out.end(), {0x0A, 0x00, 0x00, 0x00, 0x00, 0xF0});
    return out;
}

// A map as addMap makes it in a saved game: zeroed views, default tiles, seed 1.
MapBlocks newMapBlocks(int area)
{
    // Unlike createdFile, a saved-game map carries a civView block, zeroed at
    // CIV_VIEW_BYTES_PER_TILE bytes per tile, ahead of its terrain.
    MapBlocks map;
    map.civView.assign(fixture::CIV_VIEW_BYTES_PER_TILE * static_cast<std::size_t>(area), 0);
    for (int tile = 0; tile < area; ++tile)
        map.terrain.insert(map.terrain.end(), {0x0A, 0x00, 0x00, 0x00, 0x00, 0xF0});
    // Seed 1 matches what getSeed reports for a map made by addMap.
    map.seed = 1;
    return map;
}

// The low two bits of a map's index, as the body-counter setter stores them.
int indexBitsOf(Civ2Map* map)
{
    // Writes counter 0 to tile (0, 0) and reads it back; the setter adds the map's index into bits
    // 6-7, so shifting by 6 yields those index bits. This changes tile (0, 0) of the map, which
    // later expected files must account for.
    map->setBodyCounter(0, 0, 0);
    return map->getBodyCounter(0, 0) >> 6;
}

// ---------------------------------------------------------------------------
// createMP and createSAV

TEST(CreateMP, FortyByTwentyGivesTheDocumentedFile)
{
    fixture::TempDir dir;
    Civ2SavedGame game;
    game.createMP(40, 20);

    EXPECT_EQ(game.getWidth(), 40);
    EXPECT_EQ(game.getHeight(), 20);
    EXPECT_EQ(game.getSeed(), 1);
    EXPECT_FALSE(game.isFlatEarth());
    EXPECT_EQ(game.getNumMaps(), 1);
    EXPECT_TRUE(game.isMapOnly());
    EXPECT_STREQ(game.getVersionString(), "Unknown Version");
    EXPECT_EQ(game.getMap(0)->getSeed(), 1);
    // createdFile writes no civView block, so reading a civilisation's view of a created map-only
    // map fails instead of returning zeroes.
    EXPECT_EQ(failureOf([&] { game.getMap(0)->getCivView(0, 0, Civ2Map::WHITE); }), "No map loaded");

    const Bytes written = saveAndRead(game, dir);
    // 14 header bytes + 84 start-position bytes + 400 tiles x 6 bytes = 2498.
    ASSERT_EQ(written.size(), 2498u);
    EXPECT_EQ(written, createdFile(40, 20, 400, 10, 5));
}

TEST(CreateMP, HeaderFieldsFollowTheDimensions)
{
    // area is width x height / 2, because only tiles with x + y even exist; e.g. 50 x 30 gives
    // 750.
    struct Case {
        int width, height;
        unsigned area, locatorX, locatorY;
    } cases[] = {
        {40, 20, 400, 10, 5},
        {50, 30, 750, 13, 8},
        {7, 5, 17, 2, 2}, // 35 / 2 cut toward zero
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        fixture::TempDir dir;
        Civ2SavedGame game;
        game.createMP(c.width, c.height);
        EXPECT_EQ(saveAndRead(game, dir),
                  createdFile(static_cast<unsigned>(c.width), static_cast<unsigned>(c.height), c.area, c.locatorX,
                              c.locatorY));
    }
}

// No check is made on the dimensions: each either builds a map whose file
// matches its header, or fails with a runtime_error from the map, never by
// crashing or by allocating beyond what the 16-bit area needs.
TEST(CreateMP, OddDimensionsBuildOrFailCleanly)
{
    // Zero, negative, extreme and 16-bit-overflowing sizes; the stored area is only 16 bits wide,
    // so a product such as 131072 x 131072 / 2 cannot be written as is.
    const int cases[][2] = {{0, 0},     {0, 20},       {20, 0},          {1, 1},          {3, 3},
                            {-2, 4},    {-40, -20},    {INT_MIN, 2},     {2, INT_MIN},    {INT_MAX, INT_MAX},
                            {1000, 1000}, {65535, 65535}, {65536, 2}, {131072, 131072}, {2, 65535}};
    for (const auto& dims : cases) {
        SCOPED_TRACE(std::to_string(dims[0]) + "x" + std::to_string(dims[1]));
        fixture::TempDir dir;
        Civ2SavedGame game;
        try {
            game.createMP(dims[0], dims[1]);
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()), "Invalid x,y coordinates: out of bounds.");
            EXPECT_EQ(game.getNumMaps(), 0);
            // A refused size leaves no map, so there is nothing to save for this case.
            continue;
        }
        EXPECT_EQ(game.getNumMaps(), 1);
        const Bytes written = saveAndRead(game, dir);
        const std::size_t terrainAt = fixture::firstMapOffset(fixture::MAP_ONLY);
        ASSERT_GE(written.size(), terrainAt);
        // Area from header bytes 4-5, little-endian, exactly as it was stored in the file.
        const unsigned area = written[4] | (written[5] << 8);
        // The file must hold exactly as many six-byte tiles as its stored area says, even where
        // width x height / 2 did not fit into 16 bits.
        EXPECT_EQ(written.size(), terrainAt + fixture::TERRAIN_BYTES_PER_TILE * area);
    }
}

// The old maps are gone at once; a map that cannot be built leaves the old
// header and kind in place.
TEST(CreateMP, ReplacesALoadedGameOrLeavesItWithoutMaps)
{
    fixture::TempDir dir;
    Civ2SavedGame game;
    loadLayout(game, dir, fixture::makeLayout(fixture::TOT11, 20, 10, 4));

    // The size is refused after the old maps are dropped, so the game keeps its ToT version and
    // width but holds no maps.
    EXPECT_THROW(game.createMP(1000, 1000), std::runtime_error);
    EXPECT_EQ(game.getNumMaps(), 0);
    EXPECT_FALSE(game.isMapOnly());
    EXPECT_STREQ(game.getVersionString(), "ToT 1.1");
    EXPECT_EQ(game.getWidth(), 20);
    // With no maps the game refuses to save at all.
    EXPECT_EQ(failureOf([&] { game.save(dir.path("none.sav")); }), "Cannot save a file with no maps");

    // A successful createMP turns the same object into a one-map, map-only file with no multi-map
    // support.
    game.createMP(40, 20);
    EXPECT_EQ(game.getNumMaps(), 1);
    EXPECT_TRUE(game.isMapOnly());
    EXPECT_FALSE(game.supportsMultiMaps());
    EXPECT_STREQ(game.getVersionString(), "Unknown Version");
    // The message gives the valid range, here 0 to 0.
    EXPECT_EQ(failureOf([&] { game.getMap(1); }), "Cannot get map, index 1 is < 0 or > 0");
    EXPECT_EQ(saveAndRead(game, dir), createdFile(40, 20, 400, 10, 5));
}

TEST(CreateSAV, AlwaysFailsAndLeavesTheGameLoaded)
{
    fixture::TempDir dir;
    const FileLayout layout = fixture::makeLayout(fixture::MGE, 20, 10);
    Civ2SavedGame game;
    loadLayout(game, dir, layout);

    // createSAV is refused for any arguments, even invalid ones, before anything is changed.
    EXPECT_EQ(failureOf([&] { game.createSAV(40, 20, 0); }), "Cannot create a new .SAV file.");
    EXPECT_EQ(failureOf([&] { game.createSAV(-1, -1, -1); }), "Cannot create a new .SAV file.");

    EXPECT_EQ(game.getNumMaps(), 1);
    EXPECT_STREQ(game.getVersionString(), "MGE");
    // The loaded game still saves byte for byte as it was built.
    EXPECT_EQ(saveAndRead(game, dir), fixture::build(layout));
}

// ---------------------------------------------------------------------------
// Seeds and start positions

TEST(Seed, NeedsAHeader)
{
    Civ2SavedGame game;
    // A default-constructed game has no header, so reading and setting the seed both fail.
    EXPECT_EQ(failureOf([&] { game.getSeed(); }), "No map loaded.");
    EXPECT_EQ(failureOf([&] { game.setSeed(7); }), "No map loaded.");
}

TEST(StartPositions, AreRefusedOnSavedGames)
{
    fixture::TempDir dir;
    Civ2SavedGame game;
    loadLayout(game, dir, fixture::makeLayout(fixture::MGE, 20, 10));
    const Civ2SavedGame::StartPositions positions{};

    // Start positions belong only to map-only files; a loaded MGE game refuses both the getter and
    // the setter.
    EXPECT_EQ(failureOf([&] { game.getCivStart(); }), "Start positions are not defined on a .SAV file.");
    EXPECT_EQ(failureOf([&] { game.setCivStart(positions); }), "Start positions are not defined on a .SAV file.");

    Civ2SavedGame empty;
    // A game with nothing loaded gives the same refusal.
    EXPECT_EQ(failureOf([&] { empty.getCivStart(); }), "Start positions are not defined on a .SAV file.");
}

TEST(StartPositions, CreatedFileHoldsNoneAndWritesChangesMadeInPlace)
{
    fixture::TempDir dir;
    Civ2SavedGame game;
    game.createMP(40, 20);

    // getCivStart returns a reference, so writing through it changes what save writes without
    // calling setCivStart.
    Civ2SavedGame::StartPositions& positions = game.getCivStart();
    for (int slot = 0; slot < 21; ++slot) {
        EXPECT_EQ(positions.x[slot], 0xFFFF);
        EXPECT_EQ(positions.y[slot], 0xFFFF);
    }
    positions.x[0] = 0x1234;
    positions.y[20] = 0x0056;

    Bytes expected = createdFile(40, 20, 400, 10, 5);
    // The record follows the header directly: x[0] is its first two bytes and y[20] its last two,
    // both little-endian, so 0x1234 becomes 34 12 and 0x0056 becomes 56 00.
    const std::size_t positionsAt = fixture::MAP_HEADER_SIZE;
    const std::size_t lastY = positionsAt + fixture::START_POSITIONS_SIZE - 2;
    expected[positionsAt] = 0x34;
    expected[positionsAt + 1] = 0x12;
    expected[lastY] = 0x56;
    expected[lastY + 1] = 0x00;
    EXPECT_EQ(saveAndRead(game, dir), expected);
}

TEST(StartPositions, LoadedMapOnlyFileGivesAndTakesTheWholeRecord)
{
    fixture::TempDir dir;
    FileLayout layout = fixture::makeLayout(fixture::MAP_ONLY, 20, 10);
    Civ2SavedGame game;
    loadLayout(game, dir, layout);

    const Civ2SavedGame::StartPositions& loaded = game.getCivStart();
    // The struct's memory is compared byte for byte with the file, so the test relies on the
    // in-memory record having the file's 84-byte little-endian layout.
    const Bytes loadedBytes(reinterpret_cast<const std::uint8_t*>(&loaded),
                            reinterpret_cast<const std::uint8_t*>(&loaded) + fixture::START_POSITIONS_SIZE);
    const Bytes file = fixture::build(layout);
    const auto positionsAt = file.begin() + fixture::MAP_HEADER_SIZE;
    EXPECT_EQ(loadedBytes, Bytes(positionsAt, positionsAt + fixture::START_POSITIONS_SIZE));

    Civ2SavedGame::StartPositions replacement{};
    Bytes replacementBytes;
    for (int i = 0; i < 21; ++i) {
        // Distinct values in both bytes, e.g. x[2] = 0x0203, and y values with the top bit set, so
        // a byte swap or a sign problem would show.
        replacement.x[i] = static_cast<unsigned short>(0x0100 * i + 3);
        replacement.y[i] = static_cast<unsigned short>(0x8000 + i);
    }
    for (int i = 0; i < 21; ++i)
        put16(replacementBytes, replacement.x[i]);
    for (int i = 0; i < 21; ++i)
        put16(replacementBytes, replacement.y[i]);
    game.setCivStart(replacement);

    const Civ2SavedGame::StartPositions& now = game.getCivStart();
    EXPECT_EQ(Bytes(reinterpret_cast<const std::uint8_t*>(&now),
                    reinterpret_cast<const std::uint8_t*>(&now) + fixture::START_POSITIONS_SIZE),
              replacementBytes);
    layout.startPositions = replacementBytes;
    EXPECT_EQ(saveAndRead(game, dir), fixture::build(layout));
}

// ---------------------------------------------------------------------------
// Adding and removing maps

class FourMapToT : public ::testing::Test {
protected:
    // Each test loads a fresh four-map ToT 1.1 game and keeps its layout to build the expected
    // file.
    void SetUp() override
    {
        layout = fixture::makeLayout(fixture::TOT11, 20, 10, 4);
        loadLayout(game, dir, layout);
    }

    fixture::TempDir dir;
    FileLayout layout;
    Civ2SavedGame game;
};

TEST_F(FourMapToT, OutOfRangeIndicesChangeNothing)
{
    // addMap accepts 0 to the map count, where 4 appends, and removeMap accepts 0 to count - 1; a
    // refused call leaves the file unchanged.
    EXPECT_EQ(failureOf([&] { game.addMap(5); }), "Cannot add new map, index 5 is < 0 or > 4");
    EXPECT_EQ(failureOf([&] { game.addMap(-1); }), "Cannot add new map, index -1 is < 0 or > 4");
    EXPECT_EQ(failureOf([&] { game.removeMap(4); }), "Cannot remove map, index 4 is < 0 or > 3");
    EXPECT_EQ(failureOf([&] { game.removeMap(-1); }), "Cannot remove map, index -1 is < 0 or > 3");

    EXPECT_EQ(game.getNumMaps(), 4);
    EXPECT_EQ(saveAndRead(game, dir), fixture::build(layout));
}

TEST_F(FourMapToT, AddMapAtTheEnd)
{
    game.addMap(4);

    EXPECT_EQ(game.getNumMaps(), 5);
    // The appended map has default tiles (fertility 0) and seed 1, the same as newMapBlocks.
    EXPECT_EQ(game.getMap(4)->getFertility(0, 0), 0);
    EXPECT_EQ(game.getMap(4)->getSeed(), 1);
    layout.maps.push_back(newMapBlocks(layout.area));
    EXPECT_EQ(saveAndRead(game, dir), fixture::build(layout));
}

// The new map takes the place asked for; the maps after it move up and keep
// the index they were built with.
TEST_F(FourMapToT, AddMapInFrontKeepsTheIndicesOfMapsThatMove)
{
    game.addMap(0);

    EXPECT_EQ(game.getNumMaps(), 5);
    // The new front map gets index bits 0, while the old maps 0 to 3, now at places 1 to 4, keep
    // bits 0 to 3.
    EXPECT_EQ(indexBitsOf(game.getMap(0)), 0);
    EXPECT_EQ(indexBitsOf(game.getMap(1)), 0);
    EXPECT_EQ(indexBitsOf(game.getMap(2)), 1);
    EXPECT_EQ(indexBitsOf(game.getMap(3)), 2);
    EXPECT_EQ(indexBitsOf(game.getMap(4)), 3);
}

TEST_F(FourMapToT, AddedMapIsWrittenInItsPlaceWithItsSeed)
{
    game.addMap(2);
    game.getMap(2)->setFertility(3, 1, 6);
    // After inserting at 2, place 4 holds the old map 3, so its seed is the one changed.
    game.getMap(4)->setSeed(0x0777);

    MapBlocks added = newMapBlocks(layout.area);
    fixture::setFertility(added, 20, 3, 1, 6);
    layout.maps.insert(layout.maps.begin() + 2, added);
    layout.maps[4].seed = 0x0777;
    EXPECT_EQ(saveAndRead(game, dir), fixture::build(layout));
}

TEST_F(FourMapToT, RemoveLastAndFirstMaps)
{
    game.removeMap(3);
    EXPECT_EQ(game.getNumMaps(), 3);

    game.removeMap(0);
    EXPECT_EQ(game.getNumMaps(), 2);
    // After removing places 3 and 0, the old map 1 is first and keeps both its seed and its index
    // bits 1.
    EXPECT_EQ(game.getMap(0)->getSeed(), layout.maps[1].seed);
    EXPECT_EQ(indexBitsOf(game.getMap(0)), 1);
    EXPECT_EQ(failureOf([&] { game.getMap(2); }), "Cannot get map, index 2 is < 0 or > 1");

    layout.maps.erase(layout.maps.begin() + 3);
    layout.maps.erase(layout.maps.begin());
    // The body counter written by indexBitsOf is part of the file now.
    fixture::setTerrainByte(layout.maps[0], 20, 0, 0, 3, 0x40);
    EXPECT_EQ(saveAndRead(game, dir), fixture::build(layout));
}

TEST_F(FourMapToT, RemoveAMiddleMap)
{
    game.removeMap(1);

    // Only the middle map is gone; the others are written unchanged in their order.
    layout.maps.erase(layout.maps.begin() + 1);
    EXPECT_EQ(saveAndRead(game, dir), fixture::build(layout));
}

TEST(AddMap, RefusedOnGamesOtherThanToT)
{
    fixture::TempDir dir;
    // The version check comes before the range check: index 1 would be in range for a one-map
    // file, yet it is still refused.
    for (int version : {fixture::CIC, fixture::FW, fixture::MGE, fixture::MAP_ONLY}) {
        SCOPED_TRACE(version);
        Civ2SavedGame game;
        loadLayout(game, dir, fixture::makeLayout(version, 20, 10));
        EXPECT_EQ(failureOf([&] { game.addMap(1); }), "Cannot add a new map to a file that is not a ToT saved game");
        EXPECT_EQ(game.getNumMaps(), 1);
    }
    Civ2SavedGame empty;
    EXPECT_EQ(failureOf([&] { empty.addMap(0); }), "Cannot add a new map to a file that is not a ToT saved game");
}

TEST(AddMap, Version51GameTakesAndLosesMapsLikeVersion50)
{
    fixture::TempDir dir;
    FileLayout layout = fixture::makeLayout(fixture::TOT11_V51, 20, 10, 2);
    // Two transporters are part of this version 51 layout; the edits must leave them as loaded.
    layout.transporters = 2;
    Civ2SavedGame game;
    loadLayout(game, dir, layout);
    ASSERT_TRUE(game.supportsMultiMaps());

    // Inserting at 1 and then removing 0 leaves [added, old map 1], so only layout.maps[0]
    // changes.
    game.addMap(1);
    game.getMap(1)->setFertility(3, 1, 6);
    game.removeMap(0);

    EXPECT_EQ(game.getNumMaps(), 2);
    MapBlocks added = newMapBlocks(layout.area);
    fixture::setFertility(added, 20, 3, 1, 6);
    layout.maps[0] = added;
    EXPECT_EQ(saveAndRead(game, dir), fixture::build(layout));
}

// With its only map removed a game has none; every reader answers with a
// runtime_error, and a ToT game takes a new first map.
TEST(RemoveMap, OnlyMapLeavesAGameWithoutMaps)
{
    for (int version : {fixture::MGE, fixture::TOT10, fixture::TOT11_V51, fixture::MAP_ONLY}) {
        SCOPED_TRACE(version);
        fixture::TempDir dir;
        FileLayout layout = fixture::makeLayout(version, 20, 10);
        Civ2SavedGame game;
        loadLayout(game, dir, layout);
        const std::string existing = dir.path("existing.sav");
        // A file already at the save path shows that a refused save leaves it untouched.
        fixture::writeFile(existing, {'k', 'e', 'e', 'p'});

        game.removeMap(0);

        EXPECT_EQ(game.getNumMaps(), 0);
        EXPECT_THROW(game.getMap(0), std::runtime_error);
        EXPECT_EQ(failureOf([&] { game.getMap(1); }), "Cannot get map, index 1 is < 0 or > 0");
        // Width and height survive removal of the last map, because they come from the header.
        EXPECT_EQ(game.getWidth(), 20);
        EXPECT_EQ(game.getHeight(), 10);
        EXPECT_EQ(failureOf([&] { game.save(existing); }), "Cannot save a file with no maps");
        EXPECT_EQ(fixture::readFile(existing), Bytes({'k', 'e', 'e', 'p'}));
        EXPECT_THROW(game.removeMap(0), std::runtime_error);
        EXPECT_EQ(failureOf([&] { game.removeMap(1); }), "Cannot remove map, index 1 is < 0 or > 0");

        if (!fixture::isToT(version)) {
            EXPECT_EQ(failureOf([&] { game.addMap(0); }),
                      "Cannot add a new map to a file that is not a ToT saved game");
            continue;
        }
        // With no maps, index 0 is the only place a map can be added.
        EXPECT_EQ(failureOf([&] { game.addMap(1); }), "Cannot add new map, index 1 is < 0 or > 0");
        game.addMap(0);
        EXPECT_EQ(game.getNumMaps(), 1);
        // The re-added map is a default one and replaces the removed map in the expected file.
        layout.maps[0] = newMapBlocks(layout.area);
        EXPECT_EQ(saveAndRead(game, dir), fixture::build(layout));
    }
}

// A failed createMP leaves a ToT game's version and secondary-map count
// but no maps; a map added then is the game's only one.
TEST(AddMap, AfterAFailedCreateTheNewMapIsTheOnlyOne)
{
    fixture::TempDir dir;
    FileLayout layout = fixture::makeLayout(fixture::TOT11, 20, 10, 4);
    Civ2SavedGame game;
    loadLayout(game, dir, layout);
    // The failed create keeps the ToT version, so addMap is still allowed afterwards.
    EXPECT_THROW(game.createMP(1000, 1000), std::runtime_error);

    game.addMap(0);

    EXPECT_EQ(game.getNumMaps(), 1);
    // The saved file holds only the new map, not the four from the loaded layout.
    layout.maps.assign(1, newMapBlocks(layout.area));
    EXPECT_EQ(saveAndRead(game, dir), fixture::build(layout));
}

// A ToT load that fails in its third map keeps the maps built so far under
// the file's count of four; adding or removing maps must stay inside them.
TEST(AddMap, AfterAFailedLoadStaysInsideTheMapsThatExist)
{
    fixture::TempDir dir;
    Bytes truncated = fixture::build(fixture::makeLayout(fixture::TOT11, 20, 10, 4));
    // The cut passes two whole maps of 13 x 100 + 2 bytes each and ends 50 bytes into the third.
    truncated.resize(fixture::headerOffset(fixture::TOT11) + 16 + 2 * (13 * 100 + 2) + 50);
    fixture::writeFile(dir.path("short.sav"), truncated);
    Civ2SavedGame game;
    EXPECT_THROW(game.load(dir.path("short.sav")), std::runtime_error);

    // The header still counts four maps, but only two were built; each call past them must throw
    // instead of reaching a map that does not exist.
    EXPECT_THROW(game.addMap(4), std::runtime_error);
    EXPECT_THROW(game.removeMap(3), std::runtime_error);
    EXPECT_THROW(game.getMap(3), std::runtime_error);
    EXPECT_THROW(game.save(dir.path("out.sav")), std::runtime_error);
}

} // namespace
