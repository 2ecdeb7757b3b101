// Saved games, scenarios and map-only files written byte by byte from the
// documented file layout (fixture_layout.h), independent of the library's
// writer: the one generator of the tests' fixtures, the example files and
// the benchmarks' files. Needs no library.
#ifndef TESTS_FIXTURE_FILE_H
#define TESTS_FIXTURE_FILE_H

#include <cstdint>
#include <string>
#include <vector>

#include "fixture_layout.h"

namespace fixture {

using Bytes = std::vector<std::uint8_t>;

// One map's two blocks as they stand in the file.
struct MapBlocks {
    Bytes civView; // 7 x area bytes; unused for map-only files
    Bytes terrain; // 6 x area bytes
    std::uint16_t seed = 0; // written after the map in ToT files only
};

// Everything a file holds. Fields left empty are filled by build().
struct FileLayout {
    int version = MGE;
    std::uint16_t xDim = 0;
    std::uint16_t yDim = 0;
    std::uint16_t area = 0;
    std::uint16_t flatEarth = 0;
    std::uint16_t mapSeed = 0;
    std::uint16_t locatorX = 0;
    std::uint16_t locatorY = 0;
    std::uint32_t transporters = 0; // ToT only: records of 14 bytes before the header
    std::vector<MapBlocks> maps;    // ToT: the secondary-map count is maps.size() - 1
    // Saved games: every byte before the map header, over which build
    // writes the version and the ToT transporter count (default: a pattern).
    Bytes preMap;
    Bytes startPositions;           // map-only files: 84 bytes (default: a pattern)
    Bytes postMap;                  // saved games: bytes after the last map
    Bytes trailing;                 // map-only files: bytes after the terrain block
};

// The whole file, byte by byte. Throws std::invalid_argument when preMap is
// given but does not end where the version's map header begins.
Bytes build(const FileLayout& layout);

// A file of the given version and size whose maps hold a recognisable
// pattern: every tile a different terrain and fertility per map.
// area defaults to (width / 2) x height.
FileLayout makeLayout(int version, int width, int height, int numMaps = 1, int area = -1);

// One map whose every tile has the terrain byte terrain and nothing else set
// (fertility 0, ownership 0); the header's seed stays makeLayout's.
FileLayout filledMap(int version, int width, int height, bool flat, std::uint8_t terrain);

// One map of ocean: every tile terrain 10 with nothing else set (fertility
// 0, ownership 0), but plains on the tiles listed as (x, y).
struct Tile {
    int x;
    int y;
};
FileLayout seaWithLand(int version, int width, int height, bool flat, const std::vector<Tile>& land);

// One map drawn row by row, one letter a tile in the order of x: '.' ocean,
// 'p' plains, 't' tundra, 'g' glacier, 's' grassland (another letter is a
// usage fault and throws std::invalid_argument). Width is twice the first
// row's length, height the number of rows; nothing else is set.
FileLayout drawnMap(int version, bool flat, const std::vector<std::string>& rows);

// A flat 10 x 5 world as the game generates it: glacier rows 0 and 4 and
// islands between them, tundra in rows 1 and 3 (drawnMap's letters), and
// the number of each tile in the game's form for a generated world, worked
// out by hand, row by row in the order of x.
extern const std::vector<std::string> GENERATED_WORLD_ROWS;
extern const std::vector<std::vector<int>> GENERATED_WORLD_NUMBERS;
// That world with every tile's body counter storing its number.
FileLayout generatedWorld(int version);

// Tile access inside a map's terrain block, in game coordinates.
std::size_t tileOffset(int width, int x, int y);
void setFertility(MapBlocks& map, int width, int x, int y, std::uint8_t fertility);
std::uint8_t fertilityOf(const MapBlocks& map, int width, int x, int y);
void setTerrainByte(MapBlocks& map, int width, int x, int y, int byteIndex, std::uint8_t value);

// The outline of a saved game as the examples and benchmarks start from:
// zeros with a note before the maps (ToT transporter records numbered 1, 2,
// ... in their first byte), numMaps maps of the default tile (ocean,
// ownership 15, nothing else) with empty views and seed 1, and a note after
// the maps; round, with the header seed seed. Loaded and painted through the
// library, it becomes a game of the version. Throws std::invalid_argument
// for a version without a saved-game layout, a map whose area does not fit
// 16 bits, or several maps outside ToT.
FileLayout gameShell(int version, int width, int height, std::uint16_t seed, int numMaps,
                     std::uint32_t transporters);

// Writes bytes to path, replacing it; throws std::runtime_error when it
// cannot. Reads a whole file; throws std::runtime_error when it cannot.
void writeFile(const std::string& path, const Bytes& bytes);
Bytes readFile(const std::string& path);

} // namespace fixture

#endif
