// Whatever loads is written back and loaded again. A saved game comes out
// byte for byte as it went in; a map-only file comes out as the part of the
// input that was read (header, start positions, terrain block). Every tile
// probes to the same fertility in both loads, and to the fertility nibble
// at the tile's place in the input. Version 51 is asked for, so that its
// games go round too.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "civ2map.h"
#include "civ2sav.h"
#include "fixture_layout.h"
#include "fuzz_support.h"

namespace {

using fixture::CIV_VIEW_BYTES_PER_TILE;
using fixture::FERTILITY_BYTE;
using fixture::TERRAIN_BYTES_PER_TILE;

unsigned read16(const std::uint8_t* data, std::size_t at)
{
    return data[at] | (data[at + 1] << 8);
}

std::uint64_t read32(const std::uint8_t* data, std::size_t at)
{
    return read16(data, at) | (static_cast<std::uint64_t>(read16(data, at + 2)) << 16);
}

// Where the terrain blocks of a loaded file lie in its bytes, worked out
// from the documented layout independently of the library.
struct Layout {
    std::size_t firstTerrain = 0; // file position of map 0's terrain block
    std::size_t mapStride = 0;    // distance from one map's terrain block to the next
    std::size_t area = 0;
    int width = 0;
};

Layout layoutOf(const std::uint8_t* data, bool mapOnly)
{
    Layout layout;
    int version = fixture::MAP_ONLY;
    std::uint32_t transporters = 0;
    if (!mapOnly) {
        version = static_cast<int>(read16(data, fixture::VERSION_OFFSET));
        if (fixture::isToT(version))
            transporters = static_cast<std::uint32_t>(read32(data, fixture::transporterCountOffset(version)));
    }
    const std::size_t header = fixture::headerOffset(version, transporters);
    layout.width = static_cast<int>(read16(data, header));
    layout.area = read16(data, header + 4);
    const std::size_t viewBlock = mapOnly ? 0 : CIV_VIEW_BYTES_PER_TILE * layout.area;
    layout.firstTerrain = fixture::firstMapOffset(version, transporters) + viewBlock;
    layout.mapStride = viewBlock + TERRAIN_BYTES_PER_TILE * layout.area +
                       (fixture::isToT(version) ? fixture::MAP_SEED_SIZE : 0);
    return layout;
}

// The fertility of every tile the coordinates reach, row by row, each row
// up to the first tile beyond the area; -1 where the probe fails. Rows that
// start beyond the area end the walk, so the probes stay about as many as
// the tiles.
std::vector<int> probeAll(Civ2Map& map)
{
    std::vector<int> fertility;
    const int width = map.getWidth();
    const int height = map.getHeight();
    for (int y = 0; y < height; ++y) {
        bool rowStarted = false;
        for (int x = y % 2; x < width; x += 2) {
            try {
                fertility.push_back(map.getFertility(x, y));
                rowStarted = true;
            } catch (const std::runtime_error&) {
                fertility.push_back(-1);
                break;
            }
        }
        if (!rowStarted && width >= 2)
            break;
    }
    return fertility;
}

// Checks each probed tile against the fertility nibble in the input bytes.
void checkAgainstInput(Civ2Map& map, const std::uint8_t* data, const Layout& layout, int mapIndex)
{
    const int width = map.getWidth();
    const int height = map.getHeight();
    const std::size_t terrain = layout.firstTerrain + layout.mapStride * static_cast<std::size_t>(mapIndex);
    for (int y = 0; y < height; ++y) {
        const long long rowStart = static_cast<long long>(width / 2) * y;
        if (width >= 2 && rowStart >= static_cast<long long>(layout.area))
            break;
        for (int x = y % 2; x < width; x += 2) {
            const long long offset = x / 2 + rowStart;
            if (offset >= static_cast<long long>(layout.area))
                break;
            const int expected = data[terrain + TERRAIN_BYTES_PER_TILE * static_cast<std::size_t>(offset) + FERTILITY_BYTE] & 0x0f;
            const int probed = map.getFertility(x, y);
            if (probed != expected)
                fuzz::fail("map " + std::to_string(mapIndex) + " tile (" + std::to_string(x) + ", " +
                           std::to_string(y) + ") probes " + std::to_string(probed) + ", the file holds " +
                           std::to_string(expected));
        }
    }
}

// Loads the input as the file named path (whose extension says whether it
// is a map-only file), writes it back and loads what was written.
void roundTrip(const std::uint8_t* data, std::size_t size, const std::string& path)
{
    Civ2SavedGame::LoadOptions options;
    options.acceptVersion51 = true;
    Civ2SavedGame first;
    std::istringstream input = fuzz::inputStream(data, size);
    if (!fuzz::loadsCleanly(path, [&] { first.loadFrom(input, path, options); }))
        return;
    const bool mapOnly = first.isMapOnly();
    const Layout layout = layoutOf(data, mapOnly);

    std::ostringstream output(std::ios::binary);
    try {
        first.saveTo(output, path);
    } catch (const std::exception& error) {
        fuzz::fail(std::string("a loaded file failed to save: ") + error.what());
    }
    const std::string writtenText = output.str();
    const fuzz::Bytes written(writtenText.begin(), writtenText.end());
    if (mapOnly) {
        const std::size_t expectedSize = fixture::firstMapOffset(fixture::MAP_ONLY) + TERRAIN_BYTES_PER_TILE * layout.area;
        if (written.size() != expectedSize || !std::equal(written.begin(), written.end(), data))
            fuzz::fail("a map-only file did not save as the first " + std::to_string(expectedSize) +
                       " bytes of its input (wrote " + std::to_string(written.size()) + ")");
    } else if (written.size() != size || !std::equal(written.begin(), written.end(), data)) {
        fuzz::fail("a saved game did not save byte for byte (" + std::to_string(size) + " bytes in, " +
                   std::to_string(written.size()) + " out)");
    }

    Civ2SavedGame second;
    std::istringstream reread = fuzz::inputStream(written.data(), written.size());
    if (!fuzz::loadsCleanly(path, [&] { second.loadFrom(reread, path, options); }))
        fuzz::fail("a file written from a loaded one does not load");
    if (second.getNumMaps() != first.getNumMaps() || second.getWidth() != first.getWidth() ||
        second.getHeight() != first.getHeight())
        fuzz::fail("the reloaded file differs in maps or dimensions");
    for (int index = 0; index < first.getNumMaps(); ++index) {
        Civ2Map& before = *first.getMap(index);
        Civ2Map& after = *second.getMap(index);
        if (before.getSeed() != after.getSeed())
            fuzz::fail("map " + std::to_string(index) + " has another seed after reloading");
        if (probeAll(before) != probeAll(after))
            fuzz::fail("map " + std::to_string(index) + " probes differently after reloading");
        checkAgainstInput(after, data, layout, index);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > fuzz::MAX_INPUT_SIZE)
        return 0;
    roundTrip(data, size, "round-trip.sav");
    roundTrip(data, size, "round-trip.mp");
    return 0;
}
