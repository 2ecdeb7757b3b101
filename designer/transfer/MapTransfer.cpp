/*
 * Moves map terrain between games entirely through in-memory round trips: a game is saved to a
 * string stream and read back, and a map's header, terrain block and view block are each taken out
 * as bytes and loaded in again. replaceMap, addMap and makeMapOnly all copy terrain through
 * copyTerrain, which writes the source block and then rewrites the index bits of the body counters
 * for the target map's own place. removeMap and moveMap change the list of maps, so they reload
 * the whole game in memory and then reset the index bits of the maps that moved. rebuildMapOnly
 * builds a fresh map-only game and writes the target only by one final load.
 */
#include "MapTransfer.h"

#include <algorithm>
#include <cstring>
#include <sstream>

#include "StartPositions.h"
#include "civ2gamebodies.h"
#include "civ2gamefert.h"
#include "civ2wholemap.h"

namespace MapTransfer {

namespace {

const char* const NOT_TOT = "only a ToT game holds several maps";
const char* const LAST_MAP = "a game keeps at least one map";
const char* const BLOCK_SIZE = "the map is not the size of the block";
const char* const SIZE_LIMITS = "a map is at least 2 x 1 and at most 65535 tiles";
// Where a body counter's index bits begin: above Civ2GameBodies::NUMBER_BITS.
constexpr int INDEX_SHIFT = 6;
// The largest number of tiles a header's 16-bit area holds.
constexpr long MAX_TILES = 65535;
// The name under which games go through memory; its ending tells the kind.
const char* const MAP_ONLY_NAME = "memory.mp";
const char* const SAVED_GAME_NAME = "memory.sav";

// These are the load options for every in-memory reload: version 51 files are accepted and the
// bytes after the terrain block are kept, so a round trip does not drop them.
Civ2SavedGame::LoadOptions keepEverything()
{
    Civ2SavedGame::LoadOptions options;
    options.acceptVersion51 = true;
    options.keepBytesAfterTerrain = true;
    return options;
}

// Serialises the whole game under name; the name's ending tells the library which file kind to
// write.
std::string savedBytes(Civ2SavedGame& game, const char* name)
{
    std::ostringstream out(std::ios::binary);
    game.saveTo(out, name);
    return out.str();
}

// The header is reached only through the library's save and load, so it is copied byte for byte
// into a MapHeader from what saveMapHeader writes.
Civ2SavedGame::MapHeader headerOf(const Civ2SavedGame& game)
{
    std::ostringstream out(std::ios::binary);
    game.saveMapHeader(out);
    Civ2SavedGame::MapHeader header{};
    std::memcpy(&header, out.str().data(), sizeof(header));
    return header;
}

// This is the inverse of headerOf: the struct's bytes are fed to loadMapHeader.
void setHeader(Civ2SavedGame& game, const Civ2SavedGame::MapHeader& header)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(&header), sizeof(header)), std::ios::binary);
    game.loadMapHeader(in);
}

// The bytes a map-only game keeps after its terrain block.
std::string bytesAfterTerrain(Civ2SavedGame& mapOnly)
{
    const std::string bytes = savedBytes(mapOnly, MAP_ONLY_NAME);
    // A saved map-only file holds the header, the start positions, then CELL_SIZE bytes for each
    // of map_area tiles; anything past that is the tail to keep, so an area of 100 tiles puts the
    // tail after the header, the starts and 100 cells.
    const std::size_t before = sizeof(Civ2SavedGame::MapHeader) + sizeof(Civ2SavedGame::StartPositions) +
                               static_cast<std::size_t>(Civ2Map::CELL_SIZE) * headerOf(mapOnly).map_area;
    // A file that ends with its terrain block has no tail and gives an empty string.
    return bytes.size() > before ? bytes.substr(before) : std::string();
}

std::string civViewBlock(const Civ2Map& map)
{
    std::ostringstream out(std::ios::binary);
    map.saveCivViewMap(out);
    return out.str();
}

void requireToT(const Civ2SavedGame& game)
{
    if (!game.supportsMultiMaps())
        throw std::runtime_error(NOT_TOT);
}

// The copied block brings the source's counters with their index bits, so the bits are set again
// to the target map's own index.
void copyTerrain(Civ2Map& target, const Civ2Map& source)
{
    setTerrainBlock(target, terrainBlock(source));
    setIndexBits(target);
}

} // namespace

std::string sizeText(const MapSize& size)
{
    return std::to_string(size.width) + " x " + std::to_string(size.height);
}

MapSize sizeOf(const Civ2SavedGame& game)
{
    return MapSize{game.getWidth(), game.getHeight()};
}

