/*
 * Turns a mask input's leading bytes into map width, height and flatness, and back, so seeds
 * decode as written.
 */
#include "mask_case.h"

namespace fuzz {

MaskCase readMaskCase(const std::uint8_t* data)
{
    MaskCase c;
    // Byte 39 gives 1 + 39 % 40 = 40; encoding stores width minus one.
    c.width = 1 + data[0] % MASK_MAX_WIDTH;
    c.height = 1 + data[1] % MASK_MAX_HEIGHT;
    c.flat = (data[2] & 1) != 0;
    return c;
}

Bytes encodeMaskCase(const MaskCase& c)
{
    return {static_cast<std::uint8_t>(c.width - 1), static_cast<std::uint8_t>(c.height - 1),
            static_cast<std::uint8_t>(c.flat ? 1 : 0)};
}

} // namespace fuzz
