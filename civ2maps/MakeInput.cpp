#include "MakeInput.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <new>
#include <stdexcept>

#include "CommandLine.h"
#include "MapPictures.h"
#include "PngCodec.h"

namespace {

bool isGrey(PngColourType type)
{
    return type == PngColourType::GREY || type == PngColourType::GREY_ALPHA;
}

// Samples of one stored row: the grey (or the luminance of the colour) of
// each pixel, 8 or 16 bits as stored.
void storedSamples(const PngPictureInfo& info, const unsigned char* pixels, std::size_t pixelBytes,
                   std::vector<std::uint16_t>& samples)
{
    const bool wide = info.bitDepth == 16;
    const auto channel = [&](const unsigned char* pixel, int index) -> std::uint16_t {
        return wide ? static_cast<std::uint16_t>((pixel[2 * index] << 8) | pixel[2 * index + 1]) : pixel[index];
    };
    for (std::size_t px = 0; px < samples.size(); ++px) {
        const unsigned char* pixel = pixels + px * pixelBytes;
        samples[px] = isGrey(info.colourType) ? channel(pixel, 0)
                                              : MapMaking::luminance(channel(pixel, 0), channel(pixel, 1), channel(pixel, 2));
    }
}

// Grey and RGB(A) of 8 or 16 bits are read as stored; palettes and grey of
// fewer bits through 8-bit RGB.
bool readsStored(const PngPictureInfo& info)
{
    return (info.bitDepth == 8 || info.bitDepth == 16) && info.colourType != PngColourType::INDEXED;
}

// The channel of a stored pixel that holds alpha; -1 for none.
int alphaChannel(PngColourType type)
{
    return type == PngColourType::GREY_ALPHA ? 1 : type == PngColourType::RGB_ALPHA ? 3 : -1;
}

// Whether each pixel of a stored row is at least half opaque.
void opaquePixels(const PngPictureInfo& info, const unsigned char* pixels, std::size_t pixelBytes, int alpha,
                  std::vector<std::uint8_t>& present)
{
    const bool wide = info.bitDepth == 16;
    for (std::size_t px = 0; px < present.size(); ++px) {
        const unsigned char* pixel = pixels + px * pixelBytes + (wide ? 2 * alpha : alpha);
        present[px] = pixel[0] >= 0x80 ? 1 : 0; // the high byte holds half of either depth
    }
}

MapMaking::HeightField readHeights(PngRowReader& reader, const MapMaking::MapShape& shape, bool gapsWhereClear)
{
    const PngPictureInfo& info = reader.info();
    const bool stored = readsStored(info);
    const int alpha = stored && gapsWhereClear ? alphaChannel(info.colourType) : -1;
    // The layout refuses a picture too large before anything in proportion to it is set up.
    MapMaking::HeightAccumulator heights(shape, info.width, info.height, stored ? info.bitDepth : 8);
    reader.start(stored ? PngRowFormat::STORED : PngRowFormat::RGB8);
    std::vector<std::uint16_t> samples(static_cast<std::size_t>(info.width));
    std::vector<std::uint8_t> present(alpha >= 0 ? samples.size() : 0);
    PngRowPart part;
    while (reader.next(part)) {
        if (stored) {
            storedSamples(info, part.pixels, reader.bytesPerPixel(), samples);
        } else {
            for (std::size_t px = 0; px < samples.size(); ++px)
                samples[px] = MapMaking::luminance(part.pixels[3 * px], part.pixels[3 * px + 1], part.pixels[3 * px + 2]);
        }
        if (alpha >= 0)
            opaquePixels(info, part.pixels, reader.bytesPerPixel(), alpha, present);
        heights.addRow(samples.data(), alpha >= 0 ? present.data() : nullptr);
    }
    return heights.finish();
}

// The part of a picture that shows the map: for a whole picture that show
// draws of a map of this shape (legend, grid and labels beside the map part
// at its top left), that map part; else all of it.
std::pair<long, long> mapPart(const MapMaking::MapShape& shape, long width, long height)
{
    for (int scale = 1; scale <= MAX_SCALE; ++scale)
        for (bool grid : {false, true}) {
            const PictureGeometry geometry = PictureGeometry::of(shape.width, shape.height, scale, grid);
            if (geometry.pixelWidth == width && geometry.pixelHeight == height)
                return {geometry.mapPixelWidth, geometry.mapPixelHeight};
        }
    return {width, height};
}

void readTerrain(PngRowReader& reader, const MapMaking::MapShape& shape, const MapMaking::ColourTable& table,
                 MakeInput& input)
{
    const PngPictureInfo& info = reader.info();
    const auto [width, height] = mapPart(shape, info.width, info.height);
    MapMaking::TerrainPictureAccumulator terrain(shape, width, height, table);
    reader.start(PngRowFormat::RGB8);
    PngRowPart part;
    // The map part's rows begin with its pixels; what lies below it is not read.
    for (long row = 0; row < height && reader.next(part); ++row)
        terrain.addRow(part.pixels);
    input.pixels = width * height;
    input.terrain = terrain.finish();
    input.unmatchedPixels = terrain.unmatchedPixels();
    input.unmatchedColours = terrain.unmatchedColours();
}

MakeInput readPicture(const unsigned char* bytes, std::size_t length, const MapMaking::MapShape& shape,
                      PictureReading reading, const MapMaking::ColourTable& table)
{
    PngRowReader reader(bytes, length);
    const PngPictureInfo& info = reader.info();
    // Rows of an interlaced picture come in passes, not from the top.
    if (info.interlaced)
        throw std::runtime_error("interlaced pictures are not read; save it without interlacing");
    MakeInput input;
    input.terrainPicture = reading == PictureReading::TERRAIN ||
                           (reading == PictureReading::BY_COLOUR_TYPE && !isGrey(info.colourType));
    input.pixels = info.width * info.height;
    if (input.terrainPicture)
        readTerrain(reader, shape, table, input);
    else
        input.heights = readHeights(reader, shape, reading == PictureReading::DATA);
    return input;
}

} // namespace

MakeInput readMakeInputIn(const unsigned char* bytes, std::size_t length, const std::string& name,
                          const MapMaking::MapShape& shape, PictureReading reading,
                          const MapMaking::ColourTable& table)
{
    MapMaking::requireMakeableShape(shape);
    try {
        return readPicture(bytes, length, shape, reading, table);
    } catch (const std::bad_alloc&) {
        throw std::runtime_error("Could not read picture " + name + ": out of memory");
    } catch (const std::runtime_error& error) {
        throw std::runtime_error("Could not read picture " + name + ": " + error.what());
    }
}

MakeInput readMakeInput(const std::string& path, const MapMaking::MapShape& shape, PictureReading reading,
                        const MapMaking::ColourTable& table)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("Could not open picture: " + path);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad())
        throw std::runtime_error("Could not read picture " + path + ": read error");
    return readMakeInputIn(bytes.data(), bytes.size(), path, shape, reading, table);
}
