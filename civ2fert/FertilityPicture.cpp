/*
 * Turns a map into an RGB picture: one row of tiles per band of `scale` pixel rows, each tile two
 * columns of `scale` pixels wide, and a legend drawn once in legend units below it. The
 * constructor reduces every tile to a `TileLook` (colour, city, river, outline) and draws the
 * legend into `legend`. After that, `pixel` answers any point from those two tables alone, so
 * `renderRow` and `writePng` can build the picture row by row. `writePng` checks the size, renders
 * and encodes everything in memory, and only then opens the file.
 */
#include "FertilityPicture.h"

#include <cerrno>
#include <system_error>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "FertilitySummary.h"
#include "civ2failure.h"
#include "PngCodec.h"
#include "civ2wholemap.h"

namespace {

// ---------------------------------------------------------------------------
// A 3 x 5 pixel font for the legend: each glyph is five rows of three bits,
// the high bit leftmost.

const int GLYPH_WIDTH = 3;
const int GLYPH_HEIGHT = 5;
const int GLYPH_ADVANCE = GLYPH_WIDTH + 1;

struct Glyph {
    char character;
    unsigned char rows[GLYPH_HEIGHT];
};

const Glyph FONT[] = {
    {'0', {7, 5, 5, 5, 7}}, {'1', {2, 6, 2, 2, 7}}, {'2', {7, 1, 7, 4, 7}}, {'3', {7, 1, 7, 1, 7}},
    {'4', {5, 5, 7, 1, 1}}, {'5', {7, 4, 7, 1, 7}}, {'6', {7, 4, 7, 5, 7}}, {'7', {7, 1, 1, 2, 2}},
    {'8', {7, 5, 7, 5, 7}}, {'9', {7, 5, 7, 1, 7}}, {'A', {2, 5, 7, 5, 5}}, {'B', {6, 5, 6, 5, 6}},
    {'C', {7, 4, 4, 4, 7}}, {'D', {6, 5, 5, 5, 6}}, {'E', {7, 4, 6, 4, 7}}, {'F', {7, 4, 6, 4, 4}},
    {'G', {7, 4, 5, 5, 7}}, {'H', {5, 5, 7, 5, 5}}, {'I', {7, 2, 2, 2, 7}}, {'J', {1, 1, 1, 5, 7}},
    {'K', {5, 5, 6, 5, 5}}, {'L', {4, 4, 4, 4, 7}}, {'M', {5, 7, 7, 5, 5}}, {'N', {6, 5, 5, 5, 5}},
    {'O', {7, 5, 5, 5, 7}}, {'P', {7, 5, 7, 4, 4}}, {'R', {6, 5, 6, 5, 5}}, {'S', {7, 4, 7, 1, 7}},
    {'T', {7, 2, 2, 2, 2}}, {'U', {5, 5, 5, 5, 7}}, {'V', {5, 5, 5, 5, 2}}, {'W', {5, 5, 7, 7, 5}},
    {'X', {5, 5, 2, 5, 5}}, {'Y', {5, 5, 2, 2, 2}}, {'Z', {7, 1, 2, 4, 7}}, {'-', {0, 0, 7, 0, 0}},
};

const Glyph* findGlyph(char character)
{
    for (const Glyph& glyph : FONT)
        if (glyph.character == character)
            return &glyph;
    return nullptr; // drawn as a blank
}

int textWidth(const std::string& text)
{
    // Each glyph takes its width plus a one-unit gap, except the last, which needs no gap: "15" is
    // 2 * 4 - 1 = 7 units wide.
    return text.empty() ? 0 : static_cast<int>(text.size()) * GLYPH_ADVANCE - 1;
}

// ---------------------------------------------------------------------------
// Legend layout, in legend units.

const int MARGIN = 2;
const int LABEL_WIDTH = 20;
const int SWATCH_WIDTH = 9;
const int SWATCH_HEIGHT = 6;
// A two-digit value is 7 units wide, so it fits under a swatch of 9, and the extra 2 units keep
// neighbouring numbers apart.
const int SWATCH_ADVANCE = SWATCH_WIDTH + 2; // room between two-digit numbers
// One scale row holds a swatch, a one-unit gap, its number and a two-unit gap: 6 + 1 + 5 + 2 = 14
// units.
const int ROW_ADVANCE = SWATCH_HEIGHT + 1 + GLYPH_HEIGHT + 2;
const int SWATCHES_LEFT = MARGIN + LABEL_WIDTH;

// A rectangle of legend units.
struct Box {
    int left;
    int top;
    int width;
    int height;
};

class LegendCanvas {
public:
    LegendCanvas(std::vector<Rgb>& units, int width, int height) : units(units), width(width), height(height)
    {
        // Drawing starts from plain background, whatever the vector held before, so a legend is
        // always drawn from scratch.
        units.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), BACKGROUND_COLOUR);
    }

    void fill(const Box& box, Rgb colour)
    {
        for (int y = box.top; y < box.top + box.height; ++y)
            for (int x = box.left; x < box.left + box.width; ++x)
                put(x, y, colour);
    }

    void outline(const Box& box, Rgb colour)
    {
        // The four edges are drawn as one-unit bands inside the box; the corners are painted
        // twice, which changes nothing.
        fill({box.left, box.top, box.width, 1}, colour);
        fill({box.left, box.top + box.height - 1, box.width, 1}, colour);
        fill({box.left, box.top, 1, box.height}, colour);
        fill({box.left + box.width - 1, box.top, 1, box.height}, colour);
    }

    void text(int left, int top, const std::string& text)
    {
        for (std::size_t i = 0; i < text.size(); ++i) {
            // A character not in FONT, such as a space or a lower-case letter, leaves its place
            // blank but still takes its advance.
            const Glyph* glyph = findGlyph(text[i]);
            if (glyph == nullptr)
                continue;
            const int glyphLeft = left + static_cast<int>(i) * GLYPH_ADVANCE;
            for (int row = 0; row < GLYPH_HEIGHT; ++row)
                for (int column = 0; column < GLYPH_WIDTH; ++column)
                    if ((glyph->rows[row] >> (GLYPH_WIDTH - 1 - column)) & 1)
                        put(glyphLeft + column, top + row, LEGEND_TEXT_COLOUR);
        }
    }

