// A picture for civ2maps make: any bytes as a PNG file read for a map whose
// size the input's first bytes give, as a heightmap, as data with gaps (as
// moisture and temperature pictures are read) and as a picture of terrain. Reading either gives one value per tile within its range or
// fails with the reader's own message; no other exception, crash or
// allocation in proportion to what a header claims.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include "MakeInput.h"
#include "fuzz_support.h"
#include "mask_case.h"

namespace {

const std::string PICTURE_NAME = "picture.png";

void checkFailure(const std::exception& error)
{
    const std::string message = error.what();
    if (typeid(error) != typeid(std::runtime_error))
        fuzz::fail(std::string("reading a picture let ") + typeid(error).name() + " escape: " + message);
    const std::string prefix = "Could not read picture " + PICTURE_NAME + ": ";
    if (message.compare(0, prefix.size(), prefix) != 0)
        fuzz::fail("unexpected picture failure: " + message);
}

void checkInput(const MakeInput& input, const MapMaking::MapShape& shape, PictureReading reading)
{
    if (input.terrainPicture) {
        const MapMaking::TerrainGrid& grid = input.terrain;
        if (grid.terrain.size() != shape.tileCount() || grid.river.size() != shape.tileCount() ||
            std::any_of(grid.terrain.begin(), grid.terrain.end(),
                        [](std::uint8_t code) { return code >= Civ2TerrainRules::NUM_TERRAIN_TYPES; }))
            fuzz::fail("a picture gave terrain off the map or out of range");
        if (input.unmatchedPixels < 0 || input.unmatchedPixels > input.pixels)
            fuzz::fail("a picture counted " + std::to_string(input.unmatchedPixels) + " unmatched pixels");
        return;
    }
    const std::vector<std::int32_t>& heights = input.heights.values;
    // Only data has gaps.
    const std::int32_t lowest = reading == PictureReading::DATA ? MapMaking::NO_DATA : 0;
    if (heights.size() != shape.tileCount() ||
        std::any_of(heights.begin(), heights.end(),
                    [lowest](std::int32_t height) { return height < lowest || height > MapMaking::MAX_HEIGHT; }))
        fuzz::fail("a heightmap gave heights off the map or out of range");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > fuzz::MAX_INPUT_SIZE || size < fuzz::MASK_CASE_PREFIX)
        return 0;
    const fuzz::MaskCase sizes = fuzz::readMaskCase(data);
    // A makeable shape: an even width and both sides at least 4.
    const MapMaking::MapShape shape{std::max(4, sizes.width & ~1), std::max(4, sizes.height), !sizes.flat};
    const MapMaking::ColourTable table = MapMaking::defaultColourTable();
    for (PictureReading reading : {PictureReading::HEIGHTS, PictureReading::DATA, PictureReading::TERRAIN}) {
        try {
            checkInput(readMakeInputIn(data + fuzz::MASK_CASE_PREFIX, size - fuzz::MASK_CASE_PREFIX, PICTURE_NAME,
                                       shape, reading, table),
                       shape, reading);
        } catch (const std::exception& error) {
            checkFailure(error);
        }
    }
    return 0;
}
