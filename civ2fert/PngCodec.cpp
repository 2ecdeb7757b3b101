/*
 * Writes and reads 8-bit RGB PNG pictures one row at a time through libspng. PngFileWriter opens
 * the file and starts a progressive encoder whose callback, writeBytes, appends to that file.
 * takeRow encodes each row it is given, and finish checks the row count, closes the file and
 * reports any write error held back until then. decodePngRows checks the header's size with the
 * caller, then decodes rows as RGBA and hands each one to the visitor as RGB.
 */
#include "PngCodec.h"

#include <cerrno>
#include <cstdint>
#include <limits>
#include <new>
#include <stdexcept>
#include <system_error>
#include <vector>

#include <spng.h>

#include "civ2failure.h"

namespace {

const int RGB_CHANNELS = 3;
const int RGBA_CHANNELS = 4;
const unsigned char BIT_DEPTH_8 = 8;
// The largest side the PNG format allows.
const long MAX_PNG_SIDE = std::numeric_limits<std::int32_t>::max();

// Frees a libspng context however the caller leaves.
struct ContextHolder {
    explicit ContextHolder(spng_ctx* context) : context(context) {}
    ~ContextHolder() { spng_ctx_free(context); }
    ContextHolder(const ContextHolder&) = delete;
    ContextHolder& operator=(const ContextHolder&) = delete;
    spng_ctx* context;
};

std::runtime_error decodeError(int code)
{
    return std::runtime_error(spng_strerror(code));
}

} // namespace

// ---------------------------------------------------------------------------
// Writing.

PngFileWriter::PngFileWriter(const std::string& fileName, long width, long height)
    : fileName(fileName), width(width), height(height)
{
    // The size is checked before fopen, so a refused size never creates or truncates the file.
    if (width <= 0 || height <= 0 || width > MAX_PNG_SIDE || height > MAX_PNG_SIDE)
        fail("picture size out of range");
    file = std::fopen(fileName.c_str(), "wb");
    if (file == nullptr)
        throw Civ2Failure(Civ2Failure::Kind::CANNOT_OPEN, "Could not open file: " + fileName,
                          std::error_code(errno, std::generic_category()));
    context = spng_ctx_new(SPNG_CTX_ENCODER);
    if (context == nullptr)
        fail("out of memory");
    spng_ihdr header{};
    header.width = static_cast<std::uint32_t>(width);
    header.height = static_cast<std::uint32_t>(height);
    header.bit_depth = BIT_DEPTH_8;
    header.color_type = SPNG_COLOR_TYPE_TRUECOLOR;
    // writeBytes gets this as its user pointer. SPNG_ENCODE_PROGRESSIVE starts the image with no
    // data, the rows coming later through spng_encode_row, and SPNG_ENCODE_FINALIZE lets the last
    // row also end the file.
    int result = spng_set_png_stream(context, writeBytes, this);
    if (result == 0)
        result = spng_set_ihdr(context, &header);
    if (result == 0)
        result = spng_encode_image(context, nullptr, 0, SPNG_FMT_PNG, SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE);
    if (result != 0)
        fail(result == SPNG_EMEM ? "out of memory" : nullptr);
}

PngFileWriter::~PngFileWriter()
{
    spng_ctx_free(context);
    if (file != nullptr)
        std::fclose(file);
}

int PngFileWriter::writeBytes(spng_ctx*, void* user, void* bytes, std::size_t length)
{
    auto* writer = static_cast<PngFileWriter*>(user);
    // Only the errno of the first failed write is kept. Returning SPNG_IO_ERROR makes the encoder
    // call fail, and takeRow turns that into a failure carrying this errno.
    if (std::fwrite(bytes, 1, length, writer->file) != length) {
        if (!writer->writeFailed)
            writer->writeErrorNumber = errno;
        writer->writeFailed = true;
        return SPNG_IO_ERROR;
    }
    return 0;
}

// For example, reason "rows missing" and file out.png give "Could not write picture: out.png (rows
// missing)". A null reason adds nothing, and errorNumber 0 leaves the error code empty.
void PngFileWriter::fail(const char* reason, int errorNumber) const
{
    std::string message = "Could not write picture: " + fileName;
    if (reason != nullptr)
        message += std::string(" (") + reason + ")";
    std::error_code systemError;
    if (errorNumber != 0)
        systemError = std::error_code(errorNumber, std::generic_category());
    throw Civ2Failure(Civ2Failure::Kind::CANNOT_WRITE, message, systemError);
}

