#include "MapPictures.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <cstdio>
#include <stdexcept>

#include "MapSummary.h"
#include "civ2gamefert.h"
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

// True when the glyph of character has its pixel (column, row) set.
bool glyphBit(char character, int column, int row)
{
    const Glyph* glyph = findGlyph(character);
    return glyph != nullptr && ((glyph->rows[row] >> (GLYPH_WIDTH - 1 - column)) & 1) != 0;
}

int textWidth(const std::string& text)
{
    return text.empty() ? 0 : static_cast<int>(text.size()) * GLYPH_ADVANCE - 1;
}

// ---------------------------------------------------------------------------
// Legend layout, in legend units.

const int MARGIN = 2;
const int LABEL_WIDTH = 20;
const int SWATCH_WIDTH = 9;
const int SWATCH_HEIGHT = 6;
const int SWATCH_ADVANCE = SWATCH_WIDTH + 2; // room between two-digit numbers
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
        fill({box.left, box.top, box.width, 1}, colour);
        fill({box.left, box.top + box.height - 1, box.width, 1}, colour);
        fill({box.left, box.top, 1, box.height}, colour);
        fill({box.left + box.width - 1, box.top, 1, box.height}, colour);
    }

    void text(int left, int top, const std::string& text)
    {
        for (std::size_t i = 0; i < text.size(); ++i) {
            const int glyphLeft = left + static_cast<int>(i) * GLYPH_ADVANCE;
            for (int row = 0; row < GLYPH_HEIGHT; ++row)
                for (int column = 0; column < GLYPH_WIDTH; ++column)
                    if (glyphBit(text[i], column, row))
                        put(glyphLeft + column, top + row, LEGEND_TEXT_COLOUR);
        }
    }

private:
    void put(int x, int y, Rgb colour)
    {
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
        canvas.text(left + (SWATCH_WIDTH - textWidth(number)) / 2, top + SWATCH_HEIGHT + 1, number);
    }
}

// A city as the map draws it at a scale of two legend units per column.
void drawCitySample(LegendCanvas& canvas, const Box& swatch, Rgb underneath)
{
    canvas.fill(swatch, underneath);
    canvas.fill({swatch.left + 1, swatch.top, swatch.width - 2, swatch.height}, CITY_BORDER_COLOUR);
    canvas.fill({swatch.left + 2, swatch.top + 1, swatch.width - 4, swatch.height - 2}, CITY_FILL_COLOUR);
}

// The marks as the map draws them, in a swatch of underneath: a special
// resource's square, a start position's cross.
void drawResourceSample(LegendCanvas& canvas, const Box& swatch, Rgb underneath)
{
    canvas.fill(swatch, underneath);
    canvas.fill({swatch.left + 1, swatch.top + 1, 4, 4}, RESOURCE_MARK_COLOUR);
}

void drawStartSample(LegendCanvas& canvas, const Box& swatch, Rgb underneath)
{
    canvas.fill(swatch, underneath);
    canvas.fill({swatch.left + 2, swatch.top + swatch.height / 2 - 1, swatch.width - 4, 2}, START_MARK_COLOUR);
    canvas.fill({swatch.left + swatch.width / 2 - 1, swatch.top + 1, 2, swatch.height - 2}, START_MARK_COLOUR);
}

// The terrain legend: four columns of a swatch and its name.
const int TERRAIN_COLUMN_WIDTH = 50;
const int TERRAIN_ROW_ADVANCE = SWATCH_HEIGHT + 2;
const int TERRAIN_COLUMNS = 4;

// Entries of a fifth row (marks and an outline together) draw all rows a
// unit closer, within the legend's height.
const int TERRAIN_ROWS_AT_FULL_ADVANCE = 4;

Box terrainEntry(int index, int entries)
{
    const int rowAdvance = entries > TERRAIN_ROWS_AT_FULL_ADVANCE * TERRAIN_COLUMNS ? TERRAIN_ROW_ADVANCE - 1
                                                                                   : TERRAIN_ROW_ADVANCE;
    return {MARGIN + (index % TERRAIN_COLUMNS) * TERRAIN_COLUMN_WIDTH, MARGIN + (index / TERRAIN_COLUMNS) * rowAdvance,
            SWATCH_WIDTH, SWATCH_HEIGHT};
}

