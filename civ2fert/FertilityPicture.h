// The picture of one map drawn by civ2fert show --png: every tile in its
// place on the staggered grid, coloured by its stored fertility or by its
// terrain, cities marked, with a legend strip below that says what each
// colour means.
#ifndef CIV2FERT_FERTILITYPICTURE_H
#define CIV2FERT_FERTILITYPICTURE_H

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "FertilityColours.h"
#include "civ2map.h"
#include "civ2wholemap.h"

#include "RowSink.h"

// Pictures are refused beyond this many pixels on a side (the common PNG
// readers' default limit; viewers rarely cope with more).
const long MAX_PICTURE_SIDE = 1000000;

// What a tile's colour tells: its stored fertility (land and ocean scales),
// or its terrain with rivers drawn as a band across the tile.
enum class PictureStyle : int { FERTILITY, TERRAIN };

// Why tiles are outlined, which the legend names: they differ from another
// file (DIFFERS) or store a value that is not the game's rating (STALE).
enum class OutlineMeaning : int { DIFFERS, STALE };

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
    // Marks for the tiles with a special resource and for startPositions
    // (positions off the map are skipped), drawn from MARK_MIN_SCALE up.
    bool marks = false;
    std::vector<TilePosition> startPositions;
};

class FertilityPicture {
public:
    // The legend strip, in legend units; a unit is one or more pixels.
    static const int LEGEND_WIDTH = 200;
    static const int LEGEND_HEIGHT = 38;
    // Below this scale a tile has no room for a mark beside its colour.
    static const int MARK_MIN_SCALE = 4;

    // A tile (x, y) covers columns x and x + 1 of row y, each scale pixels
    // square. On a round map of even width the last tile of an odd row
    // crosses the seam: its right half is column 0. On a flat map that half
    // lies beyond the picture, and the first column of an odd row, which no
    // tile covers, is background. A city is a white box with a dark border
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

    // The map's width x scale pixels (plus the grid's label column), or the
    // legend's width if that is more.
    long pixelWidth() const;
    // The map's height x scale pixels, plus the grid's label strip, plus
    // the legend strip.
    long pixelHeight() const;
    long mapPixelHeight() const { return static_cast<long>(height) * scale; }

    // Fills rgb with 3 x pixelWidth() bytes of row py (0 <= py <
    // pixelHeight()).
    void renderRow(long py, unsigned char* rgb) const;
    // Hands every row from the top to sink, one row buffer in memory.
    // Whatever sink throws leaves.
    void draw(RgbRowSink& sink) const;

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

    long mapPixelWidth() const { return static_cast<long>(width) * scale; }
    long labelStripHeight() const;
    long labelColumnWidth() const;
    Rgb mapPixel(long px, long py) const;
    Rgb tilePixel(const TileLook& tile, long withinTile, long withinRow) const;
    bool onOutline(long withinTile, long withinRow) const;
    bool onGridLine(long px, long py) const;
    Rgb labelPixel(long px, long py) const;
    Rgb legendPixel(long px, long py) const;
    Rgb cityPixel(long withinTile, long withinRow, Rgb underneath) const;
    void placeLabels();
    void drawFertilityLegend(bool anyOutlined);
    void drawTerrainLegend(bool anyOutlined);
    const char* outlineName() const;

    int width;
    int height;
    int scale;
    bool wrapsAround;
    int legendUnit;
    int labelUnit;
    PictureOptions options;
    Civ2WholeMap::TileTable<TileLook> tiles; // bounded by the map's 16-bit area
    std::vector<Rgb> legend;       // LEGEND_WIDTH x LEGEND_HEIGHT units
    std::vector<Label> labels;     // the grid's coordinates
};

#endif
