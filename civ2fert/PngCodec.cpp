#include "PngCodec.h"

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>

namespace {

// The largest block the decoder may ask for; set for each decoding from the
// accepted picture size, so that a small file that claims to unpack into
// gigabytes fails instead.
std::size_t decoderAllocationLimit = std::numeric_limits<std::size_t>::max();

void* limitedMalloc(std::size_t size)
{
    return size > decoderAllocationLimit ? nullptr : std::malloc(size);
}

void* limitedRealloc(void* block, std::size_t size)
{
    return size > decoderAllocationLimit ? nullptr : std::realloc(block, size);
}

// The encoder asserts that its growing buffers were granted instead of
// checking; failing loudly here keeps it from going on with none.
void* encoderMalloc(std::size_t size)
{
    void* block = std::malloc(size);
    if (block == nullptr)
        throw std::bad_alloc();
    return block;
}

void* encoderRealloc(void* block, std::size_t size)
{
    void* grown = std::realloc(block, size);
    if (grown == nullptr)
        throw std::bad_alloc();
    return grown;
}

} // namespace

// The one place the single-header codecs are compiled: PNG only, from and to
// memory only.
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_MALLOC(size) limitedMalloc(size)
#define STBI_REALLOC(block, size) limitedRealloc(block, size)
#define STBI_FREE(block) std::free(block)
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#define STBI_WRITE_NO_STDIO
#define STBIW_MALLOC(size) encoderMalloc(size)
#define STBIW_REALLOC(block, size) encoderRealloc(block, size)
#define STBIW_FREE(block) std::free(block)
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace {

const int RGB_CHANNELS = 3;
// The most bytes a pixel takes before decoding: 16-bit grey and alpha or RGB
// and alpha.
const std::size_t MAX_STORED_PIXEL_BYTES = 8;
// Room for what interlacing adds and for the decoder's doubling buffers.
const std::size_t DECODER_ROOM_FACTOR = 4;
const std::size_t DECODER_ROOM_BYTES = 1 << 20;

struct DecodedPixels {
    explicit DecodedPixels(stbi_uc* data) : data(data) {}
    ~DecodedPixels() { stbi_image_free(data); }
    DecodedPixels(const DecodedPixels&) = delete;
    DecodedPixels& operator=(const DecodedPixels&) = delete;
    stbi_uc* data;
};

// Restores the unlimited allocation when decoding ends, however it ends.
struct DecoderLimit {
    explicit DecoderLimit(std::size_t limit) { decoderAllocationLimit = limit; }
    ~DecoderLimit() { decoderAllocationLimit = std::numeric_limits<std::size_t>::max(); }
    DecoderLimit(const DecoderLimit&) = delete;
    DecoderLimit& operator=(const DecoderLimit&) = delete;
};

std::size_t decoderLimitFor(std::size_t fileBytes, long width, long height)
{
    const std::size_t rowBytes = static_cast<std::size_t>(width) * MAX_STORED_PIXEL_BYTES + 1;
    return DECODER_ROOM_FACTOR * rowBytes * static_cast<std::size_t>(height) + fileBytes + DECODER_ROOM_BYTES;
}

void collectEncoded(void* context, void* data, int size)
{
    auto* encoded = static_cast<std::vector<unsigned char>*>(context);
    const auto* bytes = static_cast<const unsigned char*>(data);
    encoded->insert(encoded->end(), bytes, bytes + size);
}

} // namespace

std::vector<unsigned char> encodePng(const RgbPixels& pixels)
{
    if (pixels.width <= 0 || pixels.height <= 0 || pixels.width > MAX_ENCODED_PIXELS / pixels.height)
        throw std::length_error("picture size out of range for the PNG encoder");
    std::vector<unsigned char> encoded;
    const int width = static_cast<int>(pixels.width);
    if (stbi_write_png_to_func(collectEncoded, &encoded, width, static_cast<int>(pixels.height), RGB_CHANNELS,
                               pixels.rgb.data(), width * RGB_CHANNELS) == 0)
        throw std::bad_alloc();
    return encoded;
}

namespace {

int lengthOf(const std::vector<unsigned char>& bytes)
{
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw std::runtime_error("file too large");
    return static_cast<int>(bytes.size());
}

} // namespace

PictureSize pngSize(const std::vector<unsigned char>& bytes)
{
    int width = 0;
    int height = 0;
    int channels = 0;
    if (stbi_info_from_memory(bytes.data(), lengthOf(bytes), &width, &height, &channels) == 0)
        throw std::runtime_error(stbi_failure_reason());
    return PictureSize{width, height};
}

RgbPixels decodePng(const std::vector<unsigned char>& bytes)
{
    const PictureSize size = pngSize(bytes);
    const DecoderLimit limit(decoderLimitFor(bytes.size(), size.width, size.height));
    int width = 0;
    int height = 0;
    int channels = 0;
    const DecodedPixels decoded(
        stbi_load_from_memory(bytes.data(), lengthOf(bytes), &width, &height, &channels, RGB_CHANNELS));
    if (decoded.data == nullptr)
        throw std::runtime_error(stbi_failure_reason());
    RgbPixels pixels;
    pixels.width = width;
    pixels.height = height;
    pixels.rgb.assign(decoded.data, decoded.data + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                                                       RGB_CHANNELS);
    return pixels;
}
