/*
 * Writes and reads PNG pictures through libspng, a row at a time. PngFileWriter opens the file and
 * starts a progressive encode in its constructor. takeRow then feeds the rows through
 * spng_encode_row, and libspng's output reaches the file through the writeBytes callback. finish
 * checks the row count, closes the file and reports the first write error. PngRowReader reads the
 * header in its constructor. start picks a decoded format, and next decodes one row part at a
 * time, turning its pass into a first column and step.
 */
#include "PngCodec.h"

#include <cerrno>
#include <cstdint>
#include <limits>
#include <new>
#include <stdexcept>
#include <system_error>
#include <string>
#include <vector>

#include <spng.h>

#include "civ2failure.h"

namespace {

const int RGB_CHANNELS = 3;
const int RGBA_CHANNELS = 4;
const unsigned char BIT_DEPTH_8 = 8;
// The largest side the PNG format allows.
const long MAX_PNG_SIDE = std::numeric_limits<std::int32_t>::max();

// The message is libspng's own text for the error code.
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
    // Sizes are checked before fopen, so a bad size creates no file.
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

// libspng calls this with the writer as user. Only the first failure's errno is kept, so later
// failed writes cannot hide the first cause.
int PngFileWriter::writeBytes(spng_ctx*, void* user, void* bytes, std::size_t length)
{
    auto* writer = static_cast<PngFileWriter*>(user);
    if (std::fwrite(bytes, 1, length, writer->file) != length) {
        if (!writer->writeFailed)
            writer->writeErrorNumber = errno;
        writer->writeFailed = true;
        return SPNG_IO_ERROR;
    }
    return 0;
}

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
    // Counted against height before encoding, so an extra row fails without reaching libspng.
    if (rowsWritten >= height)
        fail("more rows than the picture holds");
    const int result =
        spng_encode_row(context, rgb, static_cast<std::size_t>(width) * static_cast<std::size_t>(RGB_CHANNELS));
    // Counted before the check, so on the last row rowsWritten equals height when libspng answers
    // SPNG_EOI.
    ++rowsWritten;
    // The last row ends the image: libspng answers SPNG_EOI once it wrote
    // the end of the file.
    const bool ended = rowsWritten == height && result == SPNG_EOI;
    if (result != 0 && !ended)
        fail(result == SPNG_EMEM ? "out of memory" : nullptr, writeErrorNumber);
}

void PngFileWriter::finish()
{
    // A missing row fails before the file is closed; the destructor then closes it.
    if (rowsWritten != height)
        fail("rows missing");
    spng_ctx_free(context);
    context = nullptr;
    // A write that fails only when the last buffer is flushed shows at close.
    const bool closeFailed = std::fclose(file) != 0;
    // errno is read straight after fclose, before anything else can change it. It is used only
    // when closeFailed.
    const int closeErrorNumber = errno;
    file = nullptr;
    // A write error seen during encoding takes precedence over a close error, so the first cause
    // is reported.
    if (writeFailed)
        fail(nullptr, writeErrorNumber);
    if (closeFailed)
        fail(nullptr, closeErrorNumber);
}

// ---------------------------------------------------------------------------
// Reading.

namespace {

// Where each Adam7 pass starts along a row, and its step.
const long ADAM7_FIRST_COLUMN[] = {0, 4, 0, 2, 0, 1, 0};
// Non-interlaced pictures use index 6: first column 0, step 1, every pixel.
const long ADAM7_COLUMN_STEP[] = {8, 8, 4, 4, 2, 2, 1};

// Samples per pixel for each colour type. RGB_ALPHA, and any value not listed, gives 4.
int channelsOf(PngColourType colourType)
{
    switch (colourType) {
    case PngColourType::GREY:
    case PngColourType::INDEXED:
        return 1;
    case PngColourType::GREY_ALPHA:
        return 2;
    case PngColourType::RGB:
        return RGB_CHANNELS;
    case PngColourType::RGB_ALPHA:
        break;
    }
    return RGBA_CHANNELS;
}

} // namespace