SizeRefused::SizeRefused(const MapSize& map, const MapSize& game)
    : std::runtime_error("a saved game or scenario takes a map of its own size only: the map is " + sizeText(map) +
                         ", the game's maps are " + sizeText(game)),
      mapSize(map), gameSize(game)
{
}

void replaceMap(Civ2SavedGame& target, int targetIndex, Civ2SavedGame& source, int sourceIndex)
{
    // getMap is called for both games before anything changes, so an index either game lacks
    // throws with nothing altered.
    const Civ2Map& from = *source.getMap(sourceIndex);
    Civ2Map& to = *target.getMap(targetIndex);
    const MapSize size = sizeOf(source);
    // At the same size only the records change; the views, the seed and every other byte of the
    // target stay.
    if (size == sizeOf(target)) {
        copyTerrain(to, from);
        return;
    }
    // A saved game's cities and units need its size, so only a map-only target is rebuilt at
    // another size.
    if (!target.isMapOnly())
        throw SizeRefused(size, sizeOf(target));
    // The new shape keeps the target's flat-earth flag, seed and start positions and takes only
    // the source's size; starts beyond the new size are cleared before the rebuild.
    MapOnlyShape shape = shapeOf(target);
    shape.size = size;
    StartPositions::clearOffMap(shape.starts, size.width, size.height);
    // true carries the target's bytes after its terrain block into the rebuilt file.
    rebuildMapOnly(target, shape, [&](Civ2Map& fresh) { copyTerrain(fresh, from); }, true);
}

void addMap(Civ2SavedGame& target, Civ2SavedGame& source, int sourceIndex)
{
    const Civ2Map& from = *source.getMap(sourceIndex);
    requireToT(target);
    if (sizeOf(source) != sizeOf(target))
        throw SizeRefused(sizeOf(source), sizeOf(target));
    // The new map goes at the end, and its index is the old count.
    const int index = target.getNumMaps();
    target.addMap(index);
    Civ2Map& added = *target.getMap(index);
    try {
        copyTerrain(added, from);
    } catch (...) {
        target.removeMap(index);
        throw;
    }
    added.setSeed(from.getSeed());
}

void makeMapOnly(Civ2SavedGame& target, Civ2SavedGame& source, int sourceIndex)
{
    const Civ2Map& from = *source.getMap(sourceIndex);
    MapOnlyShape shape;
    shape.size = sizeOf(source);
    // The flat-earth flag comes from the source's header, while the seed is the source map's own.
    shape.flatEarth = headerOf(source).flat_earth;
    shape.seed = from.getSeed();
    std::fill(std::begin(shape.starts.x), std::end(shape.starts.x), StartPositions::EMPTY);
    std::fill(std::begin(shape.starts.y), std::end(shape.starts.y), StartPositions::EMPTY);
    // false: the new file takes none of target's old tail.
    rebuildMapOnly(target, shape, [&](Civ2Map& fresh) { copyTerrain(fresh, from); }, false);
}

void removeMap(Civ2SavedGame& game, int index)
{
    requireToT(game);
    // This call serves only as the index check, before anything changes.
    game.getMap(index);
    if (game.getNumMaps() == 1)
        throw std::runtime_error(LAST_MAP);
    game.removeMap(index);
    // The reload rebuilds every map at its new place; the maps from index onward moved down one,
    // so removing map 1 of 4 resets the bits of maps 1 and 2, formerly 2 and 3.
    reloadInMemory(game);
    for (int moved = index; moved < game.getNumMaps(); ++moved)
        setIndexBits(*game.getMap(moved));
}

void moveMap(Civ2SavedGame& game, int from, int to)
{
    requireToT(game);
    const Civ2Map& moving = *game.getMap(from);
    game.getMap(to);
    if (from == to)
        return;
    // Views, terrain and seed are copied out as bytes before removeMap, which takes away the map
    // that moving refers to.
    const std::string views = civViewBlock(moving);
    const std::string terrain = terrainBlock(moving);
    const unsigned short seed = moving.getSeed();
    game.removeMap(from);
    // Inserting at to after the removal lands the map at its final place: moving 0 to 2 of 4
    // removes map 0, the others shift down, and it is inserted at 2.
    game.addMap(to);
    Civ2Map& placed = *game.getMap(to);
    std::istringstream viewsIn(views, std::ios::binary);
    placed.loadCivViewMap(viewsIn);
    setTerrainBlock(placed, terrain);
    placed.setSeed(seed);
    reloadInMemory(game);
    // Only the places between from and to change, so moving 3 to 1 resets maps 1, 2 and 3.
    for (int shifted = std::min(from, to); shifted <= std::max(from, to); ++shifted)
        setIndexBits(*game.getMap(shifted));
}