void labelEntry(LegendCanvas& canvas, const Box& swatch, const std::string& name)
{
    canvas.text(swatch.left + SWATCH_WIDTH + 2, swatch.top, name);
}

} // namespace

// ---------------------------------------------------------------------------

FertilityPicture::FertilityPicture(const Civ2Map& map, const PictureOptions& options,
                                   const std::function<bool(int, int)>& outlined)
    : width(std::max(0, map.getWidth())), height(std::max(0, map.getHeight())), scale(std::max(1, options.scale)),
      tilePixels(width, height, !map.isFlat(), scale), options(options),
      geometry(PictureGeometry::of(width, height, scale, options.gridStep > 0)), legendUnit(geometry.legendUnit),
      labelUnit(geometry.labelUnit), tiles(map)
{

    const bool marked = marksShownAt(scale);
    bool anyOutlined = false;
    Civ2WholeMap::forEachTile(width, height, [&](int x, int y) {
        const int fertility = map.getFertility(x, y);
        const int terrain = map.getTerrainType(x, y);
        TileLook& look = tiles(x, y);
        if (options.style == PictureStyle::TERRAIN)
            look.colour = terrainColour(terrain);
        else
            look.colour = Civ2WholeMap::isOceanCode(terrain) ? oceanColour(fertility) : landColour(fertility);
        look.city = map.getImprovements(x, y).hasCity();
        look.river = options.style == PictureStyle::TERRAIN && map.isRiver(x, y);
        look.differs = outlined && outlined(x, y);
        look.resource = marked && Civ2GameFertility::hasSpecialResource(map, x, y);
        look.start = false;
        anyOutlined = anyOutlined || look.differs;
    });
    if (marked)
        for (const TilePosition& start : options.startPositions)
            if (tiles.holds(start.x, start.y))
                tiles(start.x, start.y).start = true;
    if (options.gridStep > 0)
        placeLabels();
    if (options.style == PictureStyle::TERRAIN)
        drawTerrainLegend(anyOutlined, marked);
    else
        drawFertilityLegend(anyOutlined, marked);
}

bool FertilityPicture::marksShownAt(int atScale) const
{
    return options.marks && atScale >= MARK_MIN_SCALE;
}

FertilityPicture::FertilityPicture(const FertilityPicture& picture, int newScale)
    : FertilityPicture(picture)
{
    newScale = std::max(1, newScale);
    if (picture.marksShownAt(picture.scale) != picture.marksShownAt(newScale))
        throw std::runtime_error("Marks show at scale " + std::to_string(MARK_MIN_SCALE) +
                                 " and up: make the picture at scale " + std::to_string(newScale) + " anew.");
    scale = newScale;
    options.scale = newScale;
    tilePixels = tilePixels.rescaled(newScale);
    geometry = PictureGeometry::of(width, height, scale, options.gridStep > 0);
    legendUnit = geometry.legendUnit;
    labelUnit = geometry.labelUnit;
    labels.clear();
    if (options.gridStep > 0)
        placeLabels();
}

const char* FertilityPicture::outlineName() const
{
    return options.outlineMeaning == OutlineMeaning::STALE ? "STALE" : "DIFFERS";
}

