#include "FertilityMask.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <new>
#include <utility>
#include <stdexcept>
#include <vector>

#include "CommandLine.h"
#include "MapPictures.h"
#include "PngCodec.h"
#include "TilePixels.h"
#include "civ2wholemap.h"

namespace {

// ---------------------------------------------------------------------------
// Which scale a mask was drawn at.

// Ranked: a form that fits at one scale wins over a lower one at others.
// Whole pictures, with a grid or without, are what designers paint on.
enum class MaskForm : int { NONE, CROPPED, MAP_PART, WHOLE_PICTURE };

// Whether the picture plain (or gridded) cropped to width x height keeps
// its map part at the top left: its own width, the map part's, or (with a
// grid) the map part's with the label column; any height from the map
// part's to the picture's.
bool isCropOf(const PictureGeometry& picture, long width, long height)
{
    const bool widthFits = width == picture.pixelWidth || width == picture.mapPixelWidth ||
                           width == picture.mapPixelWidth + picture.labelColumnWidth;
    return widthFits && height >= picture.mapPixelHeight && height <= picture.pixelHeight;
}

MaskForm formAtScale(const Civ2Map& map, int scale, long width, long height)
{
    const PictureGeometry plain = PictureGeometry::of(map.getWidth(), map.getHeight(), scale, false);
    const PictureGeometry gridded = PictureGeometry::of(map.getWidth(), map.getHeight(), scale, true);
    for (const PictureGeometry* whole : {&plain, &gridded})
        if (width == whole->pixelWidth && height == whole->pixelHeight)
            return MaskForm::WHOLE_PICTURE;
    if (width == plain.mapPixelWidth && height == plain.mapPixelHeight)
        return MaskForm::MAP_PART;
    if (isCropOf(plain, width, height) || isCropOf(gridded, width, height))
        return MaskForm::CROPPED;
    return MaskForm::NONE;
}

std::string pixelSize(long width, long height)
{
    return std::to_string(width) + " x " + std::to_string(height);
}

// Every size a mask of map may have, one line a scale.
std::string acceptedSizes(const Civ2Map& map)
{
    std::string sizes;
    for (int scale = MIN_SCALE; scale <= MAX_SCALE; ++scale) {
        const PictureGeometry plain = PictureGeometry::of(map.getWidth(), map.getHeight(), scale, false);
        const PictureGeometry gridded = PictureGeometry::of(map.getWidth(), map.getHeight(), scale, true);
        sizes += "\n  --scale " + std::to_string(scale) + ": " +
                 pixelSize(plain.mapPixelWidth, plain.mapPixelHeight) + " (map part), " +
                 pixelSize(plain.pixelWidth, plain.pixelHeight) + " (picture), " +
                 pixelSize(gridded.pixelWidth, gridded.pixelHeight) + " (with --grid; " +
                 pixelSize(gridded.mapPixelWidth + gridded.labelColumnWidth,
                           gridded.mapPixelHeight + gridded.labelStripHeight) +
                 " without the legend)";
    }
    return sizes;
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
    const std::string is = "Mask " + maskFile + " is " + pixelSize(width, height) + " pixels";
    if (scales.empty())
        throw std::runtime_error(
            is + ", not the size of a picture that 'civ2maps show --png' draws of this map. Accepted at each "
                 "--scale: the picture drawn with --grid or without, or its map part alone; the legend below "
                 "may be cropped, and with --grid the labels below and to the right of the map too, as long as "
                 "the map part is whole:" +
            acceptedSizes(map));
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
    std::ifstream file(maskFile, std::ios::binary);
    if (!file)
        throw std::runtime_error("Could not open mask: " + maskFile);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad())
        throw std::runtime_error("Could not read mask " + maskFile + " as a PNG picture: read error");
    forEachMaskedTileIn(bytes.data(), bytes.size(), maskFile, map, colour, choose, statistics);
}

namespace {

// Counts, per tile, the pixels of one decoded row part that lie on the map
// and those of them in the mask colour.
class MaskCounter {
public:
    MaskCounter(const Civ2Map& map, int scale, Rgb colour)
        : tilePixels(TilePixels::of(map, scale)),
          mapPixelWidth(static_cast<long>(std::max(0, map.getWidth())) * scale),
          mapPixelHeight(static_cast<long>(std::max(0, map.getHeight())) * scale), colour(colour), pixels(map, 0),
          painted(map, 0)
    {
    }

    void count(const PngRowPart& part)
    {
        if (part.y >= mapPixelHeight)
            return; // below the map: labels or legend
        for (long px = part.firstColumn; px < mapPixelWidth; px += part.columnStep) {
            const PixelTile pixel = tilePixels.at(px, part.y);
            if (pixel.onTile)
                countPixel(pixel.x, pixel.y, part.pixels + 3 * px);
        }
    }

    void chooseTiles(const Civ2Map& map, const std::function<void(int x, int y)>& choose) const
    {
        Civ2WholeMap::forEachTile(map, [&](int x, int y) {
            if (2 * static_cast<unsigned long>(painted(x, y)) > pixels(x, y))
                choose(x, y);
        });
    }

    MaskStatistics statistics;

private:
    void countPixel(int tileX, int tileY, const unsigned char* pixel)
    {
        ++pixels(tileX, tileY);
        if (pixel[0] == colour.red && pixel[1] == colour.green && pixel[2] == colour.blue) {
            ++painted(tileX, tileY);
            ++statistics.colourPixels;
            return;
        }
        const long distance = colourDistance(colour, pixel);
        if (distance >= 0 && (!statistics.nearColourFound || distance < nearestDistance)) {
            statistics.nearColourFound = true;
            statistics.nearestColour = Rgb{pixel[0], pixel[1], pixel[2]};
            nearestDistance = distance;
        }
    }

    TilePixels tilePixels;
    long mapPixelWidth;
    long mapPixelHeight;
    Rgb colour;
    long nearestDistance = 0;
    // Pixels counted per tile, and those of them in colour.
    Civ2WholeMap::TileTable<std::uint32_t> pixels;
    Civ2WholeMap::TileTable<std::uint32_t> painted;
};

} // namespace

void forEachMaskedTileIn(const unsigned char* bytes, std::size_t length, const std::string& maskFile,
                         const Civ2Map& map, Rgb colour, const std::function<void(int x, int y)>& choose,
                         MaskStatistics* statistics)
{
    // Only the decoder's own failures are reworded.
    const auto decoding = [&](auto step) {
        try {
            return step();
        } catch (const std::bad_alloc&) {
            throw std::runtime_error("Could not read mask " + maskFile + " as a PNG picture: out of memory");
        } catch (const std::runtime_error& error) {
            throw std::runtime_error("Could not read mask " + maskFile + " as a PNG picture: " + error.what());
        }
    };
    const std::unique_ptr<PngRowReader> reader =
        decoding([&] { return std::make_unique<PngRowReader>(bytes, length); });
    // The size is checked before anything in proportion to it is set up.
    const int scale = maskScale(maskFile, map, reader->info().width, reader->info().height);
    decoding([&] { reader->start(PngRowFormat::RGB8); });
    MaskCounter counter(map, scale, colour);
    PngRowPart part;
    while (decoding([&] { return reader->next(part); }))
        counter.count(part);
    counter.chooseTiles(map, choose);
    if (statistics != nullptr)
        *statistics = counter.statistics;
}
