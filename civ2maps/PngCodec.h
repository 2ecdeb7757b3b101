// PNG pictures of 8-bit RGB pixels, written and read row by row through
// libspng, so that neither direction holds a whole picture in memory and a
// picture's bytes do not depend on where civ2maps runs (the same libspng and
// zlib code on every platform).
#ifndef CIV2MAPS_PNGCODEC_H
#define CIV2MAPS_PNGCODEC_H

#include <cstdio>
#include <string>
#include <vector>

#include "RowSink.h"

struct spng_ctx;

// Writes an 8-bit RGB PNG file, not interlaced, row by row from the top:
// each row is compressed and written as it arrives, so memory stays a few
// rows whatever the picture's size. Every row must be given before finish.
class PngFileWriter : public RgbRowSink {
public:
    // Creates (or truncates) fileName for a picture of width x height
    // pixels (each 1 to 2^31 - 1). Throws Civ2Failure (civ2failure.h) of
    // kind CANNOT_OPEN, "Could not open file: " + fileName, when it cannot be
    // created, and of kind CANNOT_WRITE, "Could not write picture: " +
    // fileName (with " (out of memory)" when that is the reason), when the
    // encoder cannot start. Every failure of a system call carries its errno.
    PngFileWriter(const std::string& fileName, long width, long height);
    // Closes the file if finish was not reached; what was written stays
    // (callers write to a temporary file).
    ~PngFileWriter() override;
    PngFileWriter(const PngFileWriter&) = delete;
    PngFileWriter& operator=(const PngFileWriter&) = delete;

    // Compresses and writes the next row of 3 x width bytes. Throws the
    // CANNOT_WRITE failure "Could not write picture: " + fileName when the
    // file cannot be written or more rows than height are given.
    void takeRow(const unsigned char* rgb) override;
    // Ends the picture and closes the file. Throws the CANNOT_WRITE failure
    // "Could not write picture: " + fileName when rows are missing or the
    // file cannot be written completely.
    void finish();

private:
    static int writeBytes(spng_ctx* context, void* user, void* bytes, std::size_t length);
    // Throws the CANNOT_WRITE failure, with the system's errorNumber when a
    // system call failed (0: none).
    [[noreturn]] void fail(const char* reason = nullptr, int errorNumber = 0) const;

    std::string fileName;
    std::FILE* file = nullptr;
    spng_ctx* context = nullptr;
    long width;
    long height;
    long rowsWritten = 0;
    bool writeFailed = false;
    int writeErrorNumber = 0; // errno of the first failed write
};

// How a PNG file stores its pixels.
enum class PngColourType : int { GREY = 0, RGB = 2, INDEXED = 3, GREY_ALPHA = 4, RGB_ALPHA = 6 };

// What a PNG file's header says of its picture.
struct PngPictureInfo {
    long width = 0;
    long height = 0;
    int bitDepth = 0; // bits a sample, or a palette index for INDEXED
    PngColourType colourType = PngColourType::RGB;
    bool interlaced = false; // Adam7: the rows come in seven passes, each a part of them
};

// What a decoded pixel holds.
enum class PngRowFormat : int {
    // 8-bit red, green, blue whatever the file stores: palettes and grey
    // expanded, 16-bit channels cut to their high byte, alpha dropped.
    RGB8,
    // The samples as stored (grey, grey and alpha, RGB, RGBA, or a palette
    // index), 16-bit ones big-endian; only for bit depths 8 and 16.
    STORED,
};

// Pixels of one row that a step of decoding gave. pixels points to the
// whole row (width pixels of PngRowReader::bytesPerPixel() bytes), valid
// until the next step; of it, the columns firstColumn, firstColumn +
// columnStep, ... are this step's. A picture that is not interlaced gives
// each row whole (0, step 1) from the top; an interlaced one gives the
// seven passes in turn, each part of some rows.
struct PngRowPart {
    long y = 0;
    long firstColumn = 0;
    long columnStep = 1;
    const unsigned char* pixels = nullptr;
};

// Reads a PNG file held in memory a row at a time: the header first, so
// that a caller can refuse a picture by its size and format before anything
// in proportion to it is allocated, then the rows, in memory for one row
// whatever the picture's size, interlaced or not. Compressed data never
// unpacks beyond the rows the header declares.
class PngRowReader {
public:
    // Reads the header of the file held in bytes, which must outlive the
    // reader. Throws std::runtime_error whose message is the reason when it
    // is not a PNG header, or std::bad_alloc.
    PngRowReader(const unsigned char* bytes, std::size_t length);
    ~PngRowReader();
    PngRowReader(const PngRowReader&) = delete;
    PngRowReader& operator=(const PngRowReader&) = delete;

    const PngPictureInfo& info() const { return pictureInfo; }
    // Starts decoding rows in format; call once. Throws std::runtime_error
    // with the reason when the data cannot be decoded in that format, or
    // std::bad_alloc.
    void start(PngRowFormat format);
    // Bytes a pixel in the format started.
    std::size_t bytesPerPixel() const { return pixelBytes; }
    // Decodes the next row part into part; false once the picture is
    // complete. Throws std::runtime_error with the reason when the data is
    // broken or ends early (part then unchanged).
    bool next(PngRowPart& part);

private:
    spng_ctx* context = nullptr;
    PngPictureInfo pictureInfo;
    PngRowFormat rowFormat = PngRowFormat::RGB8;
    std::size_t pixelBytes = 0;
    std::vector<unsigned char> decoded; // the row as libspng writes it
    std::vector<unsigned char> row;     // the row handed out, for RGB8
    bool ended = false;
};

#endif