private:
    void put(int x, int y, Rgb colour)
    {
        // Anything outside the canvas is dropped, so text that runs past the legend's right edge
        // is cut off rather than wrapping or failing.
        if (x >= 0 && y >= 0 && x < width && y < height)
            units[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
                colour;
    }

    std::vector<Rgb>& units;
    int width;
    int height;
};

// One row of the legend: a label, then a swatch per fertility value with
// the value below it.
void drawScale(LegendCanvas& canvas, int top, const std::string& label, Rgb (*colourOf)(int))
{
    canvas.text(MARGIN, top, label);
    for (int value = 0; value < NUM_FERTILITY_VALUES; ++value) {
        const int left = SWATCHES_LEFT + value * SWATCH_ADVANCE;
        canvas.fill({left, top, SWATCH_WIDTH, SWATCH_HEIGHT}, colourOf(value));
        const std::string number = std::to_string(value);
        // Centres the number under its swatch: "8" is 3 wide and starts (9 - 3) / 2 = 3 units in,
        // and "15" is 7 wide and starts 1 unit in.
        canvas.text(left + (SWATCH_WIDTH - textWidth(number)) / 2, top + SWATCH_HEIGHT + 1, number);
    }
}

// A city as the map draws it at a scale of two legend units per column.
void drawCitySample(LegendCanvas& canvas, const Box& swatch, Rgb underneath)
{
    canvas.fill(swatch, underneath);
    // On a 9 x 6 swatch, columns 0 and 8 keep the colour underneath, columns 1 to 7 are border,
    // and the white fill covers columns 2 to 6 of rows 1 to 4.
    canvas.fill({swatch.left + 1, swatch.top, swatch.width - 2, swatch.height}, CITY_BORDER_COLOUR);
    canvas.fill({swatch.left + 2, swatch.top + 1, swatch.width - 4, swatch.height - 2}, CITY_FILL_COLOUR);
}

// The terrain legend: four columns of a swatch and its name.
const int TERRAIN_COLUMN_WIDTH = 50;
const int TERRAIN_ROW_ADVANCE = SWATCH_HEIGHT + 2;
const int TERRAIN_COLUMNS = 4;

Box terrainEntry(int index)
{
    // Entries fill four to a row: index 5 lies in column 1 of row 1, at left 2 + 50 = 52 and top 2
    // + 8 = 10.
    return {MARGIN + (index % TERRAIN_COLUMNS) * TERRAIN_COLUMN_WIDTH, MARGIN + (index / TERRAIN_COLUMNS) * TERRAIN_ROW_ADVANCE,
            SWATCH_WIDTH, SWATCH_HEIGHT};
}

void labelEntry(LegendCanvas& canvas, const Box& swatch, const std::string& name)
{
    canvas.text(swatch.left + SWATCH_WIDTH + 2, swatch.top, name);
}

} // namespace

