// A mask for civ2maps set: any bytes as a PNG picture painted on a map whose
// size the input's first bytes give. Reading either chooses tiles on the map,
// each once, row by row, or fails with one of the mask's own messages; no
// other exception, crash or allocation in proportion to what a header claims.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include "FertilityMask.h"
#include "civ2map.h"
#include "civ2rules.h"
#include "fuzz_support.h"
#include "mask_case.h"

namespace {

const std::string MASK_NAME = "mask.png";

bool startsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

void checkFailure(const std::exception& error)
{
    const std::string message = error.what();
    if (typeid(error) != typeid(std::runtime_error))
        fuzz::fail(std::string("reading a mask let ") + typeid(error).name() + " escape: " + message);
    if (!startsWith(message, "Could not read mask " + MASK_NAME + " as a PNG picture: ") &&
        !startsWith(message, "Mask " + MASK_NAME + " is "))
        fuzz::fail("unexpected mask failure: " + message);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > fuzz::MAX_INPUT_SIZE || size < fuzz::MASK_CASE_PREFIX)
        return 0;
    const fuzz::MaskCase mask = fuzz::readMaskCase(data);
    Civ2Rules rules;
    // Every tile's offset lies below width x height / 2 + 1, odd widths too.
    const int area = mask.width * mask.height / 2 + 1;
    const Civ2Map map(mask.width, mask.height, area, false, 0, mask.flat, rules);
    long lastTile = -1;
    try {
        MaskStatistics statistics;
        forEachMaskedTileIn(
            data + fuzz::MASK_CASE_PREFIX, size - fuzz::MASK_CASE_PREFIX, MASK_NAME, map, Rgb{255, 0, 255},
            [&](int x, int y) {
                const long tile = static_cast<long>(y) * mask.width + x;
                if (x < 0 || x >= mask.width || y < 0 || y >= mask.height || (x + y) % 2 != 0 || tile <= lastTile)
                    fuzz::fail("a mask chose tile (" + std::to_string(x) + ", " + std::to_string(y) +
                               ") out of order or off the map");
                lastTile = tile;
            },
            &statistics);
        if (statistics.colourPixels < 0 || (lastTile >= 0 && statistics.colourPixels == 0))
            fuzz::fail("a mask chose tiles with " + std::to_string(statistics.colourPixels) + " pixels of its colour");
    } catch (const std::exception& error) {
        checkFailure(error);
    }
    return 0;
}