void PngFileWriter::takeRow(const unsigned char* rgb)
{
    if (rowsWritten >= height)
        fail("more rows than the picture holds");
    const int result =
        spng_encode_row(context, rgb, static_cast<std::size_t>(width) * static_cast<std::size_t>(RGB_CHANNELS));
    ++rowsWritten;
    // The last row ends the image: libspng answers SPNG_EOI once it wrote
    // the end of the file.
    const bool ended = rowsWritten == height && result == SPNG_EOI;
    // A middle row must answer 0. SPNG_EOI passes only on the last row; any other code, or
    // SPNG_EOI on an earlier row, throws.
    if (result != 0 && !ended)
        fail(result == SPNG_EMEM ? "out of memory" : nullptr, writeErrorNumber);
}

void PngFileWriter::finish()
{
    if (rowsWritten != height)
        fail("rows missing");
    // Both handles are set to null once released, so the destructor neither frees the context nor
    // closes the file a second time.
    spng_ctx_free(context);
    context = nullptr;
    // A write that fails only when the last buffer is flushed shows at close.
    const bool closeFailed = std::fclose(file) != 0;
    const int closeErrorNumber = errno;
    file = nullptr;
    // An earlier write failure is reported ahead of a close failure; either way the file is
    // already closed.
    if (writeFailed)
        fail(nullptr, writeErrorNumber);
    if (closeFailed)
        fail(nullptr, closeErrorNumber);
}

// ---------------------------------------------------------------------------
// Reading.

void decodePngRows(const unsigned char* bytes, std::size_t length, const PngSizeCheck& checkSize,
                   const PngRowVisitor& visit)
{
    // The holder frees the context on every way out, including throws from checkSize or visit.
    const ContextHolder holder(spng_ctx_new(0));
    spng_ctx* const context = holder.context;
    if (context == nullptr)
        throw std::bad_alloc();
    int result = spng_set_png_buffer(context, bytes, length);
    spng_ihdr header{};
    if (result == 0)
        result = spng_get_ihdr(context, &header);
    if (result != 0)
        throw decodeError(result);
    // checkSize sees the header's size before any pixel is decoded or any row buffer is allocated.
    const PictureSize size{static_cast<long>(header.width), static_cast<long>(header.height)};
    checkSize(size);

    // SPNG_FMT_RGBA8 has libspng convert whatever the file stores to four bytes a pixel, and
    // visitRow keeps the first three. For pixel 2, RGBA bytes 8 to 10 become RGB bytes 6 to 8.
    result = spng_decode_image(context, nullptr, 0, SPNG_FMT_RGBA8, SPNG_DECODE_PROGRESSIVE);
    if (result != 0)
        throw decodeError(result);
    const std::size_t rgbaRowBytes = static_cast<std::size_t>(size.width) * RGBA_CHANNELS;
    std::vector<unsigned char> rgb(static_cast<std::size_t>(size.width) * RGB_CHANNELS);
    const auto visitRow = [&](long py, const unsigned char* rgba) {
        for (long px = 0; px < size.width; ++px)
            for (int channel = 0; channel < RGB_CHANNELS; ++channel)
                rgb[static_cast<std::size_t>(px) * RGB_CHANNELS + channel] =
                    rgba[static_cast<std::size_t>(px) * RGBA_CHANNELS + channel];
        // rgb is reused for every row, so visit must copy whatever it keeps.
        visit(py, rgb.data());
    };

    // An interlaced picture's passes each fill part of every row: they are
    // gathered whole before the rows are visited.
    const bool interlaced = header.interlace_method != SPNG_INTERLACE_NONE;
    std::vector<unsigned char> rows(interlaced ? rgbaRowBytes * static_cast<std::size_t>(size.height)
                                               : rgbaRowBytes);
    do {
        spng_row_info row{};
        result = spng_get_row_info(context, &row);
        if (result != 0)
            break;
        // Each interlaced pass's partial row lands at its row number in the whole buffer, joining
        // what earlier passes wrote there.
        unsigned char* target = interlaced ? rows.data() + rgbaRowBytes * row.row_num : rows.data();
        result = spng_decode_row(context, target, rgbaRowBytes);
        // Decoding the last row answers SPNG_EOI, which ends the loop, so that row is still
        // visited.
        if (!interlaced && (result == 0 || result == SPNG_EOI))
            visitRow(static_cast<long>(row.row_num), target);
    } while (result == 0);
    // Only SPNG_EOI means every row was decoded; any other code throws with its libspng message.
    if (result != SPNG_EOI)
        throw decodeError(result);
    if (interlaced)
        for (long py = 0; py < size.height; ++py)
            visitRow(py, rows.data() + rgbaRowBytes * static_cast<std::size_t>(py));
}
