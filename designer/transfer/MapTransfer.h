// Maps between files: a map's terrain block copied from one file into
// another (replacing a map, added as a new ToT map, or made a map-only file
// of its own), and a ToT game's maps removed and moved. Everything goes
// through the library's blocks and steps; no command line, no files.
//
// What a transfer keeps: every byte of the target outside the map it
// replaces or adds, the civilisation views of a replaced map (a new map's
// are zero), and the seed of a replaced map. What follows a map's new place:
// bits 6-7 of its body counters (the map's index). Fertility and body
// numbers are left as copied; refreshMap recomputes them by the game's rules.
//
// Every failure is a std::runtime_error with the message quoted at the
// declaration, or one of the library's own; the games are then left as the
// declaration says.
#ifndef DESIGNER_MAPTRANSFER_H
#define DESIGNER_MAPTRANSFER_H

#include <functional>
#include <stdexcept>
#include <string>

#include "civ2sav.h"

namespace MapTransfer {

// A map's size as civ2maps prints it: width in game coordinates (two per
// tile) by rows.
struct MapSize {
    int width = 0;
    int height = 0;
    bool operator==(const MapSize& other) const { return width == other.width && height == other.height; }
    bool operator!=(const MapSize& other) const { return !(*this == other); }
};

// "W x H".
std::string sizeText(const MapSize& size);

// The size of every map of game (its header). Throws "No map loaded." for a
// game without a header.
MapSize sizeOf(const Civ2SavedGame& game);

// A saved game or scenario refusing a map of a size other than its own: its
// cities and units stand on its tiles. The message names both sizes:
// "a saved game or scenario takes a map of its own size only: the map is
// W x H, the game's maps are W x H".
class SizeRefused : public std::runtime_error {
public:
    SizeRefused(const MapSize& map, const MapSize& game);
    MapSize mapSize;
    MapSize gameSize;
};

// Replaces the tile records of map targetIndex of target by those of map
// sourceIndex of source, then sets the index bits of its body counters to
// targetIndex. A saved game keeps its views, its map's seed and every other
// byte; it takes a map of its own size only (SizeRefused, nothing changed).
// A map-only target of another size takes the source's size: its header's
// dimensions, area and locator follow, its flat-earth flag, seed and bytes
// after the terrain block stay, and start positions that no longer lie on
// the map are cleared. Throws the library's "Cannot get map, index ..." for
// a map either game lacks, changing nothing.
void replaceMap(Civ2SavedGame& target, int targetIndex, Civ2SavedGame& source, int sourceIndex);

// Appends map sourceIndex of source to the ToT game target as its last map:
// zero views, the source map's seed, index bits of its new place. Throws the
// library's "Cannot add a new map to a file that is not a ToT saved game",
// SizeRefused, or a map index message; target unchanged then.
void addMap(Civ2SavedGame& target, Civ2SavedGame& source, int sourceIndex);

// Makes target a new map-only file holding map sourceIndex of source: its
// size, flat-earth flag and seed (the map's own), no start positions, index
// bits 0. Throws a map index message, target unchanged then.
void makeMapOnly(Civ2SavedGame& target, Civ2SavedGame& source, int sourceIndex);

// Removes map index of a ToT game; the maps after it move down one place
// and their index bits follow. Throws "only a ToT game holds several maps"
// for another game, "a game keeps at least one map" for its only map, or a
// map index message; nothing changed then.
void removeMap(Civ2SavedGame& game, int index);

// Moves map from of a ToT game to place to, the maps between shifting by
// one; every map whose place changes gets index bits of its new place, and
// keeps its views and its seed. Throws as removeMap for a game that is not
// ToT or a map it lacks (to included), nothing changed then.
void moveMap(Civ2SavedGame& game, int from, int to);

// Stores on map what the game would: its rating of every tile
// (Civ2GameFertility::rateMap) and its numbering of the bodies
// (Civ2GameBodies::rewriteCounters). Fails as those do, before any change
// for a map index above 3.
void refreshMap(Civ2Map& map);

// ----- Building blocks, shared by the designer's map edits -----

// The terrain block of map, its records in offset order, as bytes.
std::string terrainBlock(const Civ2Map& map);
// Replaces map's records by block, which must hold exactly its terrain
// block's bytes; throws "the map is not the size of the block" otherwise,
// map unchanged.
void setTerrainBlock(Civ2Map& map, const std::string& block);

// Writes game into memory and reads it back, so that every map is built
// anew at its place (index, terrain rules, shape); versions 51 and bytes
// after a map-only terrain block are kept. Throws what save and load throw.
void reloadInMemory(Civ2SavedGame& game);

// Sets bits 6-7 of every tile's body counter of map to the map's index
// (Civ2Map::setBodyCounter), keeping the numbers.
void setIndexBits(Civ2Map& map);

// The tiles of map whose body counter holds in bits 6-7 an index other than
// the map's own: counters copied from another map and never moved.
long tilesWithOtherIndex(const Civ2Map& map);

// What a new map-only file is made of besides its tile records.
struct MapOnlyShape {
    MapSize size;
    unsigned short flatEarth = 0;
    unsigned short seed = 1;
    Civ2SavedGame::StartPositions starts;
};

// The shape of a map-only game as it stands. Throws "Start positions are
// not defined on a .SAV file." for a saved game.
MapOnlyShape shapeOf(Civ2SavedGame& mapOnly);

// Makes game a map-only file of shape whose records fill(freshMap) writes
// into an ocean map of that size (index 0); with keepBytesAfterTerrain a
// map-only game keeps the bytes after its terrain block. Throws "a map is at least 2 x 1 and at most 65535
// tiles" for a size the file cannot hold, what fill throws, or the library's
// messages; game is unchanged then.
void rebuildMapOnly(Civ2SavedGame& game, const MapOnlyShape& shape, const std::function<void(Civ2Map&)>& fill,
                    bool keepBytesAfterTerrain);

} // namespace MapTransfer

#endif
