// The map a mask fuzz input is painted on: its first bytes give the map's
// size and flatness, the rest is the PNG file. The corpus generator writes
// inputs the same way.
#ifndef TESTS_FUZZ_MASK_CASE_H
#define TESTS_FUZZ_MASK_CASE_H

#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"

namespace fuzz {

// Bytes before the PNG file.
const std::size_t MASK_CASE_PREFIX = 3;
// The largest map: pictures of it stay small enough for quick runs.
const int MASK_MAX_WIDTH = 40;
const int MASK_MAX_HEIGHT = 24;

struct MaskCase {
    int width = 1;  // 1 to MASK_MAX_WIDTH game columns
    int height = 1; // 1 to MASK_MAX_HEIGHT rows
    bool flat = false;
};

// Reads the MASK_CASE_PREFIX bytes at data.
MaskCase readMaskCase(const std::uint8_t* data);

// The prefix that readMaskCase turns back into c, for c within the bounds.
Bytes encodeMaskCase(const MaskCase& c);

} // namespace fuzz

#endif