PngRowReader::PngRowReader(const unsigned char* bytes, std::size_t length) : context(spng_ctx_new(0))
{
    if (context == nullptr)
        throw std::bad_alloc();
    spng_ihdr header{};
    int result = spng_set_png_buffer(context, bytes, length);
    if (result == 0)
        result = spng_get_ihdr(context, &header);
    if (result != 0) {
        spng_ctx_free(context);
        // The context is freed here because a constructor that throws gets no destructor call.
        throw decodeError(result);
    }
    pictureInfo.width = static_cast<long>(header.width);
    pictureInfo.height = static_cast<long>(header.height);
    pictureInfo.bitDepth = header.bit_depth;
    pictureInfo.colourType = static_cast<PngColourType>(header.color_type);
    pictureInfo.interlaced = header.interlace_method != SPNG_INTERLACE_NONE;
}

PngRowReader::~PngRowReader()
{
    spng_ctx_free(context);
}

void PngRowReader::start(PngRowFormat format)
{
    rowFormat = format;
    // RGB8 decodes to RGBA8 so that libspng expands palettes and grey and cuts 16-bit samples.
    // next then drops the alpha byte.
    int decodedFormat = SPNG_FMT_RGBA8;
    std::size_t decodedPixelBytes = RGBA_CHANNELS;
    pixelBytes = RGB_CHANNELS;
    if (format == PngRowFormat::STORED) {
        if (pictureInfo.bitDepth != 8 && pictureInfo.bitDepth != 16)
            throw std::runtime_error("samples of " + std::to_string(pictureInfo.bitDepth) +
                                     " bits are read only as RGB");
        decodedFormat = SPNG_FMT_PNG;
        // Bytes per stored pixel are samples times bit depth over 8. For example, 16-bit RGBA
        // gives 4 x 16 / 8 = 8 and 8-bit grey gives 1.
        pixelBytes = static_cast<std::size_t>(channelsOf(pictureInfo.colourType) * pictureInfo.bitDepth / 8);
        decodedPixelBytes = pixelBytes;
    }
    const int result = spng_decode_image(context, nullptr, 0, decodedFormat, SPNG_DECODE_PROGRESSIVE);
    if (result != 0)
        throw decodeError(result);
    const std::size_t width = static_cast<std::size_t>(pictureInfo.width);
    // One row's buffer, sized from the header's width, whatever the picture's height.
    decoded.assign(width * decodedPixelBytes, 0);
    if (format == PngRowFormat::RGB8)
        row.assign(width * RGB_CHANNELS, 0);
}

bool PngRowReader::next(PngRowPart& part)
{
    if (ended)
        return false;
    spng_row_info info{};
    int result = spng_get_row_info(context, &info);
    // SPNG_EOI from the row info means the previous row already ended the picture.
    if (result == SPNG_EOI) {
        ended = true;
        return false;
    }
    if (result == 0)
        result = spng_decode_row(context, decoded.data(), decoded.size());
    if (result != 0 && result != SPNG_EOI)
        throw decodeError(result);
    // The last row's decoding ends the picture and answers SPNG_EOI.
    ended = result == SPNG_EOI;
    part.y = static_cast<long>(info.row_num);
    // An interlaced picture's pass picks its columns: pass 1 starts at column 4 with step 8. A
    // pass outside 0 to 6, or no interlacing, falls back to every column.
    const int pass = pictureInfo.interlaced && info.pass >= 0 && info.pass < 7 ? info.pass : 6;
    part.firstColumn = ADAM7_FIRST_COLUMN[pass];
    part.columnStep = ADAM7_COLUMN_STEP[pass];
    if (rowFormat == PngRowFormat::STORED) {
        part.pixels = decoded.data();
        return true;
    }
    // Only this part's columns are copied from RGBA to RGB. For example, column 4 takes decoded
    // bytes 16 to 18 into row bytes 12 to 14. Other columns keep what earlier parts left in row.
    for (long px = part.firstColumn; px < pictureInfo.width; px += part.columnStep)
        for (int channel = 0; channel < RGB_CHANNELS; ++channel)
            row[static_cast<std::size_t>(px) * RGB_CHANNELS + channel] =
                decoded[static_cast<std::size_t>(px) * RGBA_CHANNELS + channel];
    part.pixels = row.data();
    return true;
}
