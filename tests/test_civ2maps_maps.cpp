// civ2maps's commands over whole maps: copy, maps, resize, starts, seed, and
// show's seed preview. Every expected file is written by the fixture from
// the layout, so each test checks every byte of what the command wrote:
// bytes outside the map it changed stay, and the map holds what it should.
#include <gtest/gtest.h>

#include <functional>

#include "civ2maps_run.h"
#include "fixture.h"

namespace {

using fixture::Bytes;
using fixture::FileLayout;
using fixture::MapBlocks;
using fixture::RunResult;

// A source map that differs from every fixture map in every record byte,
// with index bits of index 2 in its body counters.
MapBlocks salted(MapBlocks map)
{
    // XOR with the nonzero 0x15 changes every byte, so a salted record differs from its unsalted
    // source everywhere.
    for (std::size_t at = 0; at < map.terrain.size(); ++at)
        map.terrain[at] = static_cast<std::uint8_t>(map.terrain[at] ^ 0x15);
    // Each body counter keeps its low 6 bits and gets 0x80 in its top bits, which is index 2.
    for (std::size_t at = fixture::BODY_COUNTER_BYTE; at < map.terrain.size(); at += fixture::TERRAIN_BYTES_PER_TILE)
        map.terrain[at] = static_cast<std::uint8_t>((map.terrain[at] & 0x3f) | 0x80);
    return map;
}

// terrain with bits 6-7 of every body counter set to index.
Bytes withIndexBits(Bytes terrain, int index)
{
    // Only the low two bits of index are used: index 1 sets 0x40 in each body counter, and index 5
    // would act as 1.
    for (std::size_t at = fixture::BODY_COUNTER_BYTE; at < terrain.size(); at += fixture::TERRAIN_BYTES_PER_TILE)
        terrain[at] = static_cast<std::uint8_t>((terrain[at] & 0x3f) | ((index & 3) << 6));
    return terrain;
}

// Every map of layout salted, so that a copy of any of them shows.
FileLayout source(int version, int width, int height, int maps = 1)
{
    FileLayout layout = fixture::makeLayout(version, width, height, maps);
    for (MapBlocks& map : layout.maps)
        map = salted(map);
    return layout;
}

std::string nameFor(const FileLayout& layout, const std::string& stem)
{
    // The suffix depends only on whether the layout is map-only.
    return stem + (layout.version == fixture::MAP_ONLY ? ".mp" : ".sav");
}

struct TransferCase {
    const char* name;
    // For a maps case (usesSource false) this is an empty layout.
    FileLayout from;                  // SRC
    FileLayout to;                    // DEST, or the file of maps
    std::vector<std::string> options; // after the operands
    bool usesSource;                  // copy SRC [DEST] OUT; else maps FILE OUT
    // When true, no DEST is written: the output is a new map-only file named out.mp, and `from` is
    // the layout it is judged against.
    bool newMapOnly;
    // Builds the whole expected file from the two input layouts. The test compares every byte of
    // the output with it.
    std::function<FileLayout(const FileLayout& from, const FileLayout& to)> expected;
};

// Every transfer uses 20x10 maps, except the size-mismatch test, which widens one map by 4.
const int W = 20;
const int H = 10;

std::vector<TransferCase> transferCases()
{
    return {
        {"map-only file into a scenario of its size", source(fixture::MAP_ONLY, W, H), fixture::makeLayout(fixture::MGE, W, H),
         {}, true, false,
         [](const FileLayout& from, FileLayout to) {
             // Only DEST's map 0 changes. It takes the source terrain, with its body counters
             // renumbered for slot 0.
             to.maps[0].terrain = withIndexBits(from.maps[0].terrain, 0);
             return to;
         }},
        {"scenario's map into a map-only file", source(fixture::FW, W, H),
         [] {
             FileLayout mp = fixture::makeLayout(fixture::MAP_ONLY, W, H);
             // These trailing bytes after the map must come through the copy unchanged.
             mp.trailing = {1, 2, 3};
             return mp;
         }(),
         {}, true, false,
         [](const FileLayout& from, FileLayout to) {
             to.maps[0].terrain = withIndexBits(from.maps[0].terrain, 0);
             return to;
         }},
        {"ToT map 2 over map 1 of another ToT game", source(fixture::TOT11, W, H, 3),
         fixture::makeLayout(fixture::TOT10, W, H, 2), {"--from-map", "2", "--to-map", "1"}, true, false,
         [](const FileLayout& from, FileLayout to) {
             // Source map 2 lands in slot 1, so its index bits become 1.
             to.maps[1].terrain = withIndexBits(from.maps[2].terrain, 1);
             return to;
         }},
        {"ToT map added to a version 51 game", source(fixture::TOT11, W, H, 3),
         fixture::makeLayout(fixture::TOT11_V51, W, H, 2), {"--from-map", "2", "--add-map"}, true, false,
         [](const FileLayout& from, FileLayout to) {
             // The added map becomes the third, index 2. It has a zeroed civView of the source's
             // size and keeps the source map's seed.
             MapBlocks added;
             added.civView.assign(from.maps[2].civView.size(), 0);
             added.terrain = withIndexBits(from.maps[2].terrain, 2);
             added.seed = from.maps[2].seed;
             to.maps.push_back(added);
             return to;
         }},
        {"ToT map made a map-only file", source(fixture::TOT11, W, H, 3), FileLayout(), {"--from-map", "1", "--new-mp"},
         true, true,
         [](const FileLayout& from, const FileLayout&) {
             // The new file takes the source map's seed, and all its start positions are empty
             // (0xFF bytes).
             FileLayout mp = fixture::makeLayout(fixture::MAP_ONLY, W, H);
             mp.mapSeed = from.maps[1].seed;
             mp.startPositions.assign(fixture::START_POSITIONS_SIZE, 0xFF);
             mp.maps[0].terrain = withIndexBits(from.maps[1].terrain, 0);
             return mp;
         }},
        {"ToT map removed", FileLayout(), fixture::makeLayout(fixture::TOT11, W, H, 3), {"--remove-map", "0"}, false,
         false,
         [](const FileLayout&, FileLayout to) {
             // Removing map 0 shifts the rest down, so their index bits are renumbered 0 and 1.
             to.maps.erase(to.maps.begin());
             for (int index = 0; index < 2; ++index)
                 to.maps[index].terrain = withIndexBits(to.maps[index].terrain, index);
             return to;
         }},
        {"ToT map moved", FileLayout(), fixture::makeLayout(fixture::TOT10, W, H, 3), {"--move-map", "0,2"}, false,
         false,
         [](const FileLayout&, FileLayout to) {
             // Moving map 0 to position 2 shifts maps 1 and 2 up. All three are renumbered for
             // their new slots.
             to.maps = {to.maps[1], to.maps[2], to.maps[0]};
             for (int index = 0; index < 3; ++index)
                 to.maps[index].terrain = withIndexBits(to.maps[index].terrain, index);
             return to;
         }},
    };
}

TEST(Civ2MapsMaps, TransfersChangeOnlyTheMapMovedAndItsIndexBits)
{
    for (const TransferCase& c : transferCases()) {
        SCOPED_TRACE(c.name);
        fixture::TempDir dir;
        std::vector<std::string> args;
        // copy takes SRC first. maps works on the single file written next.
        if (c.usesSource)
            args = {"copy", fixture::writeLayout(dir, nameFor(c.from, "src"), c.from)};
        else
            args = {"maps"};
        const FileLayout& target = c.newMapOnly ? c.from : c.to;
        // DEST, or the file of maps, is written unless the output is a new map-only file.
        if (!c.newMapOnly)
            args.push_back(fixture::writeLayout(dir, nameFor(c.to, "dest"), c.to));
        const std::string out = dir.path(c.newMapOnly ? "out.mp" : nameFor(target, "out"));
        args.push_back(out);
        args.insert(args.end(), c.options.begin(), c.options.end());

        const RunResult result = fixture::civ2maps(args);
        ASSERT_EQ(result.status, 0) << result.err;
        // The expected file is built by the fixture, so any changed byte outside the moved map
        // fails.
        EXPECT_EQ(fixture::readFile(out), fixture::build(c.expected(c.from, c.to)));
    }
}

TEST(Civ2MapsMaps, ASavedGameRefusesAMapOfAnotherSizeNamingBoth)
{
    fixture::TempDir dir;
    const std::string src = fixture::writeLayout(dir, "src.mp", source(fixture::MAP_ONLY, W, H));
    const std::string dest = fixture::writeLayout(dir, "dest.sav", fixture::makeLayout(fixture::MGE, W + 4, H));
    // 24 x 10 against 20 x 10 must be refused, and the message must name both sizes.
    fixture::expectRefusal(dir.root(), {"copy", src, dest, dir.path("out.sav")}, 1,
                           "is 20 x 10 but the maps of " + dest + " are 24 x 10");
    // --add-map is refused for an MGE game, since only ToT holds more than one map.
    fixture::expectRefusal(dir.root(), {"copy", src, dest, dir.path("out.sav"), "--add-map"}, 1,
                           "only a ToT game holds several maps");
}

TEST(Civ2MapsMaps, CopyRefreshStoresTheGamesFertilityAndBodies)
{
    fixture::TempDir dir;
    const std::string src = fixture::writeLayout(dir, "src.mp", fixture::seaWithLand(fixture::MAP_ONLY, W, H, false,
                                                                                        {{4, 4}, {5, 5}, {6, 4}}));
    const std::string out = dir.path("out.sav");
    // --refresh on copy must recompute fertility and body counters, so show reports none stale in
    // the copied map.
    ASSERT_EQ(fixture::civ2maps({"copy", src, fixture::writeLayout(dir, "dest.sav", fixture::makeLayout(fixture::TOT11, W, H, 2)),
                                 out, "--to-map", "1", "--refresh"})
                  .status,
              0);
    const RunResult shown = fixture::civ2maps({"show", out, "--map", "1"});
    EXPECT_TRUE(fixture::contains(shown.out, "Stale fertility: 0 of")) << shown.out;
    EXPECT_TRUE(fixture::contains(shown.out, "Stale body counters: 0 of")) << shown.out;
}

// A map-only file whose starts are all empty but slot 0 at (6,4) and slot 1
// at (0,0), and whose tiles hold their place in the fertility nibble.
FileLayout mapWithStarts(int width, int height)
{
    // Start positions hold all the x values in the first half and all the y values in the second,
    // two little-endian bytes per slot. Here slot 0 is 6,4, slot 1 is 0,0, and the rest are 0xFFFF
    // (empty).
    FileLayout layout = fixture::makeLayout(fixture::MAP_ONLY, width, height);
    layout.startPositions.assign(fixture::START_POSITIONS_SIZE, 0xFF);
    const std::size_t yAt = fixture::START_POSITIONS_SIZE / 2;
    layout.startPositions[0] = 6;
    layout.startPositions[1] = 0;
    layout.startPositions[yAt] = 4;
    layout.startPositions[yAt + 1] = 0;
    layout.startPositions[2] = 0;
    layout.startPositions[3] = 0;
    layout.startPositions[yAt + 2] = 0;
    layout.startPositions[yAt + 3] = 0;
    return layout;
}

// The record of tile (x, y) of a layout's map.
Bytes recordAt(const FileLayout& layout, int x, int y)
{
    // A tile's record begins TERRAIN_BYTES_PER_TILE times its tile offset into the map's terrain
    // bytes.
    const auto first = layout.maps[0].terrain.begin() +
                       static_cast<std::ptrdiff_t>(fixture::TERRAIN_BYTES_PER_TILE * fixture::tileOffset(layout.xDim, x, y));
    return Bytes(first, first + fixture::TERRAIN_BYTES_PER_TILE);
}

void putRecord(FileLayout& layout, int x, int y, const Bytes& record)
{
    // Copies as many bytes as record holds over the tile's record.
    std::copy(record.begin(), record.end(),
              layout.maps[0].terrain.begin() +
                  static_cast<std::ptrdiff_t>(fixture::TERRAIN_BYTES_PER_TILE * fixture::tileOffset(layout.xDim, x, y)));
}

// An empty map-only layout of the size: ocean records as a new map holds them.
FileLayout oceanOfSize(const FileLayout& like, int width, int height)
{
    // The seed, flat flag and trailing bytes come from like, so the expected file differs from the
    // old one only in tiles and starts.
    FileLayout layout = fixture::makeLayout(fixture::MAP_ONLY, width, height);
    layout.mapSeed = like.mapSeed;
    layout.flatEarth = like.flatEarth;
    layout.trailing = like.trailing;
    for (int y = 0; y < height; ++y)
        for (int x = y % 2; x < width; x += 2)
            putRecord(layout, x, y, {10, 0, 0, 0, 0, 0xF0});
    return layout;
}

TEST(Civ2MapsMaps, ResizeCropsAndPadsAtTheAnchorMovingAndClearingStarts)
{
    struct Case {
        const char* anchor;
        int width, height;
        int dx, dy; // where an old tile lands
        bool slot0Kept, slot1Kept;
    };
    // An old tile x,y lands at x+dx, y+dy. Shifting by an odd number of rows also needs an odd
    // column shift to keep tiles on cells of even parity. For "s", (6,4) lands at (7,3).
    const Case cases[] = {
        {"nw", 16, 8, 0, 0, true, true},    // padded east and south
        {"se", 8, 4, -4, -2, true, false},  // cropped from the north-west
        {"s", 12, 5, 1, -1, true, false},   // one row off the north: half a tile east
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.anchor);
        fixture::TempDir dir;
        FileLayout old = mapWithStarts(12, 6);
        // On a flat map, cropping drops tiles instead of wrapping them in from the other side.
        old.flatEarth = 1; // a flat map: nothing wraps
        old.trailing = {9, 8};
        const std::string in = fixture::writeLayout(dir, "in.mp", old);
        const std::string out = dir.path("out.mp");
        const RunResult result = fixture::civ2maps({"resize", in, out, "--size",
                                                    std::to_string(c.width) + "x" + std::to_string(c.height),
                                                    "--anchor", c.anchor});
        ASSERT_EQ(result.status, 0) << result.err;

        FileLayout expected = oceanOfSize(old, c.width, c.height);
        // An old tile that lands inside the new size takes its place there. The rest of the new
        // map stays ocean.
        for (int y = 0; y < 6; ++y)
            for (int x = y % 2; x < 12; x += 2)
                if (x + c.dx >= 0 && x + c.dx < c.width && y + c.dy >= 0 && y + c.dy < c.height)
                    putRecord(expected, x + c.dx, y + c.dy, recordAt(old, x, y));
        expected.startPositions = old.startPositions;
        const std::size_t yAt = fixture::START_POSITIONS_SIZE / 2;
        for (int slot = 0; slot < 2; ++slot) {
            const bool kept = slot == 0 ? c.slot0Kept : c.slot1Kept;
            const int x = slot == 0 ? 6 : 0;
            const int y = slot == 0 ? 4 : 0;
            // A start that survives moves with its tile. A start whose tile leaves the map becomes
            // 0xFFFF. For "se", slot 1's (0,0) would land at (-4,-2), so it is cleared.
            const int values[2] = {kept ? x + c.dx : 0xFFFF, kept ? y + c.dy : 0xFFFF};
            for (int axis = 0; axis < 2; ++axis) {
                // Each value is written low byte first, with x in the first half and y in the
                // second.
                expected.startPositions[axis * yAt + 2 * slot] = static_cast<std::uint8_t>(values[axis] & 0xff);
                expected.startPositions[axis * yAt + 2 * slot + 1] = static_cast<std::uint8_t>(values[axis] >> 8);
            }
        }
        EXPECT_EQ(fixture::readFile(out), fixture::build(expected));
    }
}

