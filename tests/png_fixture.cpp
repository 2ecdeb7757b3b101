/*
 * Builds PNG files byte by byte for the tests and reads PNG files back through libspng. Pixels
 * become scanlines (one pass, or Adam7's seven), scanlines become a zlib stream, and pngFile wraps
 * any zlib stream in the signature and IHDR, IDAT and IEND chunks, each closed by a CRC-32. There
 * are two kinds of zlib stream: stored blocks that hold the bytes verbatim, and one hand-coded
 * fixed-code block of zero bytes that unpacks to far more than it weighs. PNG fields are written
 * big-endian, while deflate's own fields are little-endian.
 */
#include "png_fixture.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <stdexcept>

#include "fixture.h"

#include <spng.h>

namespace fixture {

namespace {

const std::uint8_t SIGNATURE[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
const std::uint8_t BIT_DEPTH = 8;
const std::uint8_t COLOUR_TYPE_RGB = 2;
const std::uint8_t INTERLACE_ADAM7 = 1;
const std::uint8_t FILTER_NONE = 0;
// zlib header: deflate with a 32K window, no preset dictionary, the check
// bits making it a multiple of 31.
const std::uint8_t ZLIB_HEADER[] = {0x78, 0x01};
const std::size_t MAX_STORED_BLOCK = 65535;

// One interlace pass: the first pixel column and row, then the column and row steps between its
// pixels.
struct Pass {
    int x0, y0, dx, dy;
};
const Pass WHOLE_IMAGE[] = {{0, 0, 1, 1}};
const Pass ADAM7[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                      {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};

void putBigEndian32(Bytes& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// The reflected CRC-32 that PNG uses, computed bit by bit with no table. The mask is all ones only
// when the low bit is 1, so the polynomial is XORed in only then. Bytes before from are skipped.
std::uint32_t crc32(const Bytes& bytes, std::size_t from)
{
    std::uint32_t crc = 0xffffffffu;
    for (std::size_t i = from; i < bytes.size(); ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xffffffffu;
}

std::uint32_t adler32(const Bytes& bytes)
{
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (std::uint8_t byte : bytes) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

// Length, type, data, and the CRC of type and data.
void putChunk(Bytes& out, const char* type, const Bytes& data)
{
    putBigEndian32(out, static_cast<std::uint32_t>(data.size()));
    // The CRC covers the four type bytes and the data but not the length, so it starts where the
    // type is appended.
    const std::size_t typeStart = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    putBigEndian32(out, crc32(out, typeStart));
}

// The rows of each pass that holds pixels, each led by its filter byte.
Bytes scanlines(const RgbPicture& picture, bool interlaced)
{
    Bytes raw;
    for (const Pass& pass : interlaced ? std::vector<Pass>(std::begin(ADAM7), std::end(ADAM7))
                                       : std::vector<Pass>(std::begin(WHOLE_IMAGE), std::end(WHOLE_IMAGE))) {
        // A pass whose first column lies past the width holds no pixels, and PNG gives it no rows,
        // not even filter bytes. A pass whose first row lies past the height is left out by the
        // row loop itself. For an image 1 pixel wide, only the passes that start at column 0
        // remain.
        if (pass.x0 >= picture.width)
            continue;
        for (int y = pass.y0; y < picture.height; y += pass.dy) {
            raw.push_back(FILTER_NONE);
            for (int x = pass.x0; x < picture.width; x += pass.dx) {
                // The index of the pixel's red byte; size_t arithmetic keeps y × width out of int.
                const std::size_t at = (static_cast<std::size_t>(y) * picture.width + x) * 3;
                raw.insert(raw.end(), picture.rgb.begin() + static_cast<long>(at),
                           picture.rgb.begin() + static_cast<long>(at + 3));
            }
        }
    }
    return raw;
}

// Bits packed from the lowest bit of each byte up, as deflate packs them.
class BitWriter {
public:
    // A Huffman code goes out from its highest bit.
    void code(unsigned value, int length)
    {
        for (int bit = length - 1; bit >= 0; --bit)
            put((value >> bit) & 1u);
    }
    // Header fields and extra bits go out from their lowest bit.
    void field(unsigned value, int length)
    {
        for (int bit = 0; bit < length; ++bit)
            put((value >> bit) & 1u);
    }
    Bytes bytes;

private:
    void put(unsigned bit)
    {
        // A new zero byte starts whenever the bit count is a multiple of 8, and each bit lands at
        // position used mod 8 of the last byte. After field(1, 1) and field(1, 2), the first byte
        // is 0b011: BFINAL set, then BTYPE 01.
        if (used % 8 == 0)
            bytes.push_back(0);
        bytes.back() = static_cast<std::uint8_t>(bytes.back() | (bit << (used % 8)));
        ++used;
    }
    std::size_t used = 0;
};

// The fixed deflate codes this writer needs: literal 0 (0x30, 8 bits),
// length 258 (symbol 285: 0xc5, 8 bits), distance 1 (code 0, 5 bits) and the
// end of the block (symbol 256: 0, 7 bits).
const unsigned LITERAL_ZERO_CODE = 0x30;
const unsigned LENGTH_258_CODE = 0xc5;
const std::size_t LONGEST_MATCH = 258;

// A zlib stream of one fixed-code block: a zero byte, then copies of the
// byte before, 258 at a time, then single zero bytes for the rest.
Bytes zeroesZlib(std::size_t count)
{
    Bytes out(std::begin(ZLIB_HEADER), std::end(ZLIB_HEADER));
    BitWriter bits;
    bits.field(1, 1); // the last block
    bits.field(1, 2); // fixed codes
    std::size_t written = 0;
    if (count > 0) {
        bits.code(LITERAL_ZERO_CODE, 8);
        ++written;
    }
    // Each pass emits one match of length 258 and distance 1, which copies the zero before it; the
    // leading literal gives the first match a byte to copy. For count 600: one literal, two
    // matches reaching 517, then 83 literals. For count 0 the test 0 >= 258 fails, and only the
    // end-of-block code follows.
    for (; count - written >= LONGEST_MATCH; written += LONGEST_MATCH) {
        bits.code(LENGTH_258_CODE, 8);
        bits.code(0, 5);
    }
    for (; written < count; ++written)
        bits.code(LITERAL_ZERO_CODE, 8);
    bits.code(0, 7);
    out.insert(out.end(), bits.bytes.begin(), bits.bytes.end());
    // The Adler-32 of zeroes: the first sum stays 1, the second counts them.
    putBigEndian32(out, static_cast<std::uint32_t>((count % 65521) << 16 | 1));
    return out;
}

// A zlib stream of stored blocks.
Bytes storedZlib(const Bytes& raw)
{
    Bytes out(std::begin(ZLIB_HEADER), std::end(ZLIB_HEADER));
    std::size_t at = 0;
    do {
        // Each stored block holds at most 65535 bytes, so 70000 bytes become one block of 65535
        // and a last block of 4465. When raw is empty, the do-while still writes one empty last
        // block, so the stream stays complete.
        const std::size_t length = std::min(MAX_STORED_BLOCK, raw.size() - at);
        const bool last = at + length == raw.size();
        // BFINAL in bit 0 and BTYPE 00 (stored); the rest of the byte is the padding that stored
        // data needs to start on a byte boundary.
        out.push_back(last ? 1 : 0);
        // LEN, then its ones' complement NLEN, each low byte first.
        for (std::uint16_t field : {static_cast<std::uint16_t>(length), static_cast<std::uint16_t>(~length)}) {
            out.push_back(static_cast<std::uint8_t>(field));
            out.push_back(static_cast<std::uint8_t>(field >> 8));
        }
        out.insert(out.end(), raw.begin() + static_cast<long>(at), raw.begin() + static_cast<long>(at + length));
        at += length;
    } while (at < raw.size());
    putBigEndian32(out, adler32(raw));
    return out;
}

Bytes pngFile(int width, int height, bool interlaced, const Bytes& zlibData, std::uint8_t bitDepth = BIT_DEPTH,
              std::uint8_t colourType = COLOUR_TYPE_RGB)
{
    Bytes header;
    putBigEndian32(header, static_cast<std::uint32_t>(width));
    putBigEndian32(header, static_cast<std::uint32_t>(height));
    // Compression and filter methods are both 0; the last byte chooses between no interlace and
    // Adam7.
    header.insert(header.end(), {bitDepth, colourType, 0, 0, interlaced ? INTERLACE_ADAM7 : std::uint8_t{0}});

    Bytes file(std::begin(SIGNATURE), std::end(SIGNATURE));
    putChunk(file, "IHDR", header);
    putChunk(file, "IDAT", zlibData);
    putChunk(file, "IEND", {});
    return file;
}

} // namespace

RgbPicture readPng(const std::string& path)
{
    const Bytes bytes = readFile(path);
    spng_ctx* context = spng_ctx_new(0);
    if (context == nullptr)
        throw std::runtime_error("cannot decode " + path + ": out of memory");
    RgbPicture picture;
    spng_ihdr header{};
    std::vector<unsigned char> rgba;
    // Each step runs only while every earlier one returned 0, so result keeps the first failure.
    // The context is freed before that check, so a throw does not leak it.
    int result = spng_set_png_buffer(context, bytes.data(), bytes.size());
    if (result == 0)
        result = spng_get_ihdr(context, &header);
    std::size_t size = 0;
    if (result == 0)
        result = spng_decoded_image_size(context, SPNG_FMT_RGBA8, &size);
    if (result == 0) {
        rgba.resize(size);
        result = spng_decode_image(context, rgba.data(), rgba.size(), SPNG_FMT_RGBA8, 0);
    }
    spng_ctx_free(context);
    if (result != 0)
        throw std::runtime_error("cannot decode " + path + ": " + spng_strerror(result));
    picture.width = static_cast<int>(header.width);
    picture.height = static_cast<int>(header.height);
    for (std::size_t i = 0; i < rgba.size(); i += 4)
        picture.rgb.insert(picture.rgb.end(), rgba.begin() + static_cast<long>(i), rgba.begin() + static_cast<long>(i) + 3);
    return picture;
}

void writePng(const std::string& path, const RgbPicture& picture, bool interlaced)
{
    // The scanlines follow the same interlace choice as the IHDR flag, so the pass layout matches
    // what a decoder expects.
    writeFile(path, pngFile(picture.width, picture.height, interlaced, storedZlib(scanlines(picture, interlaced))));
}

Bytes claimingPng(int width, int height, bool interlaced)
{
    // The empty stream is the header, one empty stored block and the Adler-32 of nothing, so it
    // falls short of any nonzero size the header claims.
    return pngFile(width, height, interlaced, storedZlib(Bytes{}));
}

void writeInflatingPng(const std::string& path, int width, int height, std::size_t unpackedBytes)
{
    writeFile(path, pngFile(width, height, false, zeroesZlib(unpackedBytes)));
}

Bytes greyPng(int width, int height, int bitDepth, const std::vector<std::uint16_t>& samples,
              const std::vector<std::uint16_t>& alphas)
{
    Bytes raw;
    // Depth 16 writes the high byte first, as PNG stores samples; any other depth keeps only the
    // low byte.
    auto push = [&](std::uint16_t sample) {
        if (bitDepth == 16)
            raw.push_back(static_cast<std::uint8_t>(sample >> 8));
        raw.push_back(static_cast<std::uint8_t>(sample));
    };
    for (int y = 0; y < height; ++y) {
        raw.push_back(0); // filter: none
        for (int x = 0; x < width; ++x) {
            const std::size_t index = static_cast<std::size_t>(y) * width + x;
            // at() throws std::out_of_range when samples, or a non-empty alphas, holds fewer than
            // width × height values.
            push(samples.at(index));
            if (!alphas.empty())
                push(alphas.at(index));
        }
    }
    const std::uint8_t greyColourType = 0;
    const std::uint8_t greyAlphaColourType = 4;
    return pngFile(width, height, false, storedZlib(raw), static_cast<std::uint8_t>(bitDepth),
                   alphas.empty() ? greyColourType : greyAlphaColourType);
}

} // namespace fixture
