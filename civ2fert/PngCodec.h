// PNG pictures of 8-bit RGB pixels, encoded and decoded in memory by the
// same code on every platform, so that a picture's bytes do not depend on
// where civ2fert runs.
#ifndef CIV2FERT_PNGCODEC_H
#define CIV2FERT_PNGCODEC_H

#include <vector>

// A picture's pixels row by row from the top, 3 bytes a pixel: red, green,
// blue.
struct RgbPixels {
    long width = 0;
    long height = 0;
    std::vector<unsigned char> rgb;
};

// The largest picture encodePng takes, in pixels; the encoder counts its
// buffers in int.
const long MAX_ENCODED_PIXELS = 256L * 1024 * 1024;

// Returns the bytes of a PNG file holding pixels: 8-bit RGB, not interlaced,
// always the same bytes for the same pixels.
// Throws std::bad_alloc when memory runs out, and std::length_error when
// pixels holds more than MAX_ENCODED_PIXELS pixels.
std::vector<unsigned char> encodePng(const RgbPixels& pixels);

struct PictureSize {
    long width = 0;
    long height = 0;
};

// The size of the PNG picture held in bytes, read from its header alone.
// Throws std::runtime_error whose message is the reason when bytes does not
// start like a PNG picture (another format is refused too).
PictureSize pngSize(const std::vector<unsigned char>& bytes);

// Decodes the PNG file held in bytes into 8-bit RGB whatever it stores:
// palettes and grey expanded, 16-bit channels cut to their high byte, alpha
// dropped, interlaced passes merged. Takes memory in proportion to the size
// pngSize reports, however far the compressed data claims to unpack.
// Throws std::runtime_error whose message is the reason when bytes is not a
// complete PNG picture, or unpacks beyond that memory.
RgbPixels decodePng(const std::vector<unsigned char>& bytes);

#endif
