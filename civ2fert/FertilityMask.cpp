#include "FertilityMask.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "CommandLine.h"
#include "FertilityPicture.h"
#include "civ2wholemap.h"

namespace {

// ---------------------------------------------------------------------------
// PNG input through libpng. libpng reports failures by longjmp; the frames
// that call setjmp hold nothing with a destructor, so the jump skips nothing
// that needs cleaning up. Everything that owns memory lives in PngReader.

// One decoded row: 3 bytes a pixel, red, green, blue.
using RowVisitor = std::function<void(long py, const unsigned char* rgb)>;
using SizeCheck = std::function<void(long width, long height)>;

struct PngReader {
    explicit PngReader(const std::string& fileName) : file(std::fopen(fileName.c_str(), "rb"))
    {
        if (file == nullptr)
            throw std::runtime_error("Could not open mask: " + fileName);
        png = png_create_read_struct(PNG_LIBPNG_VER_STRING, this, onError, onWarning);
        if (png != nullptr)
            info = png_create_info_struct(png);
    }
    ~PngReader()
    {
        if (png != nullptr)
            png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
        std::fclose(file);
    }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;

    // libpng's message, kept in a plain buffer: nothing may allocate or
    // throw while libpng is on the stack.
    static void onError(png_structp png, png_const_charp message)
    {
        auto* reader = static_cast<PngReader*>(png_get_error_ptr(png));
        if (reader != nullptr && message != nullptr) {
            std::strncpy(reader->error, message, sizeof reader->error - 1);
            reader->error[sizeof reader->error - 1] = '\0';
        }
        png_longjmp(png, 1);
    }
    static void onWarning(png_structp, png_const_charp) {}

    std::FILE* file;
    png_structp png = nullptr;
    png_infop info = nullptr;
    char error[200] = {};
};

// Reads the header and asks libpng for 8-bit RGB rows whatever the file
// holds: palettes and grey expanded, 16-bit channels cut, alpha dropped.
bool readHeader(PngReader& reader, png_uint_32* width, png_uint_32* height, int* passes)
{
    if (setjmp(png_jmpbuf(reader.png)))
        return false;
    png_init_io(reader.png, reader.file);
    png_read_info(reader.png, reader.info);
    png_set_expand(reader.png);
    png_set_strip_16(reader.png);
    png_set_strip_alpha(reader.png);
    png_set_gray_to_rgb(reader.png);
    *passes = png_set_interlace_handling(reader.png);
    png_read_update_info(reader.png, reader.info);
    *width = png_get_image_width(reader.png, reader.info);
    *height = png_get_image_height(reader.png, reader.info);
    return true;
}

bool readNextRow(PngReader& reader, unsigned char* row)
{
    if (setjmp(png_jmpbuf(reader.png)))
        return false;
    png_read_row(reader.png, row, nullptr);
    return true;
}

bool readAllRows(PngReader& reader, unsigned char** rows)
{
    if (setjmp(png_jmpbuf(reader.png)))
        return false;
    png_read_image(reader.png, rows);
    return true;
}

// Reads the PNG file fileName: calls checkSize with its size, which throws
// to refuse it, then visit for every row from the top. Plain pictures are
// read a row at a time; an interlaced one is only complete after its last
// pass, so it is read whole. Throws std::runtime_error when the file cannot
// be opened or is not a complete PNG picture.
void readPngRows(const std::string& fileName, const SizeCheck& checkSize, const RowVisitor& visit)
{
    PngReader reader(fileName);
    auto broken = [&]() {
        return std::runtime_error("Could not read mask " + fileName + " as a PNG picture: " +
                                  (reader.error[0] != '\0' ? reader.error : "libpng failed"));
    };
    if (reader.png == nullptr || reader.info == nullptr)
        throw broken();
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int passes = 1;
    if (!readHeader(reader, &width, &height, &passes))
        throw broken();
    checkSize(static_cast<long>(width), static_cast<long>(height));

    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    if (passes == 1) {
        std::vector<unsigned char> row(rowBytes);
        for (png_uint_32 py = 0; py < height; ++py) {
            if (!readNextRow(reader, row.data()))
                throw broken();
            visit(static_cast<long>(py), row.data());
        }
        return;
    }
    std::vector<unsigned char> pixels(rowBytes * height);
    std::vector<unsigned char*> rows(height);
    for (png_uint_32 py = 0; py < height; ++py)
        rows[py] = pixels.data() + py * rowBytes;
    if (!readAllRows(reader, rows.data()))
        throw broken();
    for (png_uint_32 py = 0; py < height; ++py)
        visit(static_cast<long>(py), rows[py]);
}

// ---------------------------------------------------------------------------
// Which scale a mask was drawn at.

enum class MaskForm : int { NONE, CROPPED_LEGEND, MAP_PART, WHOLE_PICTURE };

MaskForm formAtScale(const Civ2Map& map, int scale, long width, long height)
{
    const FertilityPicture picture(map, scale, nullptr);
    const long mapWidth = static_cast<long>(map.getWidth()) * scale;
    if (width == picture.pixelWidth() && height == picture.pixelHeight())
        return MaskForm::WHOLE_PICTURE;
    if (width == mapWidth && height == picture.mapPixelHeight())
        return MaskForm::MAP_PART;
    if ((width == picture.pixelWidth() || width == mapWidth) && height >= picture.mapPixelHeight() &&
        height <= picture.pixelHeight())
        return MaskForm::CROPPED_LEGEND;
    return MaskForm::NONE;
}

std::string pixelSize(long width, long height)
{
    return std::to_string(width) + " x " + std::to_string(height) + " pixels";
}

// The scale of a mask of this size; throws when none or several fit.
int maskScale(const std::string& maskFile, const Civ2Map& map, long width, long height)
{
    MaskForm best = MaskForm::NONE;
    std::vector<int> scales;
    for (int scale = MIN_SCALE; scale <= MAX_SCALE; ++scale) {
        const MaskForm form = formAtScale(map, scale, width, height);
        if (form == MaskForm::NONE || form < best)
            continue;
        if (form > best)
            scales.clear();
        best = form;
        scales.push_back(scale);
    }
    const std::string is = "Mask " + maskFile + " is " + pixelSize(width, height);
    if (scales.empty()) {
        const FertilityPicture picture(map, MIN_SCALE, nullptr);
        throw std::runtime_error(is + "; expected " + pixelSize(picture.pixelWidth(), picture.pixelHeight()) +
                                 ", the picture of 'civ2fert show --png --scale 1' of this map, or its map part " +
                                 pixelSize(map.getWidth(), map.getHeight()) +
                                 " (the legend below it may be cropped), or either at a larger --scale");
    }
    if (scales.size() > 1)
        throw std::runtime_error(is + ", which fits more than one --scale (" + std::to_string(scales.front()) +
                                 " to " + std::to_string(scales.back()) +
                                 "); keep the whole picture or crop it to the map part");
    return scales.front();
}

} // namespace

