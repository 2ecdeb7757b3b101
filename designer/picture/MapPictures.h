// The picture of one map drawn by civ2maps show --png: every tile in its
// place on the staggered grid, coloured by its stored fertility or by its
// terrain, cities marked, with a legend strip below that says what each
// colour means.
#ifndef CIV2MAPS_FERTILITYPICTURE_H
#define CIV2MAPS_FERTILITYPICTURE_H

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "PictureStyles.h"
#include "TilePixels.h"
#include "civ2map.h"
#include "civ2wholemap.h"

#include "RowSink.h"

// --scale S: the pixels a picture's tile is high (and half as wide), which
// show draws and set's masks are read at.
const int MIN_SCALE = 1;
const int MAX_SCALE = 32;

// A grid line every 1 to MAX_GRID_STEP tiles: 255 is the widest a map is.
const int MAX_GRID_STEP = 255;

// Pictures are refused beyond this many pixels on a side (the common PNG
// readers' default limit; viewers rarely cope with more).
const long MAX_PICTURE_SIDE = 1000000;

// What a tile's colour tells: its stored fertility (land and ocean scales),
// or its terrain with rivers drawn as a band across the tile.
enum class PictureStyle : int { FERTILITY, TERRAIN };

// Why tiles are outlined, which the legend names: they differ from another
// file (DIFFERS) or store a value that is not the game's rating (STALE).
enum class OutlineMeaning : int { DIFFERS, STALE };

// How a window's pixels are laid out: 3 bytes (red, green, blue), or 4 with
// an alpha of 255 after them, as a browser's canvas takes them.
enum class PixelLayout : int { RGB, RGBA };

// A tile in game coordinates.
struct TilePosition {
    int x = 0;
    int y = 0;
};

// Everything that chooses how a picture looks, beyond the map itself.
struct PictureOptions {
    // Each tile is 2 x scale pixels wide and scale high, scale 1 or more.
    int scale = 4;
    PictureStyle style = PictureStyle::FERTILITY;
    OutlineMeaning outlineMeaning = OutlineMeaning::DIFFERS;
    // 0 for none; else a line before every gridStep-th tile across (every
    // 2 x gridStep game x) and every gridStep-th row, labelled with its game
    // coordinate below and to the right of the map.
    int gridStep = 0;
    // Marks for the tiles with a special resource (a cyan square, 2 pixels
    // a side at scale 4) and for startPositions (a red cross; positions off
    // the map are skipped), drawn from MARK_MIN_SCALE up and named in the
    // legend then.
    bool marks = false;
    std::vector<TilePosition> startPositions;
};

// Where a picture's parts lie, which depends only on the map's dimensions,
// the scale and whether a grid is drawn: worked out without drawing, from
// the map's size alone. The map part is at the top left; with a grid, the
// label column lies to its right and the label strip below it; the legend
// strip lies below everything.
struct PictureGeometry {
    long mapPixelWidth = 0;     // width x scale
    long mapPixelHeight = 0;    // height x scale
    long labelColumnWidth = 0;  // 0 without a grid
    long labelStripHeight = 0;  // 0 without a grid
    long pixelWidth = 0;        // the whole picture
    long pixelHeight = 0;
    int legendUnit = 1;         // pixels a legend unit
    int labelUnit = 1;          // pixels a unit of the grid's labels

    // The geometry of the picture of a width x height map (game columns and
    // rows, each at least 0) at scale (at least 1), with a grid or without.
    // Never fails.
    static PictureGeometry of(int width, int height, int scale, bool grid);
};

class FertilityPicture {
public:
    // The legend strip, in legend units; a unit is one or more pixels.
    static const int LEGEND_WIDTH = 200;
    static const int LEGEND_HEIGHT = 38;
    // Below this scale a tile has no room for a mark beside its colour.
    static const int MARK_MIN_SCALE = 4;

    // A tile (x, y) covers columns x and x + 1 of row y, each scale pixels
    // square (TilePixels). On a round map of even width the last tile of an
    // odd row crosses the seam: its right half is column 0. On a flat map
    // that half lies beyond the picture, and the first column of an odd row,
    // which no tile covers, is background. A city is a white box with a dark border
    // in the tile's middle. The tiles (x, y) for which outlined answers true
    // are outlined (none when it is empty): the differences from another
    // file, or the tiles whose stored value is not the game's rating. The
    // outline is a magenta border inside the tile that covers less than
    // half of it (at scale 1 the tile's left pixel; up to scale 5 its left
    // and right sides), so the tile's colour stays visible and a mask
    // painted in magenta does not choose outlined tiles by accident.
    // Whatever outlined throws leaves the constructor.
    FertilityPicture(const Civ2Map& map, const PictureOptions& options,
                     const std::function<bool(int, int)>& outlined = nullptr);