// ---------------------------------------------------------------------------

FertilityPicture::FertilityPicture(const Civ2Map& map, int scale, const std::function<bool(int, int)>& outlined,
                                   PictureStyle style)
    : width(std::max(0, map.getWidth())), height(std::max(0, map.getHeight())), scale(scale),
      tilesPerRow((width + 1) / 2), legendUnit(1)
{
    // The legend grows with the scale, up to half of it, as far as the map's
    // width leaves room; it never shrinks below one pixel per unit.
    const long fittingUnit = static_cast<long>(width) * scale / LEGEND_WIDTH;
    // Example: at scale 8 the unit is at most 4, and it is lowered to width * 8 / LEGEND_WIDTH
    // when the map is too narrow for that; at scale 1 both limits give 1.
    legendUnit = static_cast<int>(std::max(1L, std::min<long>(std::max(1, scale / 2), fittingUnit)));

    // A loaded map's every tile lies below its 16-bit area, which bounds
    // this table whatever dimensions the header claims.
    tiles.resize(static_cast<std::size_t>(tilesPerRow) * static_cast<std::size_t>(height));
    // mapPixel only reads tiles whose x + y is even, so within a row x / 2 tells them apart: in
    // row 1, tiles 1, 3 and 5 take slots 0, 1 and 2.
    Civ2WholeMap::forEachTile(width, height, [&](int x, int y) {
        const int fertility = map.getFertility(x, y);
        const int terrain = map.getTerrainType(x, y);
        TileLook& look = tiles[tileIndex(x, y)];
        if (style == PictureStyle::TERRAIN)
            look.colour = terrainColour(terrain);
        else
            look.colour = Civ2WholeMap::isOceanCode(terrain) ? oceanColour(fertility) : landColour(fertility);
        look.city = map.getImprovements(x, y).hasCity();
        look.river = style == PictureStyle::TERRAIN && map.isRiver(x, y);
        // With no outlined function, no tile is marked as differing.
        look.differs = outlined && outlined(x, y);
    });
    if (style == PictureStyle::TERRAIN)
        drawTerrainLegend();
    else
        drawFertilityLegend();
}

void FertilityPicture::drawFertilityLegend()
{
    LegendCanvas canvas(legend, LEGEND_WIDTH, LEGEND_HEIGHT);
    drawScale(canvas, MARGIN, "LAND", landColour);
    drawScale(canvas, MARGIN + ROW_ADVANCE, "SEA", oceanColour);

    // The third legend row sits below the LAND and SEA rows, at 2 + 2 * 14 = 30 units.
    const int top = MARGIN + 2 * ROW_ADVANCE;
    const Box citySample{SWATCHES_LEFT, top, SWATCH_WIDTH, SWATCH_HEIGHT};
    drawCitySample(canvas, citySample, landColour(12));
    canvas.text(citySample.left + SWATCH_WIDTH + 2, top, "CITY");

    // Three swatch steps to the right of the city sample, which leaves room for its "CITY" label.
    const Box differsSample{SWATCHES_LEFT + 3 * SWATCH_ADVANCE, top, SWATCH_WIDTH, SWATCH_HEIGHT};
    canvas.fill(differsSample, landColour(12));
    canvas.outline(differsSample, DIFFERENCE_OUTLINE_COLOUR);
    canvas.text(differsSample.left + SWATCH_WIDTH + 2, top, "DIFFERS");

    // Computer players settle only above 7: mark 8 to 15 as the city sites.
    const int sitesLeft = SWATCHES_LEFT + (Civ2WholeMap::HIGHEST_NON_SITE_FERTILITY + 1) * SWATCH_ADVANCE;
    canvas.text(sitesLeft, top, "CITY SITES 8-15");
}