void FertilityPicture::drawFertilityLegend(bool anyOutlined, bool marked)
{
    LegendCanvas canvas(legend, LEGEND_WIDTH, LEGEND_HEIGHT);
    drawScale(canvas, MARGIN, "LAND", landColour);
    drawScale(canvas, MARGIN + ROW_ADVANCE, "SEA", oceanColour);

    const int top = MARGIN + 2 * ROW_ADVANCE;
    const Box citySample{SWATCHES_LEFT, top, SWATCH_WIDTH, SWATCH_HEIGHT};
    drawCitySample(canvas, citySample, landColour(12));
    canvas.text(citySample.left + SWATCH_WIDTH + 2, top, "CITY");

    if (anyOutlined) {
        const Box outlineSample{SWATCHES_LEFT + 3 * SWATCH_ADVANCE, top, SWATCH_WIDTH, SWATCH_HEIGHT};
        canvas.fill(outlineSample, landColour(12));
        canvas.outline(outlineSample, DIFFERENCE_OUTLINE_COLOUR);
        canvas.text(outlineSample.left + SWATCH_WIDTH + 2, top, outlineName());
    }

    // Computer players settle only above 7: mark 8 to 15 as the city sites;
    // in a picture with marks, the marks take that place (the legend keeps
    // its size, so that every picture of a map has the same size).
    const int sitesLeft = SWATCHES_LEFT + (Civ2WholeMap::HIGHEST_NON_SITE_FERTILITY + 1) * SWATCH_ADVANCE;
    if (!marked) {
        canvas.text(sitesLeft, top, "CITY SITES 8-15");
        return;
    }
    const Box resource{sitesLeft, top, SWATCH_WIDTH, SWATCH_HEIGHT};
    drawResourceSample(canvas, resource, landColour(12));
    labelEntry(canvas, resource, "RESOURCE");
    const Box start{sitesLeft + 4 * SWATCH_ADVANCE + 2, top, SWATCH_WIDTH, SWATCH_HEIGHT};
    drawStartSample(canvas, start, landColour(12));
    labelEntry(canvas, start, "START");
}

void FertilityPicture::drawTerrainLegend(bool anyOutlined, bool marked)
{
    static const char* const NAMES[Civ2TerrainRules::NUM_TERRAIN_TYPES] = {
        "DESERT", "PLAINS", "GRASSLAND", "FOREST", "HILLS", "MOUNTAINS",
        "TUNDRA", "GLACIER", "SWAMP", "JUNGLE", "OCEAN"};
    LegendCanvas canvas(legend, LEGEND_WIDTH, LEGEND_HEIGHT);
    // The terrains, no rule, river and city, then the outline and the marks.
    const int entries = Civ2TerrainRules::NUM_TERRAIN_TYPES + 3 + (anyOutlined ? 1 : 0) + (marked ? 2 : 0);
    const auto terrainEntry = [entries](int index) { return ::terrainEntry(index, entries); };
    int entry = 0;
    for (int code = 0; code < Civ2TerrainRules::NUM_TERRAIN_TYPES; ++code, ++entry) {
        const Box swatch = terrainEntry(entry);
        canvas.fill(swatch, terrainColour(code));
        labelEntry(canvas, swatch, NAMES[code]);
    }
    const Box unknown = terrainEntry(entry++);
    canvas.fill(unknown, terrainColour(Civ2TerrainRules::NUM_TERRAIN_TYPES));
    labelEntry(canvas, unknown, "NO RULE");

    const Box river = terrainEntry(entry++);
    canvas.fill(river, terrainColour(GRASSLAND));
    canvas.fill({river.left, river.top + 2, river.width, 2}, RIVER_COLOUR);
    labelEntry(canvas, river, "RIVER");

    const Box city = terrainEntry(entry++);
    drawCitySample(canvas, city, terrainColour(GRASSLAND));
    labelEntry(canvas, city, "CITY");

    if (anyOutlined) {
        const Box outlined = terrainEntry(entry++);
        canvas.fill(outlined, terrainColour(GRASSLAND));
        canvas.outline(outlined, DIFFERENCE_OUTLINE_COLOUR);
        labelEntry(canvas, outlined, outlineName());
    }

    if (marked) {
        const Box resource = terrainEntry(entry++);
        drawResourceSample(canvas, resource, terrainColour(GRASSLAND));
        labelEntry(canvas, resource, "RESOURCE");
        const Box start = terrainEntry(entry++);
        drawStartSample(canvas, start, terrainColour(GRASSLAND));
        labelEntry(canvas, start, "START");
    }
}