void forEachMaskedTile(const std::string& maskFile, const Civ2Map& map, Rgb colour,
                       const std::function<void(int x, int y)>& choose)
{
    const int width = std::max(0, map.getWidth());
    const int height = std::max(0, map.getHeight());
    const long tilesPerRow = (width + 1) / 2;
    const bool wrapsAround = !map.isFlat() && width % 2 == 0;
    // A loaded map's every tile lies below its 16-bit area, which bounds
    // these tables whatever dimensions the header claims.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(tilesPerRow) * static_cast<std::size_t>(height));
    std::vector<std::uint32_t> painted(pixels.size());
    int scale = 0;

    readPngRows(
        maskFile, [&](long maskWidth, long maskHeight) { scale = maskScale(maskFile, map, maskWidth, maskHeight); },
        [&](long py, const unsigned char* rgb) {
            if (py >= static_cast<long>(height) * scale)
                return; // the legend strip
            const long y = py / scale;
            for (long px = 0; px < static_cast<long>(width) * scale; ++px) {
                // Column c is the left half of tile c when c + y is even and
                // the right half of tile c - 1 otherwise.
                const long column = px / scale;
                long x = (column + y) % 2 == 0 ? column : column - 1;
                if (x < 0) {
                    if (!wrapsAround)
                        continue;
                    x = width - 1;
                }
                const std::size_t tile = static_cast<std::size_t>(y * tilesPerRow + x / 2);
                ++pixels[tile];
                const unsigned char* pixel = rgb + 3 * px;
                if (pixel[0] == colour.red && pixel[1] == colour.green && pixel[2] == colour.blue)
                    ++painted[tile];
            }
        });

    Civ2WholeMap::forEachTile(map, [&](int x, int y) {
        const std::size_t tile = static_cast<std::size_t>(y) * static_cast<std::size_t>(tilesPerRow) +
                                 static_cast<std::size_t>(x / 2);
        if (2 * static_cast<unsigned long>(painted[tile]) > pixels[tile])
            choose(x, y);
    });
}