    // The same picture at newScale (1 or more), without reading the map
    // again: what a zoom draws. The tiles' looks and the legend do not
    // depend on the scale, except where marks show (MARK_MIN_SCALE and up);
    // throws std::runtime_error when they show at one of the two scales and
    // not at the other (the picture is made anew from the map then).
    FertilityPicture(const FertilityPicture& picture, int newScale);
    FertilityPicture(const FertilityPicture&) = default;

    // Whether marks show at atScale in this picture (it asked for them).
    bool marksShownAt(int atScale) const;
    // The pixels a tile is high.
    int pixelScale() const { return scale; }

    // The map's width x scale pixels (plus the grid's label column), or the
    // legend's width if that is more.
    long pixelWidth() const;
    // The map's height x scale pixels, plus the grid's label strip, plus
    // the legend strip.
    long pixelHeight() const;
    long mapPixelHeight() const { return geometry.mapPixelHeight; }

    // Fills rgb with 3 x pixelWidth() bytes of row py (0 <= py <
    // pixelHeight()).
    void renderRow(long py, unsigned char* rgb) const;
    // Hands every row from the top to sink, one row buffer in memory.
    // Whatever sink throws leaves.
    void draw(RgbRowSink& sink) const;

    // Fills rgb with windowWidth x windowHeight pixels laid out as layout
    // says, row by row: the pixels of the picture from (left, top) on, the
    // same as renderRow gives there, looking each tile up once per half
    // column and drawing a row once for each kind of row in its tile row,
    // so that a page can draw the part it shows within a frame. Throws
    // std::runtime_error when the window is not inside the picture (rgb
    // untouched then).
    void renderWindow(long left, long top, long windowWidth, long windowHeight, unsigned char* rgb,
                      PixelLayout layout = PixelLayout::RGB) const;

    // Fills rgb with the legend strip at one pixel a legend unit:
    // LEGEND_WIDTH x LEGEND_HEIGHT pixels laid out as layout says, row by
    // row; the strip below the picture shows each of them as a square of
    // layout().legendUnit pixels a side. Never fails.
    void renderLegendUnits(unsigned char* rgb, PixelLayout layout = PixelLayout::RGB) const;

    // Where the picture's parts lie.
    const PictureGeometry& layout() const { return geometry; }

private:
    struct TileLook {
        Rgb colour;
        bool city;
        bool river;
        bool differs;
        bool resource;
        bool start;
    };
    struct Label {
        long left;   // pixels
        long top;
        std::string text;
    };

    long mapPixelWidth() const { return geometry.mapPixelWidth; }
    // Which bands of a tile a pixel row crosses (see bandsOf).
    struct RowBands {
        bool river = false;
        bool resource = false;
        bool startAcross = false;
        bool startDown = false;
        bool outlineFrame = false;
        bool cityFill = false;
        bool cityBorder = false;

        bool operator==(const RowBands& other) const
        {
            return river == other.river && resource == other.resource && startAcross == other.startAcross &&
                   startDown == other.startDown && outlineFrame == other.outlineFrame &&
                   cityFill == other.cityFill && cityBorder == other.cityBorder;
        }
        // The bands both have.
        RowBands operator&(const RowBands& other) const
        {
            return {river && other.river,
                    resource && other.resource,
                    startAcross && other.startAcross,
                    startDown && other.startDown,
                    outlineFrame && other.outlineFrame,
                    cityFill && other.cityFill,
                    cityBorder && other.cityBorder};
        }
    };

    Rgb mapPixel(long px, long py) const;
    const TileLook* tileOfColumn(long column, int y, long& columnInTile) const;
    RowBands bandsOf(long withinRow) const;
    RowBands bandsDrawn(int y, long first, long last) const;
    long gridThickness() const;
    unsigned char* renderMapRun(long py, long from, long to, const RowBands& row, bool gridRow, PixelLayout layout,
                                unsigned char* rgb) const;
    Rgb outsideMapPixel(long px, long py) const;
    Rgb tilePixel(const TileLook& tile, long withinTile, const RowBands& row) const;
    bool onOutline(long withinTile, const RowBands& row) const;
    bool onGridLine(long px, long py) const;
    Rgb labelPixel(long px, long py) const;
    Rgb legendPixel(long px, long py) const;
    Rgb cityPixel(long withinTile, const RowBands& row, Rgb underneath) const;
    void placeLabels();
    void drawFertilityLegend(bool anyOutlined, bool marked);
    void drawTerrainLegend(bool anyOutlined, bool marked);
    const char* outlineName() const;

    int width;
    int height;
    int scale;
    TilePixels tilePixels;
    PictureOptions options;
    PictureGeometry geometry;
    int legendUnit;
    int labelUnit;
    Civ2WholeMap::TileTable<TileLook> tiles; // bounded by the map's 16-bit area
    std::vector<Rgb> legend;       // LEGEND_WIDTH x LEGEND_HEIGHT units
    std::vector<Label> labels;     // the grid's coordinates
};

#endif