// The grid's labels: each game x below the map, right of its line; each
// row's number right of the map, level with its line. A label that would
// run into the one before it is left out.
void FertilityPicture::placeLabels()
{
    const long step = options.gridStep;
    const long below = mapPixelHeight() + labelUnit;
    long freeFrom = 0;
    for (long column = 0; column < width; column += 2 * step) {
        const std::string text = std::to_string(column);
        const long left = column * scale + labelUnit;
        if (left < freeFrom)
            continue;
        labels.push_back({left, below, text});
        freeFrom = left + (textWidth(text) + GLYPH_ADVANCE) * static_cast<long>(labelUnit);
    }
    const long beside = mapPixelWidth() + labelUnit;
    freeFrom = 0;
    for (long row = 0; row < height; row += step) {
        const long top = row * scale;
        if (top < freeFrom)
            continue;
        labels.push_back({beside, top, std::to_string(row)});
        freeFrom = top + (GLYPH_HEIGHT + 1) * static_cast<long>(labelUnit);
    }
}

PictureGeometry PictureGeometry::of(int width, int height, int scale, bool grid)
{
    PictureGeometry geometry;
    width = std::max(0, width);
    height = std::max(0, height);
    scale = std::max(1, scale);
    geometry.mapPixelWidth = static_cast<long>(width) * scale;
    geometry.mapPixelHeight = static_cast<long>(height) * scale;
    // The legend grows with the scale, up to half of it, as far as the map's
    // width leaves room; it never shrinks below one pixel per unit.
    const long fittingUnit = geometry.mapPixelWidth / FertilityPicture::LEGEND_WIDTH;
    geometry.legendUnit = static_cast<int>(std::max(1L, std::min<long>(std::max(1, scale / 2), fittingUnit)));
    geometry.labelUnit = std::max(1, scale / 4);
    if (grid) {
        geometry.labelStripHeight = static_cast<long>(GLYPH_HEIGHT + 2) * geometry.labelUnit;
        // Wide enough for the largest row number.
        geometry.labelColumnWidth =
            (textWidth(std::to_string(std::max(0, height - 1))) + 2) * static_cast<long>(geometry.labelUnit);
    }
    geometry.pixelWidth = std::max(geometry.mapPixelWidth + geometry.labelColumnWidth,
                                   static_cast<long>(FertilityPicture::LEGEND_WIDTH) * geometry.legendUnit);
    geometry.pixelHeight = geometry.mapPixelHeight + geometry.labelStripHeight +
                           static_cast<long>(FertilityPicture::LEGEND_HEIGHT) * geometry.legendUnit;
    return geometry;
}

long FertilityPicture::pixelWidth() const
{
    return geometry.pixelWidth;
}

long FertilityPicture::pixelHeight() const
{
    return geometry.pixelHeight;
}

long FertilityPicture::gridThickness() const
{
    return std::max(1, scale / 16);
}

bool FertilityPicture::onGridLine(long px, long py) const
{
    if (options.gridStep <= 0)
        return false;
    const long thickness = gridThickness();
    const long column = px / scale;
    const long row = py / scale;
    const bool vertical = px < mapPixelWidth() && column % (2L * options.gridStep) == 0 && px % scale < thickness;
    const bool horizontal = py < mapPixelHeight() && row % options.gridStep == 0 && py % scale < thickness;
    return vertical || horizontal;
}

// The tile whose pixels column of tile row y shows (TilePixels decides,
// the seam included), or nullptr where no tile lies (the flat map's empty
// half column, or beyond the map): the half column is background then.
// columnInTile is where the column starts within its tile: 0 or scale
// pixels.
const FertilityPicture::TileLook* FertilityPicture::tileOfColumn(long column, int y, long& columnInTile) const
{
    const PixelTile pixel = tilePixels.at(column * scale, static_cast<long>(y) * scale);
    columnInTile = pixel.withinTile;
    return pixel.onTile ? &tiles(pixel.x, pixel.y) : nullptr;
}

Rgb FertilityPicture::mapPixel(long px, long py) const
{
    long columnInTile = 0;
    const TileLook* tile = tileOfColumn(px / scale, static_cast<int>(py / scale), columnInTile);
    if (tile == nullptr)
        return BACKGROUND_COLOUR;
    return tilePixel(*tile, columnInTile + px % scale, bandsOf(py % scale));
}