void FertilityPicture::drawTerrainLegend()
{
    static const char* const NAMES[Civ2TerrainRules::NUM_TERRAIN_TYPES] = {
        "DESERT", "PLAINS", "GRASSLAND", "FOREST", "HILLS", "MOUNTAINS",
        "TUNDRA", "GLACIER", "SWAMP", "JUNGLE", "OCEAN"};
    LegendCanvas canvas(legend, LEGEND_WIDTH, LEGEND_HEIGHT);
    int entry = 0;
    for (int code = 0; code < Civ2TerrainRules::NUM_TERRAIN_TYPES; ++code, ++entry) {
        const Box swatch = terrainEntry(entry);
        canvas.fill(swatch, terrainColour(code));
        labelEntry(canvas, swatch, NAMES[code]);
    }
    const Box unknown = terrainEntry(entry++);
    // The colour one past the last terrain code is the entry for a terrain that has no rule,
    // labelled "NO RULE".
    canvas.fill(unknown, terrainColour(Civ2TerrainRules::NUM_TERRAIN_TYPES));
    labelEntry(canvas, unknown, "NO RULE");

    const Box river = terrainEntry(entry++);
    canvas.fill(river, terrainColour(GRASSLAND));
    // The river is a band two units high across rows 2 and 3 of the six-unit swatch.
    canvas.fill({river.left, river.top + 2, river.width, 2}, RIVER_COLOUR);
    labelEntry(canvas, river, "RIVER");

    const Box city = terrainEntry(entry++);
    drawCitySample(canvas, city, terrainColour(GRASSLAND));
    labelEntry(canvas, city, "CITY");

    const Box differs = terrainEntry(entry++);
    canvas.fill(differs, terrainColour(GRASSLAND));
    canvas.outline(differs, DIFFERENCE_OUTLINE_COLOUR);
    labelEntry(canvas, differs, "DIFFERS");
}

long FertilityPicture::pixelWidth() const
{
    // The legend can be wider than a narrow map, so the picture takes whichever of the two is
    // wider.
    return std::max(static_cast<long>(width) * scale, static_cast<long>(LEGEND_WIDTH) * legendUnit);
}

long FertilityPicture::pixelHeight() const
{
    return mapPixelHeight() + static_cast<long>(LEGEND_HEIGHT) * legendUnit;
}

std::size_t FertilityPicture::tileIndex(int x, int y) const
{
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(tilesPerRow) + static_cast<std::size_t>(x / 2);
}

Rgb FertilityPicture::pixel(long px, long py) const
{
    if (px < 0 || py < 0 || px >= pixelWidth() || py >= pixelHeight())
        return BACKGROUND_COLOUR;
    if (py < mapPixelHeight())
        return mapPixel(px, py);
    return legendPixel(px, py - mapPixelHeight());
}

// Column c of row y is the left half of tile (c, y) when c + y is even and
// the right half of tile (c - 1, y) otherwise. Column 0 of an odd row would
// be the right half of tile (-1, y), which does not exist: that half column
// is background, also on a round map, so the map's edge reads as an edge.
Rgb FertilityPicture::mapPixel(long px, long py) const
{
    const long column = px / scale;
    // Columns past the map appear only when the legend makes the picture wider than the map; they
    // are background.
    if (column >= width)
        return BACKGROUND_COLOUR;
    const int y = static_cast<int>(py / scale);
    const long withinRow = py % scale;
    long x = column;
    long withinTile = px % scale;
    if ((column + y) % 2 != 0) {
        x = column - 1;
        // In the right half, withinTile continues from scale upward, so it runs from 0 to 2 *
        // scale - 1 across the whole tile. At scale 4 in row 0, px 9 is column 2 with withinTile
        // 1, and px 13 is column 3, which belongs to tile 2, with withinTile 1 + 4 = 5.
        withinTile += scale;
    }
    if (x < 0)
        return BACKGROUND_COLOUR;
    const TileLook& tile = tiles[tileIndex(static_cast<int>(x), y)];

    Rgb colour = tile.colour;
    if (tile.river) {
        // The river band is centred in the row: at scale 8 it is 2 pixels high, at rows 3 and 4;
        // at scale 2 it is a single pixel, at row 1.
        const long band = std::max(1, scale / 4);
        const long bandTop = scale / 2 - band / 2;
        if (withinRow >= bandTop && withinRow < bandTop + band)
            colour = RIVER_COLOUR;
    }
    const long tileWidth = 2L * scale;
    // The outline is one pixel thick below scale 12, two pixels from 12 to 17, and so on.
    const long outline = std::max(1, scale / 6);
    const bool onOutline = tile.differs && (withinTile < outline || withinTile >= tileWidth - outline ||
                                            withinRow < outline || withinRow >= scale - outline);
    if (onOutline)
        colour = DIFFERENCE_OUTLINE_COLOUR;
    if (tile.city) {
        // The city's white middle stays visible even inside an outline.
        const Rgb city = cityPixel(withinTile, withinRow, colour);
        // On the outline, a city replaces the pixel only with its white fill; its border and the
        // colour around it leave the outline colour in place.
        if (!onOutline || city == CITY_FILL_COLOUR)
            colour = city;
    }
    return colour;
}

