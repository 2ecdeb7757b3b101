/*
 * Writes a FertilityPicture to a PNG file, refusing an oversized picture before any file is
 * opened. The picture draws its rows into a wrapper, which checks for a stop request before
 * handing each row to the PngFileWriter. finish runs only after every row is drawn. Running out of
 * memory anywhere on that path becomes a CANNOT_WRITE failure.
 */
#include "PicturePng.h"

#include <new>
#include <stdexcept>

#include "Interruption.h"
#include "PngCodec.h"
#include "civ2failure.h"

namespace {

// Passes rows on to the PNG file, stopping between two rows once the
// process was asked to stop.
class StoppableRows : public RgbRowSink {
public:
    explicit StoppableRows(RgbRowSink& file) : file(file) {}
    void takeRow(const unsigned char* rgb) override
    {
        // Checking before each row lets a stop request end drawing between two rows; finish is
        // then never reached, so the file stays partly written.
        Interruption::throwIfRequested();
        file.takeRow(rgb);
    }

private:
    RgbRowSink& file;
};

} // namespace

void writePng(const std::string& fileName, const FertilityPicture& picture)
{
    const long width = picture.pixelWidth();
    const long height = picture.pixelHeight();
    // The check comes before the writer opens the file, so a refused size leaves no file behind.
    if (width > MAX_PICTURE_SIDE || height > MAX_PICTURE_SIDE)
        throw std::runtime_error("Picture of " + std::to_string(width) + " x " + std::to_string(height) +
                                 " pixels is too large (at most " + std::to_string(MAX_PICTURE_SIDE) +
                                 " on a side); choose a smaller --scale.");
    try {
        PngFileWriter writer(fileName, width, height);
        StoppableRows rows(writer);
        picture.draw(rows);
        writer.finish();
    } catch (const std::bad_alloc&) {
        throw Civ2Failure(Civ2Failure::Kind::CANNOT_WRITE,
                          "Could not write picture: " + fileName + " (out of memory)");
    }
}
