// The designer's paint and its edits, on small maps written byte by byte:
// the tiles a line crosses and a fill reaches; a table of paints, each
// checked against the library's own ratings and numbering (fertility
// re-rated within reach and nowhere else, bodies renumbered on a change of
// class, improvements the terrain cannot hold removed, the keep switches);
// and undo and redo giving back the exact bytes, on a map of odd width too;
// and set and refresh as edits of the same kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "FertilityEdits.h"
#include "Paint.h"
#include "ResourceSeed.h"
#include "StartPositions.h"
#include "TileChoosers.h"
#include "TileEdits.h"
#include "civ2gamebodies.h"
#include "civ2gamefert.h"
#include "civ2sav.h"
#include "civ2wholemap.h"
#include "fixture.h"

namespace {

using fixture::FileLayout;
using Spots = std::vector<std::pair<int, int>>;

// The width is in x units. Only tiles with an even x + y exist, so each row holds ten.
const int WIDTH = 20; // ten tiles a row
const int HEIGHT = 10;
// These terrain byte codes are written into fixture maps and passed to changeTo.
const std::uint8_t GRASSLAND_CODE = 2;
const std::uint8_t DESERT_CODE = 0;
const std::uint8_t FOREST_CODE = 3;
const std::uint8_t HILLS_CODE = 4;
const std::uint8_t OCEAN_CODE = 10;

// Converts tiles to pairs so that whole lists compare with EXPECT_EQ and print on failure.
Spots spotsOf(const std::vector<TileSpot>& tiles)
{
    Spots spots;
    for (const TileSpot& tile : tiles)
        spots.push_back({tile.x, tile.y});
    return spots;
}

std::vector<TileSpot> tilesOf(const Spots& spots)
{
    std::vector<TileSpot> tiles;
    for (const auto& spot : spots)
        tiles.push_back(TileSpot{spot.first, spot.second});
    return tiles;
}

// A loaded game and its directory.
struct LoadedGame {
    // dir is declared before game, so the directory exists when the constructor loads the layout
    // into game.
    fixture::TempDir dir;
    Civ2SavedGame game;

