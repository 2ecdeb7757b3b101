// PNG pictures for the civ2maps tests: masks written byte by byte from the
// PNG layout (independent of civ2maps's encoder), and pictures decoded with
// a reader of its own.
#ifndef TESTS_PNG_FIXTURE_H
#define TESTS_PNG_FIXTURE_H

#include <cstdint>
#include <string>
#include <vector>

namespace fixture {

// Pixels row by row from the top, 3 bytes a pixel: red, green, blue.
struct RgbPicture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;

    unsigned char* at(int x, int y) { return &rgb.at((static_cast<std::size_t>(y) * width + x) * 3); }
};

// Decodes the PNG file at path into 8-bit RGB. Throws std::runtime_error
// naming path and the reason when it cannot.
RgbPicture readPng(const std::string& path);

// Writes picture as an 8-bit RGB PNG file, Adam7-interlaced or not, its data
// in stored (uncompressed) deflate blocks. Throws std::runtime_error when
// the file cannot be written.
void writePng(const std::string& path, const RgbPicture& picture, bool interlaced = false);

// A PNG file of width x height 8-bit RGB pixels, Adam7-interlaced or not,
// whose image data is a complete zlib stream that unpacks to nothing: 68
// bytes whatever size its header claims.
std::vector<unsigned char> claimingPng(int width, int height, bool interlaced);

// Writes a PNG file of width x height 8-bit RGB pixels whose image data is
// one deflate block (fixed codes) that unpacks to unpackedBytes zero bytes:
// black rows, and far more of them than the picture holds when unpackedBytes
// exceeds (3 x width + 1) x height. Each 258 bytes cost 13 bits, so the file
// stays a small fraction of what it unpacks to. Throws std::runtime_error
// when the file cannot be written.
void writeInflatingPng(const std::string& path, int width, int height, std::size_t unpackedBytes);

// A PNG file of width x height grey samples of bitDepth bits (8 or 16), row
// by row from the top, its data in stored deflate blocks; with alphas (one
// per sample, of the same depth), grey and alpha.
std::vector<unsigned char> greyPng(int width, int height, int bitDepth, const std::vector<std::uint16_t>& samples,
                                   const std::vector<std::uint16_t>& alphas = {});

} // namespace fixture

#endif