TEST(Civ2MapsMaps, ResizeScaleTakesTheTerrainMostOfABlockHolds)
{
    // Grassland on the west half, desert on the east, one desert tile in the
    // west: halved, each new tile covers four old ones.
    fixture::TempDir dir;
    // An 8x4 map of terrain 0. The loop below makes columns 0 to 3 terrain 2, and then tile 0,0 is
    // set back to 0.
    FileLayout old = fixture::filledMap(fixture::MAP_ONLY, 8, 4, false, 0);
    for (int y = 0; y < 4; ++y)
        for (int x = y % 2; x < 4; x += 2)
            fixture::setTerrainByte(old.maps[0], 8, x, y, 0, 2);
    fixture::setTerrainByte(old.maps[0], 8, 0, 0, 0, 0);
    const std::string out = dir.path("out.mp");
    ASSERT_EQ(fixture::civ2maps({"resize", fixture::writeLayout(dir, "in.mp", old), out, "--size", "4x2", "--scale"}).status, 0);

    Civ2SavedGame scaled;
    scaled.load(out);
    Civ2Map& map = *scaled.getMap(0);
    // New tile 0,0 covers four west tiles, three of them terrain 2, so the majority gives 2. East
    // tiles all stay 0.
    EXPECT_EQ(map.getTerrainType(0, 0), 2);
    EXPECT_EQ(map.getTerrainType(2, 0), 0);
    EXPECT_EQ(map.getTerrainType(1, 1), 2);
    EXPECT_EQ(map.getTerrainType(3, 1), 0);
}