// Which of a tile's bands a pixel row within it crosses: the parts of a
// tile's drawing that depend on the row alone. Two rows of a tile row with
// the same bands have the same pixels.
FertilityPicture::RowBands FertilityPicture::bandsOf(long withinRow) const
{
    RowBands bands;
    // A river: a band across the middle, a quarter of the scale high.
    const long band = std::max(1, scale / 4);
    const long bandTop = scale / 2 - band / 2;
    bands.river = withinRow >= bandTop && withinRow < bandTop + band;
    // A special resource's square, at least 2 pixels a side so that it
    // reads from scale 4.
    const long side = std::max(2, scale * 3 / 8);
    const long squareTop = scale / 2 - side / 2;
    bands.resource = withinRow >= squareTop && withinRow < squareTop + side;
    // A start position's cross and the outline's frame, an eighth of the
    // scale thick.
    const long thickness = std::max(1, scale / 8);
    bands.startAcross = std::labs(withinRow - scale / 2) < thickness;
    bands.startDown = withinRow >= scale / 8 && withinRow < scale - scale / 8;
    const long frameMinScale = 6;
    bands.outlineFrame = scale >= frameMinScale && (withinRow < thickness || withinRow >= scale - thickness);
    // A city's white box, half the tile high from scale 4 on (the whole
    // height below), and its dark border.
    const long fillTop = scale / 4;
    const long border = std::max(1, scale / 8);
    bands.cityFill = withinRow >= fillTop && withinRow < scale - fillTop;
    bands.cityBorder = withinRow >= fillTop - border && withinRow < scale - fillTop + border;
    return bands;
}

// The bands that some tile drawn in columns first to last of tile row y
// has, the others being the same in every pixel row of it.
FertilityPicture::RowBands FertilityPicture::bandsDrawn(int y, long first, long last) const
{
    RowBands drawn;
    for (long column = first; column <= last; ++column) {
        long columnInTile = 0;
        const TileLook* tile = tileOfColumn(column, y, columnInTile);
        if (tile == nullptr)
            continue;
        drawn.river = drawn.river || tile->river;
        drawn.resource = drawn.resource || tile->resource;
        drawn.startAcross = drawn.startDown = drawn.startAcross || tile->start;
        drawn.outlineFrame = drawn.outlineFrame || tile->differs;
        drawn.cityFill = drawn.cityBorder = drawn.cityFill || tile->city;
    }
    return drawn;
}

// A border inside the tile that covers less than half of it: a frame from
// scale 6 on, where one fits so; the left and right sides at scales 2 to 5;
// the left pixel at scale 1.
bool FertilityPicture::onOutline(long withinTile, const RowBands& row) const
{
    const long tileWidth = 2L * scale;
    if (scale == 1)
        return withinTile == 0;
    const long thickness = std::max(1, scale / 8);
    const bool onSide = withinTile < thickness || withinTile >= tileWidth - thickness;
    return onSide || row.outlineFrame;
}

Rgb FertilityPicture::tilePixel(const TileLook& tile, long withinTile, const RowBands& row) const
{
    Rgb colour = tile.colour;
    if (tile.river && row.river)
        colour = RIVER_COLOUR;
    if (tile.resource && row.resource) {
        // The square lies in the tile's left quarter, clear of a city's box
        // from scale 8.
        const long side = std::max(2, scale * 3 / 8);
        const long left = std::max(0L, scale / 4 - side / 2);
        if (withinTile >= left && withinTile < left + side)
            colour = RESOURCE_MARK_COLOUR;
    }
    if (tile.start) {
        // A cross through the tile's middle.
        const long thickness = std::max(1, scale / 8);
        const long middleX = scale;
        const bool across = row.startAcross && std::labs(withinTile - middleX) < scale / 2;
        const bool down = std::labs(withinTile - middleX) < thickness && row.startDown;
        if (across || down)
            colour = START_MARK_COLOUR;
    }
    const bool outline = tile.differs && onOutline(withinTile, row);
    if (outline)
        colour = DIFFERENCE_OUTLINE_COLOUR;
    if (tile.city) {
        // The city's white middle stays visible even inside an outline.
        const Rgb city = cityPixel(withinTile, row, colour);
        if (!outline || city == CITY_FILL_COLOUR)
            colour = city;
    }
    return colour;
}

