/*
 * Fuzz helpers: fail reports and aborts, inputStream wraps a copy of the input, checkLoadFailure
 * accepts only loading's own messages after the "File: path " prefix, and ByteReader deals out
 * little-endian values that become 0 once the input is used up.
 */
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <typeinfo>

#include "civ2failure.h"

namespace fuzz {


void fail(const std::string& what)
{
    std::fprintf(stderr, "fuzz oracle failed: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

std::istringstream inputStream(const std::uint8_t* data, std::size_t size)
{
    return std::istringstream(std::string(reinterpret_cast<const char*>(data), size), std::ios::binary);
}

void checkLoadFailure(const std::exception& error, const std::string& path)
{
    static const char* const wrappedMessages[] = {
        "Error accessing file",
        "Read error.",
        "Error reading pre-Map data from file.",
        "Error reading post-Map data from file.",
        "Insufficient Memory.",
        "Insufficient memory.",
        "Read Error.",
        "Could not allocate enough memory for resource_map.",
        "Invalid x,y coordinates: out of bounds.",
    };
    static const std::string unknownVersion = "Unrecognized savegame/scenario version number: ";

    const std::string message = error.what();
    // Civ2Failure is the library's std::runtime_error with a kind beside it.
    if (typeid(error) != typeid(std::runtime_error) && typeid(error) != typeid(Civ2Failure))
        fail(std::string("loading let ") + typeid(error).name() + " escape: " + message);
    const std::string prefix = "File: " + path + " ";
    if (message.compare(0, prefix.size(), prefix) != 0)
        fail("load failure without the file prefix: " + message);
    const std::string rest = message.substr(prefix.size());
    for (const char* known : wrappedMessages)
        if (rest == known)
            return;
    // An unknown version is accepted only with 1 to 5 digits worth at most 0xffff, the range of
    // the 16-bit version field; with digits alone and at most 5 of them, stoul cannot throw here.
    if (rest.compare(0, unknownVersion.size(), unknownVersion) == 0) {
        const std::string number = rest.substr(unknownVersion.size());
        if (!number.empty() && number.size() <= 5 && number.find_first_not_of("0123456789") == std::string::npos &&
            std::stoul(number) <= 0xffff)
            return;
    }
    fail("unexpected load failure: " + message);
}

std::uint8_t ByteReader::byte()
{
    // Past the end, used stays put and every call yields 0.
    return used < size ? data[used++] : 0;
}

std::uint16_t ByteReader::u16()
{
    // The low byte is read in its own statement, since the order in which operands of one
    // expression are evaluated is unspecified.
    std::uint16_t low = byte();
    return static_cast<std::uint16_t>(low | (byte() << 8));
}

std::uint32_t ByteReader::u32()
{
    std::uint32_t low = u16();
    return low | (static_cast<std::uint32_t>(u16()) << 16);
}

int ByteReader::inRange(int low, int high)
{
    // The span is taken in long long so that high - low + 1 cannot overflow; inRange(3, 5) with a
    // raw 10 gives 3 + 10 % 3 = 4.
    const long long span = static_cast<long long>(high) - low + 1;
    const long long raw = span <= 0x10000 ? u16() : u32();
    return static_cast<int>(low + raw % span);
}

} // namespace fuzz
