/*
 * Writes fixture files byte by byte. build lays out the pre-map bytes, with the version and, for
 * ToT, the transporter count written over them, then a little-endian 16-bit header, the map-only
 * start positions, each map's blocks and the closing bytes. The layout makers build on one
 * another: filledMap starts from makeLayout's pattern, seaWithLand and drawnMap start from
 * filledMap, and generatedWorld starts from drawnMap, each editing tiles through setTerrainByte.
 * gameShell builds a zeroed outline with its own pre-map bytes. The tile helpers turn game
 * coordinates into offsets in a terrain block.
 */
#include "fixture_file.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace fixture {

namespace {

// Little-endian, low byte first: 0x1234 is written as 0x34 then 0x12.
void put16(Bytes& out, std::uint16_t value)
{
    out.push_back(static_cast<std::uint8_t>(value & 0xff));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void append(Bytes& out, const Bytes& more)
{
    out.insert(out.end(), more.begin(), more.end());
}

// A new map's tile: ocean, no improvements, fertility 0, ownership 15.
const std::uint8_t DEFAULT_TILE[TERRAIN_BYTES_PER_TILE] = {0x0a, 0, 0, 0, 0, 0xf0};

const char SHELL_PRE_MAP_NOTE[] = "Synthetic game state: only the map data of this file means anything.";
const char SHELL_POST_MAP_NOTE[] = "Synthetic game state after the maps, kept byte for byte.\n";

// A shell's bytes before the map header: zeros with a note after the
// version, and each ToT transporter record numbered in its first byte, so
// the table is visible.
Bytes shellPreMap(int version, std::uint32_t transporters)
{
    // Sized by headerOffset, so the bytes end exactly where build expects the map header and
    // build's preMap length check passes.
    Bytes out(headerOffset(version, transporters), 0);
    // Every edition's header lies past the note; the check also tells the
    // optimiser so, which otherwise warns of a copy past a vector it cannot size.
    const std::size_t noteAt = VERSION_OFFSET + 4;
    // sizeof counts the terminating null, which is not copied.
    const std::size_t noteSize = sizeof SHELL_PRE_MAP_NOTE - 1;
    if (out.size() < noteAt + noteSize)
        throw std::logic_error("a shell's header offset leaves no room for its note");
    std::copy(SHELL_PRE_MAP_NOTE, SHELL_PRE_MAP_NOTE + noteSize, out.begin() + static_cast<std::ptrdiff_t>(noteAt));
    if (isToT(version)) {
        // Records start right after the count field; record r gets r + 1 in its first byte, so
        // record 0 reads 1. The count itself stays zero here because build writes it over.
        const std::size_t recordsAt = transporterCountOffset(version) + TRANSPORTER_COUNT_SIZE;
        for (std::uint32_t record = 0; record < transporters; ++record)
            out[recordsAt + TRANSPORTER_RECORD_SIZE * record] = static_cast<std::uint8_t>(record + 1);
    }
    return out;
}

} // namespace

Bytes build(const FileLayout& layout)
{
    Bytes out;
    const bool mapOnly = layout.version == MAP_ONLY;
    if (!mapOnly) {
        // Pre-map filler, the version at 10, and for ToT the transporter
        // count and records, all up to the header.
        const std::size_t header = headerOffset(layout.version, layout.transporters);
        // An empty preMap is filled with a pattern. A given one must end exactly at the header,
        // because the header fields are appended directly after it.
        if (!layout.preMap.empty() && layout.preMap.size() != header)
            throw std::invalid_argument("the pre-map bytes do not reach the map header");
        out = layout.preMap;
        // Fills from the end of any given bytes up to the header with (i * 7 + 3) mod 256: byte 0
        // is 3, byte 1 is 10, byte 37 is 262 mod 256 = 6.
        for (std::size_t i = out.size(); i < header; ++i)
            out.push_back(static_cast<std::uint8_t>((i * 7 + 3) & 0xff));
        // Written over whatever the filler or preMap held at that offset, low byte first.
        out[VERSION_OFFSET] = static_cast<std::uint8_t>(layout.version & 0xff);
        out[VERSION_OFFSET + 1] = static_cast<std::uint8_t>(layout.version >> 8);
        if (isToT(layout.version)) {
            // The 32-bit count is written low byte first, so 3 transporters give 03 00 00 00.
            std::size_t at = transporterCountOffset(layout.version);
            for (int shift = 0; shift < 32; shift += 8)
                out[at++] = static_cast<std::uint8_t>((layout.transporters >> shift) & 0xff);
        }
    }

    put16(out, layout.xDim);
    put16(out, layout.yDim);
    put16(out, layout.area);
    put16(out, layout.flatEarth);
    put16(out, layout.mapSeed);
    put16(out, layout.locatorX);
    put16(out, layout.locatorY);
    // ToT headers carry the number of secondary maps, so a layout with one map writes 0.
    if (isToT(layout.version))
        put16(out, static_cast<std::uint16_t>(layout.maps.size() - 1));

    if (mapOnly) {
        // Given start positions are written as they stand, whatever their length. Empty ones
        // become START_POSITIONS_SIZE bytes 0xA0, 0xA1 and so on.
        Bytes positions = layout.startPositions;
        if (positions.empty())
            for (std::size_t i = 0; i < START_POSITIONS_SIZE; ++i)
                positions.push_back(static_cast<std::uint8_t>(0xA0 + i));
        append(out, positions);
    }

    // Per map in file order: its civ view (saved games only), then its terrain, then for ToT its
    // 16-bit seed.
    for (const MapBlocks& map : layout.maps) {
        if (!mapOnly)
            append(out, map.civView);
        append(out, map.terrain);
        if (isToT(layout.version))
            put16(out, map.seed);
    }

    // Map-only files end with trailing and saved games with postMap; the other field is not
    // written.
    append(out, mapOnly ? layout.trailing : layout.postMap);
    return out;
}

FileLayout makeLayout(int version, int width, int height, int numMaps, int area)
{
    FileLayout layout;
    layout.version = version;
    layout.xDim = static_cast<std::uint16_t>(width);
    layout.yDim = static_cast<std::uint16_t>(height);
    // The default area is (width / 2) x height, so 10 x 5 gives 25 tiles. A given area is used
    // even if it disagrees with the dimensions.
    layout.area = static_cast<std::uint16_t>(area >= 0 ? area : (width / 2) * height);
    layout.flatEarth = 0;
    layout.mapSeed = 0x1234;
    // Quarters rounded up: width 10 gives locator 3.
    layout.locatorX = static_cast<std::uint16_t>((width + 3) / 4);
    layout.locatorY = static_cast<std::uint16_t>((height + 3) / 4);
    for (int m = 0; m < numMaps; ++m) {
        MapBlocks map;
        // The view pattern (i * 13 + m) mod 256 differs from map to map through m.
        for (std::size_t i = 0; i < CIV_VIEW_BYTES_PER_TILE * layout.area; ++i)
            map.civView.push_back(static_cast<std::uint8_t>((i * 13 + m) & 0xff));
        for (int tile = 0; tile < layout.area; ++tile) {
            // Each of a tile's six bytes varies with the tile number and the map, so a tile or map
            // written in the wrong place shows up in comparisons. Terrain cycles through 0 to 10.
            map.terrain.push_back(static_cast<std::uint8_t>((tile + m) % 11));         // terrain
            map.terrain.push_back(static_cast<std::uint8_t>((tile * 3) & 0xff));       // improvements
            map.terrain.push_back(static_cast<std::uint8_t>((tile & 7) << 5));         // city radius
            map.terrain.push_back(static_cast<std::uint8_t>(tile & 0x3f));             // body counter
            map.terrain.push_back(static_cast<std::uint8_t>((tile * 5) & 0xff));       // visibility
            // Low nibble (tile + 5m) mod 16 under a high nibble of 7. setFertility and fertilityOf
            // touch only the low nibble, so the 7 stays.
            map.terrain.push_back(static_cast<std::uint8_t>(0x70 | ((tile + 5 * m) & 0x0f))); // fertility
        }
        // Map seeds 0x0100, 0x0101 and so on tell the maps apart.
        map.seed = static_cast<std::uint16_t>(0x0100 + m);
        layout.maps.push_back(map);
    }
    // Saved games get 37 bytes of 0xF0 ^ i after the maps; map-only files leave postMap empty.
    if (version != MAP_ONLY)
        for (int i = 0; i < 37; ++i)
            layout.postMap.push_back(static_cast<std::uint8_t>(0xF0 ^ i));
    return layout;
}

FileLayout filledMap(int version, int width, int height, bool flat, std::uint8_t terrain)
{
    FileLayout layout = makeLayout(version, width, height);
    layout.flatEarth = flat ? 1 : 0;
    MapBlocks& map = layout.maps[0];
    // The tile count comes from the terrain block's size, so it follows the layout's area rather
    // than width and height.
    for (std::size_t tile = 0; tile < map.terrain.size() / TERRAIN_BYTES_PER_TILE; ++tile) {
        // All six bytes are replaced, clearing makeLayout's improvements, fertility and the rest
        // with them.
        const std::uint8_t record[TERRAIN_BYTES_PER_TILE] = {terrain, 0, 0, 0, 0, 0};
        std::copy(record, record + TERRAIN_BYTES_PER_TILE,
                  map.terrain.begin() + static_cast<std::ptrdiff_t>(TERRAIN_BYTES_PER_TILE * tile));
    }
    return layout;
}

FileLayout seaWithLand(int version, int width, int height, bool flat, const std::vector<Tile>& land)
{
    // Terrain 10 is ocean, as in DEFAULT_TILE; byte 0 set to 1 makes the listed tiles plains, the
    // same code drawnMap uses for 'p'.
    FileLayout layout = filledMap(version, width, height, flat, 10);
    for (const Tile& tile : land)
        setTerrainByte(layout.maps[0], width, tile.x, tile.y, 0, 1);
    return layout;
}

FileLayout drawnMap(int version, bool flat, const std::vector<std::string>& rows)
{
    // Each letter covers every second x, so a row of 5 letters makes a map 10 wide; no rows give
    // width 0.
    const int width = rows.empty() ? 0 : 2 * static_cast<int>(rows[0].size());
    FileLayout layout = filledMap(version, width, static_cast<int>(rows.size()), flat, 10);
    const std::string letters = "pstg.";
    // Parallel to letters: 'p' 1, 's' 2, 't' 6, 'g' 7, '.' 10.
    const std::uint8_t codes[] = {1, 2, 6, 7, 10};
    for (std::size_t y = 0; y < rows.size(); ++y)
        for (std::size_t i = 0; i < rows[y].size(); ++i) {
            const std::size_t letter = letters.find(rows[y][i]);
            if (letter == std::string::npos)
                throw std::invalid_argument(std::string("no terrain for '") + rows[y][i] + "'");
            // Odd rows shift by one: letter i of row y lands at x = 2i + y mod 2, so letter 2 of
            // row 1 is at x = 5, keeping x + y even.
            const int x = static_cast<int>(2 * i + y % 2);
            setTerrainByte(layout.maps[0], width, x, static_cast<int>(y), 0, codes[letter]);
        }
    return layout;
}

// Out of the pass, the glacier rows join no island: 1,1 and 5,1 (parted by
// tundra, water there) and 9,1 number 1 to 3, and 7,3 (parted from 5,1 by
// tundra) 4; the sea is 1. Row 0 takes (x+1, 1), row 4 (x-1, 3), and 0,4
// finds (-1, 3) off the map and takes 1,3.
const std::vector<std::string> GENERATED_WORLD_ROWS = {"ggggg", "ptp.p", ".....", "p.tp.", "ggggg"};
const std::vector<std::vector<int>> GENERATED_WORLD_NUMBERS = {
    {1, 1, 2, 1, 3}, {1, 1, 2, 1, 3}, {1, 1, 1, 1, 1}, {1, 1, 1, 4, 1}, {1, 1, 1, 1, 4}};

FileLayout generatedWorld(int version)
{
    FileLayout layout = drawnMap(version, true, GENERATED_WORLD_ROWS);
    // Each hand-worked number goes into the body counter byte of the same tile drawnMap placed,
    // through the same 2i + y mod 2 mapping.
    for (std::size_t y = 0; y < GENERATED_WORLD_NUMBERS.size(); ++y)
        for (std::size_t i = 0; i < GENERATED_WORLD_NUMBERS[y].size(); ++i)
            setTerrainByte(layout.maps[0], layout.xDim, static_cast<int>(2 * i + y % 2), static_cast<int>(y),
                           BODY_COUNTER_BYTE, static_cast<std::uint8_t>(GENERATED_WORLD_NUMBERS[y][i]));
    return layout;
}

FileLayout gameShell(int version, int width, int height, std::uint16_t seed, int numMaps,
                     std::uint32_t transporters)
{
    if (!isSavedGameVersion(version))
        throw std::invalid_argument("no saved-game layout for version " + std::to_string(version));
    // Computed in long before the checks, so a size whose area overflows the 16-bit field is
    // refused instead of wrapping: 512 x 300 gives 256 x 300 = 76800 and throws.
    const long area = static_cast<long>(width / 2) * height;
    if (width < 0 || area <= 0 || area > 0xffff)
        throw std::invalid_argument("a map of " + std::to_string(width) + " x " + std::to_string(height) +
                                    " does not fit a 16-bit area");
    // At most 0x10000 maps, so maps.size() - 1 fits the 16-bit secondary-map count that build
    // writes.
    if (numMaps < 1 || numMaps > 0x10000 || (numMaps > 1 && !isToT(version)))
        throw std::invalid_argument("only ToT games hold more than one map");

    FileLayout layout;
    layout.version = version;
    layout.xDim = static_cast<std::uint16_t>(width);
    layout.yDim = static_cast<std::uint16_t>(height);
    layout.area = static_cast<std::uint16_t>(area);
    layout.mapSeed = seed;
    layout.locatorX = static_cast<std::uint16_t>((width + 3) / 4);
    layout.locatorY = static_cast<std::uint16_t>((height + 3) / 4);
    layout.transporters = transporters;
    // Needs transporters already chosen, since the header offset and the numbered records depend
    // on it.
    layout.preMap = shellPreMap(version, transporters);
    MapBlocks map;
    // One map is built with all-zero views and default tiles, then copied numMaps times.
    map.civView.assign(CIV_VIEW_BYTES_PER_TILE * static_cast<std::size_t>(area), 0);
    for (long tile = 0; tile < area; ++tile)
        map.terrain.insert(map.terrain.end(), DEFAULT_TILE, DEFAULT_TILE + TERRAIN_BYTES_PER_TILE);
    map.seed = 1;
    layout.maps.assign(static_cast<std::size_t>(numMaps), map);
    layout.postMap.assign(SHELL_POST_MAP_NOTE, SHELL_POST_MAP_NOTE + sizeof SHELL_POST_MAP_NOTE - 1);
    return layout;
}

std::size_t tileOffset(int width, int x, int y)
{
    // Each row holds width / 2 tiles and x / 2 picks the tile within it. In a 10-wide map, (3, 1)
    // is tile 1 + 5 = 6, and an odd x shares the index of the even x below it.
    return static_cast<std::size_t>(x / 2 + (width / 2) * y);
}

void setFertility(MapBlocks& map, int width, int x, int y, std::uint8_t fertility)
{
    // at() throws std::out_of_range for a tile past the block. Only the low nibble changes, so a
    // high nibble such as makeLayout's 7 survives.
    std::uint8_t& byte = map.terrain.at(TERRAIN_BYTES_PER_TILE * tileOffset(width, x, y) + FERTILITY_BYTE);
    byte = static_cast<std::uint8_t>((byte & 0xf0) | (fertility & 0x0f));
}

std::uint8_t fertilityOf(const MapBlocks& map, int width, int x, int y)
{
    return map.terrain.at(TERRAIN_BYTES_PER_TILE * tileOffset(width, x, y) + FERTILITY_BYTE) & 0x0f;
}

void setTerrainByte(MapBlocks& map, int width, int x, int y, int byteIndex, std::uint8_t value)
{
    // byteIndex picks one of the tile's six bytes; an index past the block's end throws from at().
    map.terrain.at(TERRAIN_BYTES_PER_TILE * tileOffset(width, x, y) + static_cast<std::size_t>(byteIndex)) = value;
}

void writeFile(const std::string& path, const Bytes& bytes)
{
    // trunc replaces any existing file. The state is checked after close, so a failure while
    // flushing the last bytes is reported too.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out)
        throw std::runtime_error("cannot write fixture " + path);
}

Bytes readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    // Reads the whole file in binary mode, so no byte is translated or skipped.
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace fixture