void putStart(FileLayout& layout, int slot, int x, int y)
{
    const std::size_t yAt = fixture::START_POSITIONS_SIZE / 2;
    // x goes in the first half and y in the second, each low byte first. 0xFFFF in both clears a
    // slot.
    layout.startPositions[2 * slot] = static_cast<std::uint8_t>(x & 0xff);
    layout.startPositions[2 * slot + 1] = static_cast<std::uint8_t>(x >> 8);
    layout.startPositions[yAt + 2 * slot] = static_cast<std::uint8_t>(y & 0xff);
    layout.startPositions[yAt + 2 * slot + 1] = static_cast<std::uint8_t>(y >> 8);
}

TEST(Civ2MapsMaps, StartsAreListedSetClearedAndPlaced)
{
    fixture::TempDir dir;
    FileLayout old = mapWithStarts(W, H);
    const std::string in = fixture::writeLayout(dir, "in.mp", old);

    const RunResult listed = fixture::civ2maps({"starts", in});
    ASSERT_EQ(listed.status, 0) << listed.err;
    // The listing shows slot 0 at 6,4, and slot 2 as empty.
    EXPECT_TRUE(fixture::contains(listed.out, "   0  6,4        ")) << listed.out;
    EXPECT_TRUE(fixture::contains(listed.out, "   2  empty\n")) << listed.out;

    const std::string out = dir.path("out.mp");
    ASSERT_EQ(fixture::civ2maps({"starts", in, out, "--set", "3=4,2", "--clear", "0"}).status, 0);
    FileLayout expected = old;
    putStart(expected, 3, 4, 2);
    // --clear 0 writes 0xFFFF for both coordinates of slot 0. Every other byte stays as it was.
    putStart(expected, 0, 0xFFFF, 0xFFFF);
    EXPECT_EQ(fixture::readFile(out), fixture::build(expected));

    // Three sites; the best two lie next to each other, so apart 3 takes
    // the best and the third.
    FileLayout rated = fixture::filledMap(fixture::MAP_ONLY, W, H, false, 1);
    // Fertility 14 at 4,4 and 13 at 6,4 are two columns apart, closer than --apart 3, so 6,4 gives
    // way to 12,6, which has 9.
    fixture::setFertility(rated.maps[0], W, 4, 4, 14);
    fixture::setFertility(rated.maps[0], W, 6, 4, 13);
    fixture::setFertility(rated.maps[0], W, 12, 6, 9);
    const std::string placed = dir.path("placed.mp");
    ASSERT_EQ(fixture::civ2maps({"starts", fixture::writeLayout(dir, "rated.mp", rated), placed, "--place", "2", "--apart", "3"}).status, 0);
    FileLayout expectedPlaced = rated;
    // --place rewrites every slot. Slots beyond the two placed ones are empty.
    expectedPlaced.startPositions.assign(fixture::START_POSITIONS_SIZE, 0xFF);
    putStart(expectedPlaced, 0, 4, 4);
    putStart(expectedPlaced, 1, 12, 6);
    EXPECT_EQ(fixture::readFile(placed), fixture::build(expectedPlaced));

    // Four starts cannot be placed apart enough on this map. The message gives the spacing needed
    // and the spacing asked.
    fixture::expectRefusal(dir.root(), {"starts", in, out, "--place", "4"}, 1, "lie at least 6 apart; 4 asked");
    // x 40 lies outside a 20-wide map. This is an option error, status 2.
    fixture::expectRefusal(dir.root(), {"starts", in, out, "--set", "1=40,2"}, 2, "tile 40,2 is off the map");
}