    explicit LoadedGame(const FileLayout& layout) { fixture::loadLayout(game, dir, layout); }
    Civ2Map& map() { return *game.getMap(0); }
    // Saves the game and reads the file back, so tests compare the exact bytes a save writes.
    fixture::Bytes bytes() { return fixture::saveAndRead(game, dir); }
};

// A map of one terrain but for a wall of desert two columns wide at x = 10
// and 11, which no fill of grassland crosses but across the seam.
FileLayout walledGrassland(bool flat)
{
    // With flat false, the map's east and west edges join at the seam, which the wall does not
    // cover.
    FileLayout layout = fixture::filledMap(fixture::MGE, WIDTH, HEIGHT, flat, GRASSLAND_CODE);
    // Each row has exactly one of x = 10 or x = 11 as a tile, so the wall is ten tiles and cuts
    // every row.
    Civ2WholeMap::forEachTile(WIDTH, HEIGHT, [&](int x, int y) {
        if (x == 10 || x == 11)
            fixture::setTerrainByte(layout.maps[0], WIDTH, x, y, 0, DESERT_CODE);
    });
    return layout;
}

TEST(TilesOnLine, CrossesTheDiamondsBetweenItsEnds)
{
    struct Case {
        const char* what;
        bool flat;
        TileSpot from;
        TileSpot to;
        Spots expected;
    };
    // On a round map 20 wide, going from 2 to 16 takes three steps west (2, 0, 18, 16) against
    // seven east, so the line takes the short way over the seam. On a flat map it must go east.
    const std::vector<Case> cases = {
        {"along a row", true, {2, 4}, {8, 4}, {{2, 4}, {4, 4}, {6, 4}, {8, 4}}},
        {"down a diagonal", true, {0, 0}, {3, 3}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {"down a column", true, {4, 0}, {4, 4}, {{4, 0}, {4, 2}, {4, 4}}},
        {"one tile", true, {6, 6}, {6, 6}, {{6, 6}}},
        {"a shallow slope, edge to edge", true, {0, 0}, {6, 2}, {{0, 0}, {1, 1}, {2, 0}, {3, 1}, {4, 2}, {5, 1}, {6, 2}}},
        {"backwards", true, {8, 4}, {2, 4}, {{8, 4}, {6, 4}, {4, 4}, {2, 4}}},
        {"across the seam, the short way", false, {2, 4}, {16, 4}, {{2, 4}, {0, 4}, {18, 4}, {16, 4}}},
        {"on a flat map, the long way", true, {2, 4}, {16, 4},
         {{2, 4}, {4, 4}, {6, 4}, {8, 4}, {10, 4}, {12, 4}, {14, 4}, {16, 4}}},
    };
    for (const Case& c : cases) {
        // Each case loads its own map, since flatness differs between cases.
        LoadedGame loaded(fixture::filledMap(fixture::MGE, WIDTH, HEIGHT, c.flat, GRASSLAND_CODE));
        EXPECT_EQ(spotsOf(tilesOnLine(loaded.map(), c.from, c.to)), c.expected) << c.what;
    }
}

TEST(TilesFilledFrom, StopsAtAnotherTerrainButCrossesTheSeam)
{
    LoadedGame flat(walledGrassland(true));
    const std::vector<TileSpot> flatFill = tilesFilledFrom(flat.map(), TileSpot{0, 0});
    // x from 0 to 9 holds five tiles per row, and ten rows give 50.
    EXPECT_EQ(flatFill.size(), 50u); // five tiles a row on the left of the wall
    for (const TileSpot& tile : flatFill)
        EXPECT_LT(tile.x, 10) << tile.x << "," << tile.y;

    LoadedGame round(walledGrassland(false));
    // Round, the fill wraps past x = 0 to the east side as well, so it reaches 100 tiles minus the
    // wall's 10.
    EXPECT_EQ(tilesFilledFrom(round.map(), TileSpot{0, 0}).size(), 90u); // all but the wall's ten tiles
    // Starting on the desert, the fill reaches the wall alone, because its ten tiles join only one
    // another.
    EXPECT_EQ(spotsOf(tilesFilledFrom(round.map(), TileSpot{10, 0})).size(), 10u) << "the wall alone";
    // 1,0 has an odd x + y, and 20,0 lies past the last column rather than wrapping, so both calls
    // must throw. failureOf gives "(no failure)" when nothing is thrown.
    EXPECT_NE(fixture::failureOf([&] { tilesFilledFrom(round.map(), TileSpot{1, 0}); }), "(no failure)");
    EXPECT_NE(fixture::failureOf([&] { tilesOnLine(round.map(), TileSpot{0, 0}, TileSpot{20, 0}); }), "(no failure)");
}

// What the map held before a paint, tile by tile.
struct Before {
    Civ2WholeMap::TileTable<int> fertility;
    Civ2WholeMap::TileTable<int> counter;
    // Both tables are sized from the map and filled at every tile before the paint.
    explicit Before(const Civ2Map& map) : fertility(map), counter(map)
    {
        Civ2WholeMap::forEachTile(map, [&](int x, int y) {
            fertility(x, y) = map.getFertility(x, y);
            counter(x, y) = map.getBodyCounter(x, y);
        });
    }
};

// Fertility stored anew within reach of the tiles whose terrain changed and
// kept elsewhere, unless kept everywhere.
void expectFertility(const Civ2Map& map, const Before& before, const Spots& changedTerrain, bool kept)
{
    // Marks every tile within RATED_DISTANCE of a tile whose terrain changed. With no such tiles,
    // nothing is in reach and every tile must keep its old value.
    Civ2WholeMap::TileTable<bool> inReach(map, false);
    for (const auto& spot : changedTerrain)
        Civ2WholeMap::forEachTileWithin(map, spot.first, spot.second, Civ2GameFertility::RATED_DISTANCE,
                                        [&](int x, int y, int) { inReach(x, y) = true; });
    Civ2WholeMap::forEachTile(map, [&](int x, int y) {
        // Within reach, the value must equal the library's game rating of the painted map;
        // elsewhere, or when fertility is kept, it must equal the snapshot.
        const int expected = inReach(x, y) && !kept ? Civ2GameFertility::gameFertility(map, x, y)
                                                    : before.fertility(x, y);
        EXPECT_EQ(map.getFertility(x, y), expected) << "fertility at " << x << "," << y;
    });
}

// Counters numbered as the game numbers the map, or kept.
void expectCounters(const Civ2Map& map, const Before& before, bool kept)
{
    // The numbering is built from the painted map, so it reflects the new land and sea.
    const Civ2GameBodies::Numbering numbering(map);
    Civ2WholeMap::forEachTile(map, [&](int x, int y) {
        const int expected = kept ? before.counter(x, y) : numbering.counterAt(x, y);
        EXPECT_EQ(map.getBodyCounter(x, y), expected) << "counter at " << x << "," << y;
    });
}

struct PaintCase {
    const char* what;
    std::function<FileLayout()> layout;
    Spots tiles;
    PaintChange change;
    Spots changedTerrain;      // the tiles whose terrain byte the paint changes
    // The number of tiles whose bytes the paint changed, which is 0 when the terrain is already
    // the one painted.
    long painted;
    bool renumbers;            // a class change: the counters follow the numbering
    // For each tile, the improvement bits taken off, in the order the result lists them.
    std::vector<std::pair<Spots::value_type, unsigned char>> removed;
};

// A terrain paint with both keep switches off by default, so fertility and bodies follow the
// change.
PaintChange changeTo(int terrain, bool keepFertility = false, bool keepBodies = false)
{
    PaintChange change;
    change.terrain = terrain;
    change.keepFertility = keepFertility;
    change.keepBodies = keepBodies;
    return change;
}

// An improvement-only paint: the bits to add and the bits to take off.
PaintChange adding(unsigned char add, unsigned char remove = 0)
{
    PaintChange change;
    change.add = add;
    change.remove = remove;
    return change;
}

// Islands of plains in the ocean, numbered as the game numbers them.
FileLayout islands()
{
    // Three one-tile islands on row 4; 6,4 lies between the first two, and 8,4 is the middle one.
    return fixture::seaWithLand(fixture::MGE, WIDTH, HEIGHT, true, {{4, 4}, {8, 4}, {12, 4}});
}

// Grassland but for desert with a mine and a road on 6,4, and hills with
// irrigation on 8,4.
FileLayout improvedLand()
{
    FileLayout layout = fixture::filledMap(fixture::MGE, WIDTH, HEIGHT, true, GRASSLAND_CODE);
    fixture::setTerrainByte(layout.maps[0], WIDTH, 6, 4, 0, DESERT_CODE);
    fixture::setTerrainByte(layout.maps[0], WIDTH, 6, 4, 1, Improvements::MINING_MASK | Improvements::ROAD_MASK);
    fixture::setTerrainByte(layout.maps[0], WIDTH, 8, 4, 0, HILLS_CODE);
    fixture::setTerrainByte(layout.maps[0], WIDTH, 8, 4, 1, Improvements::IRRIGATION_MASK);
    return layout;
}

FileLayout grassland()
{
    return fixture::filledMap(fixture::MGE, WIDTH, HEIGHT, true, GRASSLAND_CODE);
}

const unsigned char MINE = Improvements::MINING_MASK;
const unsigned char ROAD = Improvements::ROAD_MASK;
const unsigned char IRRIGATION = Improvements::IRRIGATION_MASK;

TEST(Paint, KeepsDerivedValuesAsTheGameStoresThem)
{
    // Land at 6,4 joins the islands at 4,4 and 8,4, a class change that renumbers, but with
    // keepBodies the counters stay and bodiesRenumbered is 0. Grassland refuses a mine, so adding
    // MINE | ROAD still paints the tile but reports MINE as removed and keeps the road.
    const std::vector<PaintCase> cases = {
        {"land joins two islands: renumbered", islands, {{6, 4}}, changeTo(1), {{6, 4}}, 1, true, {}},
        {"land joins them, bodies kept", islands, {{6, 4}}, changeTo(1, false, true), {{6, 4}}, 1, false, {}},
        {"an island sinks: renumbered", islands, {{8, 4}}, changeTo(OCEAN_CODE), {{8, 4}}, 1, true, {}},
        {"desert in grassland: neighbours re-rated", grassland, {{10, 4}}, changeTo(DESERT_CODE), {{10, 4}}, 1, false,
         {}},
        {"desert in grassland, fertility kept", grassland, {{10, 4}}, changeTo(DESERT_CODE, true), {{10, 4}}, 1,
         false, {}},
        {"a river re-rates", grassland, {{10, 4}, {12, 4}}, [] { PaintChange c; c.river = true; return c; }(),
         {{10, 4}, {12, 4}}, 2, false, {}},
        {"the same terrain changes nothing", grassland, {{10, 4}}, changeTo(GRASSLAND_CODE), {}, 0, false, {}},
        {"grassland takes the mine off, keeps the road", improvedLand, {{6, 4}}, changeTo(GRASSLAND_CODE), {{6, 4}},
         1, false, {{{6, 4}, MINE}}},
        {"forest takes mine and irrigation off", improvedLand, {{6, 4}, {8, 4}}, changeTo(FOREST_CODE),
         {{6, 4}, {8, 4}}, 2, false, {{{6, 4}, MINE}, {{8, 4}, IRRIGATION}}},
        {"ocean takes every improvement off", improvedLand, {{6, 4}}, changeTo(OCEAN_CODE), {{6, 4}}, 1, true,
         {{{6, 4}, MINE | ROAD}}},
        {"a mine added to grassland is refused", grassland, {{4, 4}}, adding(MINE | ROAD), {}, 1, false,
         {{{4, 4}, MINE}}},
        {"removing wins over adding", improvedLand, {{6, 4}}, adding(IRRIGATION, ROAD), {}, 1, false, {}},
    };
    for (const PaintCase& c : cases) {
        LoadedGame loaded(c.layout());
        // Counters are rewritten first, so the snapshot already matches the game's numbering and
        // the kept-bodies cases compare against game-numbered values.
        Civ2GameBodies::rewriteCounters(loaded.map()); // a map as the game made it
        const Before before(loaded.map());
        const PaintResult result = paint(loaded.game, 0, tilesOf(c.tiles), c.change);
        SCOPED_TRACE(c.what);
        // chosen counts every tile given, including one the paint leaves unchanged.
        EXPECT_EQ(result.chosen, static_cast<long>(c.tiles.size()));
        EXPECT_EQ(result.painted, c.painted);
        expectFertility(loaded.map(), before, c.changedTerrain, c.change.keepFertility);
        expectCounters(loaded.map(), before, c.change.keepBodies);
        // Only whether any body was renumbered is checked, not how many.
        EXPECT_EQ(result.bodiesRenumbered > 0, c.renumbers);
        ASSERT_EQ(result.removed.size(), c.removed.size());
        for (std::size_t i = 0; i < c.removed.size(); ++i) {
            EXPECT_EQ(std::make_pair(result.removed[i].x, result.removed[i].y), c.removed[i].first);
            EXPECT_EQ(result.removed[i].removed.getByte(), c.removed[i].second);
        }
    }
}

TEST(Paint, RefusesWhatTheGameCannotHoldAndChangesNothing)
{
    LoadedGame mge(grassland());
    const fixture::Bytes before = mge.bytes();
    // Terrain 12 is refused on MGE, but the same paint is accepted on ToT 1.1 below.
    EXPECT_EQ(fixture::failureOf([&] { paint(mge.game, 0, {{4, 4}}, changeTo(12)); }),
              "terrain code 12 cannot be painted on this game");
    EXPECT_EQ(fixture::failureOf([&] { paint(mge.game, 0, {{4, 4}}, adding(Improvements::CITY_MASK)); }),
              "improvements other than irrigation, mining, road, railroad, fortress and pollution cannot be painted");
    // One odd tile in the list refuses the whole paint, so 4,4 is not painted either.
    EXPECT_EQ(fixture::failureOf([&] { paint(mge.game, 0, {{4, 4}, {5, 4}}, changeTo(DESERT_CODE)); }),
              "Invalid x,y coordinates, x+y must be even.");
    // After three refusals, the saved bytes must still match the snapshot.
    EXPECT_EQ(mge.bytes(), before);

    LoadedGame tot(fixture::filledMap(fixture::TOT11, WIDTH, HEIGHT, true, GRASSLAND_CODE));
    EXPECT_EQ(paint(tot.game, 0, {{4, 4}}, changeTo(12)).painted, 1);
    EXPECT_EQ(tot.map().getTerrainType(4, 4), 12);
}

TEST(EditHistory, UndoAndRedoGiveBackTheExactBytes)
{
    struct Case {
        const char* what;
        FileLayout layout;
        Spots tiles;
        PaintChange change;
    };
    const int oddWidth = 21; // rows share records: 20,0 is also 1,1
    // The islands paint touches fertility and counters. The shared record tests 20,0 on an odd
    // width. The map-only case paints 0,0 and 18,0 on either side of a round map's seam.
    const std::vector<Case> cases = {
        {"land into the sea, every derived value", islands(), {{6, 4}, {7, 5}, {8, 6}}, changeTo(1)},
        {"a record two tiles share", fixture::filledMap(fixture::MGE, oddWidth, 6, true, GRASSLAND_CODE),
         {{20, 0}, {20, 2}}, changeTo(OCEAN_CODE)},
        {"a map-only file, no views", fixture::filledMap(fixture::MAP_ONLY, WIDTH, HEIGHT, false, OCEAN_CODE),
         {{0, 0}, {18, 0}}, changeTo(DESERT_CODE)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadedGame loaded(c.layout);
        const fixture::Bytes before = loaded.bytes();
        EditHistory history;
        // undo gives -1 when there is nothing to take back and 0 when an edit was undone.
        EXPECT_EQ(history.undo(loaded.game), -1);
        history.record(paint(loaded.game, 0, tilesOf(c.tiles), c.change).edit);
        const fixture::Bytes after = loaded.bytes();
        ASSERT_NE(after, before);
        EXPECT_EQ(history.undo(loaded.game), 0);
        EXPECT_EQ(loaded.bytes(), before);
        // The only recorded edit has been undone, so nothing is left to undo, while redo still
        // holds it.
        EXPECT_FALSE(history.canUndo());
        EXPECT_EQ(history.redo(loaded.game), 0);
        EXPECT_EQ(loaded.bytes(), after);
        // Once the edit is redone, the redo list is empty, so a second redo gives -1.
        EXPECT_EQ(history.redo(loaded.game), -1);
    }
}

// set and refresh list as changed exactly the tiles whose stored value
// differs afterwards (set in the order given, as its dry run prints them),
// and undo gives back the exact bytes.
TEST(FertilityEdits, ListWhatTheyChangeAndUndoGivesBackTheBytes)
{
    const std::vector<TileSpot> chosen = tilesOf({{6, 4}, {2, 0}, {4, 4}, {8, 4}});
    struct Case {
        const char* what;
        std::function<FertilityEdit(Civ2Map&)> edit;
        long chosen;
        const std::vector<TileSpot>* only; // the tiles it may change, or null for any
    };
    // set chooses 4 tiles. refresh covers every tile, WIDTH * HEIGHT / 2 = 100. The chosen-tile
    // refresh, with the SIMPLE model, counts 4.
    const std::vector<Case> cases = {
        {"set", [&](Civ2Map& map) { return setFertility(map, 0, chosen, 9); }, 4, &chosen},
        {"refresh", [](Civ2Map& map) { return refreshFertility(map, 0, FertilityModel::GAME); }, WIDTH * HEIGHT / 2,
         nullptr},
        {"refresh of chosen tiles",
         [&](Civ2Map& map) { return refreshFertility(map, 0, FertilityModel::SIMPLE, &chosen); }, 4, &chosen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadedGame loaded(islands());
        loaded.map().setFertility(4, 4, 9); // set leaves it, as it holds the value
        const fixture::Bytes before = loaded.bytes();
        const Before stored(loaded.map());
        const FertilityEdit edit = c.edit(loaded.map());
        EXPECT_EQ(edit.chosen, c.chosen);
        // tiles is the map's whole tile count in every case, however many were chosen.
        EXPECT_EQ(edit.tiles, WIDTH * HEIGHT / 2);

        Spots differing;
        Civ2WholeMap::forEachTile(loaded.map(), [&](int x, int y) {
            if (loaded.map().getFertility(x, y) != stored.fertility(x, y))
                differing.push_back({x, y});
        });
        // Each case must change at least one tile, or the checks below would prove nothing.
        ASSERT_FALSE(differing.empty());
        EXPECT_EQ(static_cast<long>(differing.size()), edit.changed);
        Spots listed;
        for (const TileChange& change : edit.changes) {
            listed.push_back({change.x, change.y});
            // Each listed change must carry the snapshot value as before and the stored value as
            // after.
            EXPECT_EQ(change.before, stored.fertility(change.x, change.y));
            EXPECT_EQ(change.after, loaded.map().getFertility(change.x, change.y));
        }
        if (c.only != nullptr) {
            const Spots allowed = spotsOf(*c.only);
            for (const auto& spot : listed)
                EXPECT_NE(std::find(allowed.begin(), allowed.end(), spot), allowed.end());
        }
        // set lists tiles in the order given and skips 4,4, which already held 9, leaving 6,4, 2,0
        // and 8,4.
        if (std::string(c.what) == "set")
            EXPECT_EQ(listed, (Spots{{6, 4}, {2, 0}, {8, 4}}));
        else
            EXPECT_EQ(listed, differing); // row by row

        EditHistory history;
        // Undo alone must restore every byte, including those of the tiles set or refreshed.
        history.record(edit.edit);
        EXPECT_EQ(history.undo(loaded.game), 0);
        EXPECT_EQ(loaded.bytes(), before);
    }
}

TEST(FertilityEdits, SetRefusesAValueOutOfRangeAndChangesNothing)
{
    LoadedGame loaded(islands());
    const fixture::Bytes before = loaded.bytes();
    // The values just below and just above the accepted range.
    for (const int value : {-1, Civ2Map::MAX_FERTILITY + 1}) {
        try {
            setFertility(loaded.map(), 0, tilesOf({{4, 4}}), value);
            // Reached only if setFertility returned without throwing.
            ADD_FAILURE() << value << " was stored";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()), "fertility " + std::to_string(value) + " is not between 0 and 15");
        }
    }
    // Neither refusal may have stored anything.
    EXPECT_EQ(loaded.bytes(), before);
}

TEST(EditHistory, KeepsASharedRecordOnceAndForgetsBeyondItsLimit)
{
    // With width 21, tiles 20,0 and 1,1 share one record.
    LoadedGame loaded(fixture::filledMap(fixture::MGE, 21, 6, true, GRASSLAND_CODE));
    PaintChange river;
    river.river = true;
    river.keepFertility = true;
    const TileEdit edit = paint(loaded.game, 0, {{20, 0}}, river).edit;
    // The shared record is listed once, under the tile that was painted, yet 1,1 shows the river
    // too.
    ASSERT_EQ(edit.changes().size(), 1u);
    EXPECT_EQ(edit.changes()[0].x, 20);
    EXPECT_TRUE(loaded.map().isRiver(1, 1)) << "the tile that shares the record";

    // The history holds at most two edits and three are recorded, so the paint at 20,0 is dropped.
    EditHistory history(2);
    history.record(edit);
    for (int x : {0, 2})
        history.record(paint(loaded.game, 0, {{x, 0}}, river).edit);
    // An empty edit is not recorded, so it takes no place within the limit.
    history.record(TileEdit()); // nothing: kept out
    EXPECT_EQ(history.undo(loaded.game), 0);
    EXPECT_EQ(history.undo(loaded.game), 0);
    // Two undos take back the paints at 2,0 and 0,0; the third finds nothing.
    EXPECT_EQ(history.undo(loaded.game), -1);
    EXPECT_TRUE(loaded.map().isRiver(20, 0)) << "the oldest edit was forgotten, not undone";
}

TEST(EditHistory, TakesBackStartPositionsAndSeedsBetweenTileEdits)
{
    struct Case {
        const char* what;
        FileLayout layout;
        std::function<void(Civ2SavedGame&)> change;
    };
    const std::vector<Case> cases = {
        {"a start moved", fixture::filledMap(fixture::MAP_ONLY, WIDTH, HEIGHT, false, GRASSLAND_CODE),
         [](Civ2SavedGame& game) { StartPositions::setSlot(game, 3, 6, 4); }},
        {"a map-only file's seed", fixture::filledMap(fixture::MAP_ONLY, WIDTH, HEIGHT, false, GRASSLAND_CODE),
         [](Civ2SavedGame& game) { ResourceSeed::storeSeed(game, 4321); }},
        {"the seeds of every ToT map", fixture::gameShell(fixture::TOT11, WIDTH, HEIGHT, 7, 2, 0),
         [](Civ2SavedGame& game) { ResourceSeed::storeSeed(game, 4321); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadedGame loaded(c.layout);
        const fixture::Bytes before = loaded.bytes();
        EditHistory history;
        // The settings change runs inside recordSettingsEdit, which returns an edit the history
        // records like a tile edit.
        history.record(recordSettingsEdit(loaded.game, 0, c.change));
        const fixture::Bytes settingsChanged = loaded.bytes();
        ASSERT_NE(settingsChanged, before);
        // A tile edit after it: undo takes both back in turn.
        history.record(paint(loaded.game, 0, {{2, 2}}, changeTo(DESERT_CODE)).edit);
        const fixture::Bytes after = loaded.bytes();
        // Undo runs in reverse order: the paint first, then the settings change.
        EXPECT_EQ(history.undo(loaded.game), 0);
        EXPECT_EQ(loaded.bytes(), settingsChanged);
        EXPECT_EQ(history.undo(loaded.game), 0);
        EXPECT_EQ(loaded.bytes(), before);
        // The redo results are not checked; the bytes after both redos must match those after both
        // edits.
        history.redo(loaded.game);
        history.redo(loaded.game);
        EXPECT_EQ(loaded.bytes(), after);
    }
}

TEST(RecordSettingsEdit, KeepsNothingThatChangedNothingAndPutsBackWhatAFailureLeft)
{
    LoadedGame loaded(fixture::filledMap(fixture::MAP_ONLY, WIDTH, HEIGHT, false, GRASSLAND_CODE));
    const fixture::Bytes before = loaded.bytes();
    const unsigned short seed = loaded.game.getSeed();
    // Storing the seed already held changes no byte, so the returned edit is empty.
    EXPECT_TRUE(recordSettingsEdit(loaded.game, 0, [&](Civ2SavedGame& game) { ResourceSeed::storeSeed(game, seed); })
                    .empty());
    const std::string failure = fixture::failureOf([&] {
        // The seed is stored first and then slot 0 is set to 3,4, which is odd and throws; the
        // stored seed must be put back as well.
        recordSettingsEdit(loaded.game, 0, [](Civ2SavedGame& game) {
            ResourceSeed::storeSeed(game, 99);
            StartPositions::setSlot(game, 0, 3, 4);
        });
    });
    EXPECT_EQ(failure, "Invalid x,y coordinates, x+y must be even.");
    EXPECT_EQ(loaded.bytes(), before);
}

TEST(RecordEdit, KeepsViewsAndGivesBackEveryRecordWhenTheChangeFails)
{
    LoadedGame loaded(grassland());
    const fixture::Bytes before = loaded.bytes();
    // Setting every civ's view at 4,4 and the city radius at 6,4 gives two recorded changes.
    const TileEdit edit = recordEdit(loaded.map(), 0, [](Civ2Map& map) {
        map.setCivView(4, 4, Civ2Map::ALL_CIVS, Improvements(Improvements::ROAD_MASK));
        map.setCityRadius(6, 4, Civ2Map::BLUE);
    });
    ASSERT_EQ(edit.changes().size(), 2u);
    // With ALL_CIVS, the road shows in each view slot, here checked at slot 6.
    EXPECT_EQ(edit.changes()[0].after.views[6], Improvements::ROAD_MASK);
    // The edit is undone directly, with no history involved.
    edit.undo(loaded.game);
    EXPECT_EQ(loaded.bytes(), before);

    const std::string failure = fixture::failureOf([&] {
        // 2,2 is set before 3,2 throws, so the record for 2,2 must be restored.
        recordEdit(loaded.map(), 0, [](Civ2Map& map) {
            map.setFertility(2, 2, 9);
            map.setFertility(3, 2, 9);
        });
    });
    EXPECT_EQ(failure, "Invalid x,y coordinates, x+y must be even.");
    EXPECT_EQ(loaded.bytes(), before);
}

} // namespace