void refreshMap(Civ2Map& map)
{
    Civ2GameFertility::rateMap(map);
    Civ2GameBodies::rewriteCounters(map);
}

std::string terrainBlock(const Civ2Map& map)
{
    std::ostringstream out(std::ios::binary);
    map.saveTerrainMap(out);
    return out.str();
}

void setTerrainBlock(Civ2Map& map, const std::string& block)
{
    // Comparing with the map's current block size refuses a block of another size before loading,
    // leaving map unchanged.
    if (block.size() != terrainBlock(map).size())
        throw std::runtime_error(BLOCK_SIZE);
    std::istringstream in(block, std::ios::binary);
    map.loadTerrainMap(in);
}

void reloadInMemory(Civ2SavedGame& game)
{
    // Choosing the name by kind makes the save and the load treat the bytes as the same file kind.
    const char* name = game.isMapOnly() ? MAP_ONLY_NAME : SAVED_GAME_NAME;
    std::istringstream in(savedBytes(game, name), std::ios::binary);
    game.loadFrom(in, name, keepEverything());
}

void setIndexBits(Civ2Map& map)
{
    // Writing each counter back through setBodyCounter stores it with the map's current index bits
    // in place of the ones it held.
    Civ2WholeMap::forEachTile(map, [&](int x, int y) { map.setBodyCounter(x, y, map.getBodyCounter(x, y)); });
}

long tilesWithOtherIndex(const Civ2Map& map)
{
    // The bits above the number hold the index, as setBodyCounter writes it.
    const unsigned indexBits = ~static_cast<unsigned>(Civ2GameBodies::NUMBER_BITS) & 0xffu;
    // own is the map's index shifted up by INDEX_SHIFT and masked to the bits NUMBER_BITS leaves
    // free; index 2 shifts to 0x80 before the mask.
    const unsigned own = (static_cast<unsigned>(map.getMapIndex()) << INDEX_SHIFT) & indexBits;
    long others = 0;
    Civ2WholeMap::forEachTile(map, [&](int x, int y) {
        if ((map.getBodyCounter(x, y) & indexBits) != own)
            ++others;
    });
    return others;
}

MapOnlyShape shapeOf(Civ2SavedGame& mapOnly)
{
    MapOnlyShape shape;
    // getCivStart comes first, so for a saved game it throws before the header is read.
    shape.starts = mapOnly.getCivStart();
    const Civ2SavedGame::MapHeader header = headerOf(mapOnly);
    shape.size = MapSize{header.x_dimension, header.y_dimension};
    shape.flatEarth = header.flat_earth;
    shape.seed = header.map_seed;
    return shape;
}

void rebuildMapOnly(Civ2SavedGame& game, const MapOnlyShape& shape, const std::function<void(Civ2Map&)>& fill,
                    bool keepBytesAfterTerrain)
{
    const MapSize& size = shape.size;
    // The width counts two game columns a tile, so the area is width/2 times height: 512 x 256
    // gives 65536 tiles and is refused, while 510 x 256 gives 65280 and passes.
    if (size.width < 2 || size.height < 1 || static_cast<long>(size.width / 2) * size.height > MAX_TILES)
        throw std::runtime_error(SIZE_LIMITS);
    // The tail is taken from the old game before it is replaced; a saved game keeps none.
    const std::string after = keepBytesAfterTerrain && game.isMapOnly() ? bytesAfterTerrain(game) : std::string();

    // All building happens in fresh, so a failure in createMP, the header or fill leaves game
    // untouched.
    Civ2SavedGame fresh;
    fresh.createMP(size.width, size.height);
    // The header createMP made is edited, not replaced, so its dimensions and area stay as
    // created.
    Civ2SavedGame::MapHeader header = headerOf(fresh);
    header.flat_earth = shape.flatEarth;
    header.map_seed = shape.seed;
    setHeader(fresh, header);
    fresh.setCivStart(shape.starts);
    // fill writes into the fresh ocean map 0; in copyTerrain the block size check refuses a source
    // of another size.
    fill(*fresh.getMap(0));

    // The fresh file's bytes, with the old tail appended, are loaded into game as one map-only
    // file.
    std::istringstream in(savedBytes(fresh, MAP_ONLY_NAME) + after, std::ios::binary);
    game.loadFrom(in, MAP_ONLY_NAME, keepEverything());
}

} // namespace MapTransfer
