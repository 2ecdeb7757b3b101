// PNG pictures of 8-bit RGB pixels, written and read row by row through
// libspng, so that neither direction holds a whole picture in memory and a
// picture's bytes do not depend on where civ2fert runs (the same libspng and
// zlib code on every platform).
#ifndef CIV2FERT_PNGCODEC_H
#define CIV2FERT_PNGCODEC_H

#include <cstdio>
#include <functional>
#include <string>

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

struct PictureSize {
    long width = 0;
    long height = 0;
};

// Called once with the picture's size before any row; throws to refuse it.
using PngSizeCheck = std::function<void(const PictureSize& size)>;
// Called for each row from the top with 3 bytes a pixel: red, green, blue.
using PngRowVisitor = std::function<void(long py, const unsigned char* rgb)>;

// Decodes the PNG file held in bytes row by row into 8-bit RGB whatever it
// stores: palettes and grey expanded, 16-bit channels cut to their high
// byte, alpha dropped. A picture that is not interlaced takes memory for a
// few rows; an interlaced one is decoded whole first, in proportion to the
// size checkSize accepted. Compressed data never unpacks beyond the rows
// the header declares.
// Throws std::runtime_error whose message is the reason when bytes is not a
// complete PNG picture; whatever checkSize or visit throws leaves too.
void decodePngRows(const unsigned char* bytes, std::size_t length, const PngSizeCheck& checkSize,
                   const PngRowVisitor& visit);

#endif
