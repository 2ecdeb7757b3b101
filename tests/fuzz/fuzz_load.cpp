// Any bytes, loaded as a saved game and as a map-only file, and as a saved
// game again asking for version 51. Loading either succeeds or fails with one
// of its own std::runtime_error messages; what loads can be read and rated
// tile by tile without failing, and its bodies numbered and their counters
// rewritten. Without the request version 51 never loads.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>

#include "civ2gamebodies.h"
#include "civ2map.h"
#include "civ2sav.h"
#include "civ2wholemap.h"
#include "fixture_layout.h"
#include "fuzz_support.h"

namespace {

// Maps and tiles rated per loaded file: enough to walk real terrain near the
// edges and corners, few enough to keep each run quick.
const int MAX_MAPS_RATED = 4;
const int MAX_TILES_RATED = 24;

std::string describe(const Civ2SavedGame& game, int mapIndex, int x, int y)
{
    return std::string(game.isMapOnly() ? "map-only" : game.getVersionString()) + " map " +
           std::to_string(mapIndex) + " tile (" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

// Rates one tile and lowers it near cities; the results must stay in the
// ranges the two operations promise.
void rateTile(Civ2SavedGame& game, Civ2Map& map, int mapIndex, int x, int y)
{
    try {
        map.calcFertility(x, y);
        const int rated = map.getFertility(x, y);
        if (rated < 8 || rated > 15)
            fuzz::fail(describe(game, mapIndex, x, y) + " rated " + std::to_string(rated));
        map.adjustFertility(x, y);
        const int adjusted = map.getFertility(x, y);
        if (adjusted != rated && adjusted != rated - 8)
            fuzz::fail(describe(game, mapIndex, x, y) + " adjusted from " + std::to_string(rated) + " to " +
                       std::to_string(adjusted));
    } catch (const std::runtime_error& error) {
        // The rules exist for map slots 0 to 3 only, and a round map of odd
        // width wraps onto tiles of the wrong parity; anything else is a
        // tile the walk should never have reported.
        const bool expected = mapIndex >= 4 || (map.getWidth() % 2 != 0 && !map.isFlat());
        if (!expected)
            fuzz::fail(describe(game, mapIndex, x, y) + " failed to rate: " + error.what());
    }
}

// Rates the first tiles of each map, row by row, with the tile offsets the
// file's area allows.
void rateSomeTiles(Civ2SavedGame& game)
{
    const int width = game.getWidth();
    const int height = game.getHeight();
    const int maps = game.getNumMaps();
    if (maps < 1)
        fuzz::fail("a loaded file reports no maps");
    for (int index = 0; index < maps && index < MAX_MAPS_RATED; ++index) {
        Civ2Map* map = game.getMap(index);
        if (map == nullptr || map->getWidth() != width || map->getHeight() != height)
            fuzz::fail("map " + std::to_string(index) + " does not match the header");
        int rated = 0;
        for (int y = 0; y < height && rated < MAX_TILES_RATED; ++y)
            for (int x = y % 2; x < width && rated < MAX_TILES_RATED; x += 2, ++rated) {
                try {
                    map->XYtoOffset(x, y);
                } catch (const std::runtime_error&) {
                    break; // the rest of the row lies beyond the area
                }
                rateTile(game, *map, index, x, y);
            }
    }
}

// Numbers the bodies of each map and rewrites its counters: every tile takes
// a number from 1 to 63 and belongs to one body, and a rewritten map has no
// stale counter left (unless its width is odd, where the rows' records
// overlap and one record serves two tiles).
void renumberBodies(Civ2SavedGame& game)
{
    for (int index = 0; index < game.getNumMaps() && index < MAX_MAPS_RATED; ++index) {
        Civ2Map& map = *game.getMap(index);
        const Civ2GameBodies::Numbering numbering(map);
        long tiles = 0;
        Civ2WholeMap::forEachTile(map, [&](int x, int y) {
            ++tiles;
            const int number = numbering.numberAt(x, y);
            if (number < 1 || number > Civ2GameBodies::SHARED_NUMBER)
                fuzz::fail(describe(game, index, x, y) + " numbered " + std::to_string(number));
        });
        long bodyTiles = 0;
        for (const Civ2GameBodies::Body& body : numbering.bodies())
            bodyTiles += body.tiles;
        if (bodyTiles != tiles)
            fuzz::fail("map " + std::to_string(index) + ": bodies hold " + std::to_string(bodyTiles) + " of " +
                       std::to_string(tiles) + " tiles");
        Civ2GameBodies::rewriteCounters(map);
        if (map.getWidth() % 2 == 0 && Civ2GameBodies::countStaleCounters(map) != 0)
            fuzz::fail("map " + std::to_string(index) + " has stale counters after a rewrite");
    }
}

// Loads the input as the file named path (whose extension says whether it
// is a map-only file) and uses what loaded.
bool loadAndUse(Civ2SavedGame& game, const std::uint8_t* data, std::size_t size, const std::string& path,
                const Civ2SavedGame::LoadOptions& options)
{
    std::istringstream in = fuzz::inputStream(data, size);
    if (!fuzz::loadsCleanly(path, [&] { game.loadFrom(in, path, options); }))
        return false;
    rateSomeTiles(game);
    renumberBodies(game);
    return true;
}

bool holdsVersion51(const std::uint8_t* data, std::size_t size)
{
    return size >= fixture::VERSION_OFFSET + 2 && data[fixture::VERSION_OFFSET] == fixture::TOT11_V51 &&
           data[fixture::VERSION_OFFSET + 1] == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > fuzz::MAX_INPUT_SIZE)
        return 0;
    // The same object takes every load, so each replaces whatever the one
    // before left behind, a half-loaded game included.
    Civ2SavedGame::LoadOptions plain;
    Civ2SavedGame::LoadOptions asking;
    asking.acceptVersion51 = true;
    Civ2SavedGame game;
    if (loadAndUse(game, data, size, "input.sav", plain) && holdsVersion51(data, size))
        fuzz::fail("version 51 loaded without being asked for");
    loadAndUse(game, data, size, "input.mp", plain);
    loadAndUse(game, data, size, "input.sav", asking);
    return 0;
}