TEST(Civ2MapsMaps, SeedChangesOnlyTheSeedBytes)
{
    for (const FileLayout& old : {fixture::makeLayout(fixture::MGE, W, H), fixture::makeLayout(fixture::TOT11, W, H, 2),
                                  fixture::makeLayout(fixture::MAP_ONLY, W, H)}) {
        SCOPED_TRACE(old.version);
        fixture::TempDir dir;
        const std::string out = dir.path(nameFor(old, "out"));
        ASSERT_EQ(fixture::civ2maps({"seed", fixture::writeLayout(dir, nameFor(old, "in"), old), out, "7"}).status, 0);
        FileLayout expected = old;
        // For MGE and map-only files only the file's seed changes. ToT also keeps a seed in each
        // map, and every one becomes 7.
        expected.mapSeed = 7;
        if (fixture::isToT(old.version))
            for (MapBlocks& map : expected.maps)
                map.seed = 7;
        EXPECT_EQ(fixture::readFile(out), fixture::build(expected));
    }
}

TEST(Civ2MapsMaps, ShowMarksTheResourcesOfAPreviewedSeedAsIfStored)
{
    fixture::TempDir dir;
    FileLayout old = fixture::filledMap(fixture::MAP_ONLY, W, H, false, 0); // desert: resources show
    FileLayout stored = old;
    stored.mapSeed = 5;
    const std::string previewed = dir.path("previewed.png");
    const std::string direct = dir.path("direct.png");
    // Previewing seed 5 must draw the same resource marks as a file whose stored seed is 5.
    ASSERT_EQ(fixture::civ2maps({"show", fixture::writeLayout(dir, "old.mp", old), "--png", previewed, "--marks", "--seed", "5"}).status, 0);
    ASSERT_EQ(fixture::civ2maps({"show", fixture::writeLayout(dir, "stored.mp", stored), "--png", direct, "--marks"}).status, 0);
    EXPECT_EQ(fixture::readFile(previewed), fixture::readFile(direct));
    const RunResult own = fixture::civ2maps({"show", dir.path("old.mp"), "--png", dir.path("own.png"), "--marks"});
    ASSERT_EQ(own.status, 0);
    // The fixture's own seed differs from 5, so its picture must differ, which shows that --seed
    // took effect.
    EXPECT_NE(fixture::readFile(dir.path("own.png")), fixture::readFile(direct));
}

TEST(Civ2MapsMaps, AnalyzeSaysWhichEditionsTakeTheMap)
{
    fixture::TempDir dir;
    const RunResult small = fixture::civ2maps({"analyze", fixture::writeLayout(dir, "small.mp", fixture::makeLayout(fixture::MAP_ONLY, W, H))});
    EXPECT_TRUE(fixture::contains(small.out, "Editions: fits every edition (CIC, FW, MGE, ToT)\n")) << small.out;
    // 202x100 holds 202 * 100 / 2 = 10100 tiles. That is over the 10000 limit the report gives for
    // CIC, FW and MGE, so only ToT fits. 20x10 holds 100 tiles and fits every edition.
    const RunResult large = fixture::civ2maps({"analyze", fixture::writeLayout(dir, "large.mp", fixture::makeLayout(fixture::MAP_ONLY, 202, 100))});
    EXPECT_TRUE(fixture::contains(large.out, "Editions: fits ToT; not CIC, FW, MGE (10100 tiles, at most 10000)\n"))
        << large.out;
}

} // namespace