// A white box one scale wide in the tile's middle, with a dark border
// around it as far as the tile has room. At scale 2 the tile's four columns
// read border, white, white, border.
Rgb FertilityPicture::cityPixel(long withinTile, const RowBands& row, Rgb underneath) const
{
    const long fillLeft = scale / 2;
    const long fillRight = fillLeft + scale;
    const long border = std::max(1, scale / 8);
    if (row.cityFill && withinTile >= fillLeft && withinTile < fillRight)
        return CITY_FILL_COLOUR;
    if (row.cityBorder && withinTile >= fillLeft - border && withinTile < fillRight + border)
        return CITY_BORDER_COLOUR;
    return underneath;
}

// The label strip below the map and the label column beside it: white
// digits, and the grid's lines continued as ticks.
Rgb FertilityPicture::labelPixel(long px, long py) const
{
    for (const Label& label : labels) {
        const long unitX = (px - label.left) / labelUnit;
        const long unitY = (py - label.top) / labelUnit;
        if (px < label.left || py < label.top || unitY >= GLYPH_HEIGHT || unitX >= textWidth(label.text))
            continue;
        const long character = unitX / GLYPH_ADVANCE;
        const int column = static_cast<int>(unitX % GLYPH_ADVANCE);
        if (column < GLYPH_WIDTH && glyphBit(label.text[static_cast<std::size_t>(character)], column,
                                             static_cast<int>(unitY)))
            return LEGEND_TEXT_COLOUR;
        return BACKGROUND_COLOUR;
    }
    const long thickness = gridThickness();
    const bool tickBelow = py >= mapPixelHeight() && px < mapPixelWidth() &&
                           (px / scale) % (2L * options.gridStep) == 0 && px % scale < thickness;
    const bool tickBeside = px >= mapPixelWidth() && px < mapPixelWidth() + labelUnit && py < mapPixelHeight() &&
                            (py / scale) % options.gridStep == 0 && py % scale < thickness;
    return tickBelow || tickBeside ? GRID_COLOUR : BACKGROUND_COLOUR;
}

Rgb FertilityPicture::legendPixel(long px, long py) const
{
    const long unitX = px / legendUnit;
    const long unitY = py / legendUnit;
    if (unitX >= LEGEND_WIDTH || unitY >= LEGEND_HEIGHT)
        return BACKGROUND_COLOUR;
    return legend[static_cast<std::size_t>(unitY * LEGEND_WIDTH + unitX)];
}

// The grid's labels beside and below the map, or the legend strip.
Rgb FertilityPicture::outsideMapPixel(long px, long py) const
{
    const long labelsEnd = mapPixelHeight() + geometry.labelStripHeight;
    if (py < labelsEnd && options.gridStep > 0)
        return labelPixel(px, py);
    if (py < labelsEnd)
        return BACKGROUND_COLOUR;
    return legendPixel(px, py - labelsEnd);
}

namespace {

unsigned char* putPixel(unsigned char* rgb, Rgb colour)
{
    *rgb++ = colour.red;
    *rgb++ = colour.green;
    *rgb++ = colour.blue;
    return rgb;
}

// The same in the layout of a window's pixels: 3 bytes, or 4 with alpha 255.
unsigned char* putPixel(unsigned char* out, Rgb colour, PixelLayout layout)
{
    out = putPixel(out, colour);
    if (layout == PixelLayout::RGBA)
        *out++ = 255;
    return out;
}

} // namespace

void FertilityPicture::renderRow(long py, unsigned char* rgb) const
{
    const long pictureWidth = pixelWidth();
    const long mapEnd = py < mapPixelHeight() ? mapPixelWidth() : 0;
    for (long px = 0; px < pictureWidth; ++px) {
        Rgb colour;
        if (px < mapEnd)
            colour = onGridLine(px, py) ? GRID_COLOUR : mapPixel(px, py);
        else
            colour = outsideMapPixel(px, py);
        rgb = putPixel(rgb, colour);
    }
}