// A white box one scale wide in the tile's middle, half the tile high from
// scale 4 on (the whole height below), with a dark border around it as far
// as the tile has room. At scale 2 the tile's four columns read border,
// white, white, border.
Rgb FertilityPicture::cityPixel(long withinTile, long withinRow, Rgb underneath) const
{
    const long fillTop = scale / 4;
    const long fillLeft = scale / 2;
    const long fillRight = fillLeft + scale;
    // Example at scale 8: fill rows 2 to 5 and columns 4 to 11 of the 16-column tile; the
    // one-pixel border widens that to rows 1 to 6 and columns 3 to 12.
    const long border = std::max(1, scale / 8);
    const bool inFillRows = withinRow >= fillTop && withinRow < scale - fillTop;
    if (inFillRows && withinTile >= fillLeft && withinTile < fillRight)
        return CITY_FILL_COLOUR;
    const bool inBorderRows = withinRow >= fillTop - border && withinRow < scale - fillTop + border;
    if (inBorderRows && withinTile >= fillLeft - border && withinTile < fillRight + border)
        return CITY_BORDER_COLOUR;
    return underneath;
}

Rgb FertilityPicture::legendPixel(long px, long py) const
{
    const long unitX = px / legendUnit;
    const long unitY = py / legendUnit;
    // A wide map makes the picture wider than the legend; the area right of the legend is
    // background.
    if (unitX >= LEGEND_WIDTH || unitY >= LEGEND_HEIGHT)
        return BACKGROUND_COLOUR;
    return legend[static_cast<std::size_t>(unitY * LEGEND_WIDTH + unitX)];
}

void FertilityPicture::renderRow(long py, unsigned char* rgb) const
{
    // The caller's buffer must hold 3 * pixelWidth() bytes. Each pixel goes through pixel(), which
    // picks the map or the legend by the row.
    const long pictureWidth = pixelWidth();
    for (long px = 0; px < pictureWidth; ++px) {
        const Rgb colour = pixel(px, py);
        *rgb++ = colour.red;
        *rgb++ = colour.green;
        *rgb++ = colour.blue;
    }
}

void writePng(const std::string& fileName, const FertilityPicture& picture)
{
    const long width = picture.pixelWidth();
    const long height = picture.pixelHeight();
    if (width > MAX_PICTURE_SIDE || height > MAX_PICTURE_SIDE)
        throw std::runtime_error("Picture of " + std::to_string(width) + " x " + std::to_string(height) +
                                 " pixels is too large (at most " + std::to_string(MAX_PICTURE_SIDE) +
                                 " on a side); choose a smaller --scale.");
    // Dividing rather than multiplying keeps the pixel total check from overflowing a long.
    if (width > MAX_ENCODED_PIXELS / height)
        throw std::runtime_error("Picture of " + std::to_string(width) + " x " + std::to_string(height) +
                                 " pixels is too large (at most " + std::to_string(MAX_ENCODED_PIXELS) +
                                 " pixels in all); choose a smaller --scale.");
    std::vector<unsigned char> encoded;
    // Running out of memory while rendering or encoding is reported as a failure to write, before
    // any file has been opened or created.
    try {
        RgbPixels pixels;
        pixels.width = width;
        pixels.height = height;
        const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
        pixels.rgb.resize(rowBytes * static_cast<std::size_t>(height));
        for (long py = 0; py < height; ++py)
            picture.renderRow(py, pixels.rgb.data() + static_cast<std::size_t>(py) * rowBytes);
        encoded = encodePng(pixels);
    } catch (const std::bad_alloc&) {
        throw Civ2Failure(Civ2Failure::Kind::CANNOT_WRITE,
                          "Could not write picture: " + fileName + " (out of memory)");
    }

    // The file is opened only after encoding has succeeded, so an earlier failure leaves any
    // existing file as it was.
    std::FILE* file = std::fopen(fileName.c_str(), "wb");
    if (file == nullptr)
        throw Civ2Failure(Civ2Failure::Kind::CANNOT_OPEN, "Could not open file: " + fileName,
                          std::error_code(errno, std::generic_category()));
    const bool written = std::fwrite(encoded.data(), 1, encoded.size(), file) == encoded.size();
    // fclose may change errno, so the write's own error is saved first.
    const int writeError = errno;
    // A write that fails only when the last buffer is flushed shows at close.
    const bool closeFailed = std::fclose(file) != 0;
    // The error reported is fwrite's when it fell short, and otherwise fclose's.
    if (!written || closeFailed)
        throw Civ2Failure(Civ2Failure::Kind::CANNOT_WRITE, "Could not write picture: " + fileName,
                          std::error_code(written ? errno : writeError, std::generic_category()));
}
