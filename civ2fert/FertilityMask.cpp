#include "FertilityMask.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <new>
#include <utility>
#include <stdexcept>
#include <vector>

#include "CommandLine.h"
#include "FertilityPicture.h"
#include "PngCodec.h"
#include "civ2wholemap.h"

namespace {

// ---------------------------------------------------------------------------
// PNG input.

// One decoded row: 3 bytes a pixel, red, green, blue.
using RowVisitor = std::function<void(long py, const unsigned char* rgb)>;
using SizeCheck = std::function<void(long width, long height)>;

std::vector<unsigned char> readWholeFile(const std::string& fileName)
{
    std::ifstream file(fileName, std::ios::binary);
    if (!file)
        throw std::runtime_error("Could not open mask: " + fileName);
    std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad())
        throw std::runtime_error("Could not read mask " + fileName + " as a PNG picture: read error");
    return bytes;
}

// Reads the PNG file fileName: calls checkSize with its size, which throws
// to refuse it, then visit for every row from the top. Throws
// std::runtime_error when the file cannot be opened or is not a complete PNG
// picture.
void readPngRows(const std::string& fileName, const SizeCheck& checkSize, const RowVisitor& visit)
{
    const std::vector<unsigned char> bytes = readWholeFile(fileName);
    const auto unreadable = [&](const std::string& reason) {
        return std::runtime_error("Could not read mask " + fileName + " as a PNG picture: " + reason);
    };
    // Only the decoder's own failures are reworded; those of checkSize and
    // visit pass as they are.
    bool decoding = true;
    try {
        decodePngRows(
            bytes.data(), bytes.size(),
            [&](const PictureSize& size) {
                decoding = false;
                checkSize(size.width, size.height);
                decoding = true;
            },
            [&](long py, const unsigned char* rgb) {
                decoding = false;
                visit(py, rgb);
                decoding = true;
            });
    } catch (const std::bad_alloc&) {
        throw unreadable("out of memory");
    } catch (const std::runtime_error& error) {
        if (!decoding)
            throw;
        throw unreadable(error.what());
    }
}

// ---------------------------------------------------------------------------
// Which scale a mask was drawn at.

// Ranked: a form that fits at one scale wins over a lower one at others.
// Whole pictures, with a grid or without, are what designers paint on.
enum class MaskForm : int { NONE, CROPPED_LEGEND, MAP_PART, WHOLE_PICTURE };

MaskForm formAtScale(const Civ2Map& map, int scale, long width, long height)
{
    PictureOptions options;
    options.scale = scale;
    const FertilityPicture picture(map, options);
    options.gridStep = 1;
    const FertilityPicture gridded(map, options);
    const long mapWidth = static_cast<long>(map.getWidth()) * scale;
    // A picture with a grid (of any step: the label strips' size does not
    // depend on it) has its map in the same place.
    for (const FertilityPicture* whole : {&picture, &gridded})
        if (width == whole->pixelWidth() && height == whole->pixelHeight())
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
        PictureOptions options;
        options.scale = MIN_SCALE;
        const FertilityPicture picture(map, options);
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

// The squared distance between colour and pixel, or -1 when a channel
// differs by more than MASK_NEAR_COLOUR.
long colourDistance(Rgb colour, const unsigned char* pixel)
{
    long sum = 0;
    for (const auto& [want, have] : {std::pair<int, int>{colour.red, pixel[0]}, {colour.green, pixel[1]},
                                     {colour.blue, pixel[2]}}) {
        const long difference = want - have;
        if (difference > MASK_NEAR_COLOUR || difference < -MASK_NEAR_COLOUR)
            return -1;
        sum += difference * difference;
    }
    return sum;
}

} // namespace

void forEachMaskedTile(const std::string& maskFile, const Civ2Map& map, Rgb colour,
                       const std::function<void(int x, int y)>& choose, MaskStatistics* statistics)
{
    MaskStatistics counted;
    long nearestDistance = 0;
    const int width = std::max(0, map.getWidth());
    const int height = std::max(0, map.getHeight());
    const bool wrapsAround = !map.isFlat() && width % 2 == 0;
    // Pixels counted per tile, and those of them in colour.
    Civ2WholeMap::TileTable<std::uint32_t> pixels(map, 0);
    Civ2WholeMap::TileTable<std::uint32_t> painted(map, 0);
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
                const int tileX = static_cast<int>(x);
                const int tileY = static_cast<int>(y);
                ++pixels(tileX, tileY);
                const unsigned char* pixel = rgb + 3 * px;
                if (pixel[0] == colour.red && pixel[1] == colour.green && pixel[2] == colour.blue) {
                    ++painted(tileX, tileY);
                    ++counted.colourPixels;
                    continue;
                }
                const long distance = colourDistance(colour, pixel);
                if (distance >= 0 && (!counted.nearColourFound || distance < nearestDistance)) {
                    counted.nearColourFound = true;
                    counted.nearestColour = Rgb{pixel[0], pixel[1], pixel[2]};
                    nearestDistance = distance;
                }
            }
        });

    Civ2WholeMap::forEachTile(map, [&](int x, int y) {
        if (2 * static_cast<unsigned long>(painted(x, y)) > pixels(x, y))
            choose(x, y);
    });
    if (statistics != nullptr)
        *statistics = counted;
}