// Pixels from to to - 1 of map row py (all within the map), as mapPixel and
// onGridLine colour them, a half column at a time: its tile, and whether a
// grid line runs down it, are worked out once, and a tile without a river,
// mark, outline or city is one colour. row holds the row's bands, gridRow
// whether a grid line runs along it. Answers where the next pixel goes.
unsigned char* FertilityPicture::renderMapRun(long py, long from, long to, const RowBands& row, bool gridRow,
                                              PixelLayout layout, unsigned char* rgb) const
{
    const int y = static_cast<int>(py / scale);
    const long thickness = gridThickness();
    for (long px = from; px < to;) {
        const long column = px / scale;
        const long columnLeft = column * scale;
        const long runEnd = std::min(to, columnLeft + scale);
        long columnInTile = 0;
        const TileLook* tile = tileOfColumn(column, y, columnInTile);
        const long gridPixels = options.gridStep > 0 && column % (2L * options.gridStep) == 0 ? thickness : 0;
        const bool plain = tile == nullptr || !(tile->river || tile->resource || tile->start || tile->differs ||
                                                tile->city);
        const Rgb plainColour = tile == nullptr ? BACKGROUND_COLOUR : tile->colour;
        for (; px < runEnd; ++px) {
            const long withinColumn = px - columnLeft;
            if (gridRow || withinColumn < gridPixels)
                rgb = putPixel(rgb, GRID_COLOUR, layout);
            else if (plain)
                rgb = putPixel(rgb, plainColour, layout);
            else
                rgb = putPixel(rgb, tilePixel(*tile, columnInTile + withinColumn, row), layout);
        }
    }
    return rgb;
}

// A map row is drawn once for each kind of row in its tile row: a row with
// the bands and grid line of the row above it, in the same tile row, copies
// that row's map part.
void FertilityPicture::renderWindow(long left, long top, long windowWidth, long windowHeight, unsigned char* rgb,
                                    PixelLayout layout) const
{
    if (left < 0 || top < 0 || windowWidth < 0 || windowHeight < 0 || left > pixelWidth() - windowWidth ||
        top > pixelHeight() - windowHeight)
        throw std::runtime_error("The window " + std::to_string(windowWidth) + " x " + std::to_string(windowHeight) +
                                 " at " + std::to_string(left) + "," + std::to_string(top) +
                                 " is not inside the picture.");
    const long right = left + windowWidth;
    const std::size_t pixelBytes = layout == PixelLayout::RGBA ? 4 : 3;
    const std::size_t rowBytes = pixelBytes * static_cast<std::size_t>(windowWidth);
    RowBands above{};
    RowBands drawn{}; // the bands some tile of the tile row in the window has
    bool gridAbove = false;
    for (long py = top; py < top + windowHeight; ++py) {
        long px = left;
        if (py < mapPixelHeight() && px < mapPixelWidth()) {
            const long mapEnd = std::min(right, mapPixelWidth());
            if (py == top || py % scale == 0)
                drawn = bandsDrawn(static_cast<int>(py / scale), px / scale, (mapEnd - 1) / scale);
            const RowBands row = bandsOf(py % scale) & drawn;
            const bool gridRow = options.gridStep > 0 && (py / scale) % options.gridStep == 0 &&
                                 py % scale < gridThickness();
            if (py > top && py % scale != 0 && row == above && gridRow == gridAbove)
                rgb = std::copy(rgb - rowBytes, rgb - rowBytes + pixelBytes * static_cast<std::size_t>(mapEnd - left),
                                rgb);
            else
                rgb = renderMapRun(py, px, mapEnd, row, gridRow, layout, rgb);
            above = row;
            gridAbove = gridRow;
            px = mapEnd;
        }
        for (; px < right; ++px)
            rgb = putPixel(rgb, outsideMapPixel(px, py), layout);
    }
}

void FertilityPicture::renderLegendUnits(unsigned char* rgb, PixelLayout layout) const
{
    for (const Rgb& unit : legend)
        rgb = putPixel(rgb, unit, layout);
}

void FertilityPicture::draw(RgbRowSink& sink) const
{
    std::vector<unsigned char> row(static_cast<std::size_t>(pixelWidth()) * 3);
    const long pictureHeight = pixelHeight();
    for (long py = 0; py < pictureHeight; ++py) {
        renderRow(py, row.data());
        sink.takeRow(row.data());
    }
}
