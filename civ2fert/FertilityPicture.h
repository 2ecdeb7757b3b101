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

// Pictures are refused beyond this many pixels on a side (the common PNG
// readers' default limit; viewers rarely cope with more), and beyond
// MAX_ENCODED_PIXELS pixels in all.
const long MAX_PICTURE_SIDE = 1000000;

// What a tile's colour tells: its stored fertility (land and ocean scales),
// or its terrain with rivers drawn as a band across the tile.
enum class PictureStyle : int { FERTILITY, TERRAIN };

class FertilityPicture {
public:
    // The legend strip, in legend units; a unit is one or more pixels.
    static const int LEGEND_WIDTH = 200;
    static const int LEGEND_HEIGHT = 38;

    // A tile (x, y) covers columns x and x + 1 of row y, each scale pixels
    // square; the right half of the last tile of an odd row lies beyond the
    // picture, and the first column of an odd row, which no tile covers, is
    // background. A city is a white box with a dark border in the tile's
    // middle. The tiles (x, y) for which outlined answers true are outlined
    // (none when it is empty): the differences from another file, or the
    // tiles whose stored value is not the game's rating. Whatever outlined
    // throws leaves the constructor.
    FertilityPicture(const Civ2Map& map, int scale, const std::function<bool(int, int)>& outlined,
                     PictureStyle style = PictureStyle::FERTILITY);

    // The map's width x scale pixels, or the legend's width if that is more.
    long pixelWidth() const;
    // The map's height x scale pixels plus the legend strip.
    long pixelHeight() const;
    long mapPixelHeight() const { return static_cast<long>(height) * scale; }

    Rgb pixel(long px, long py) const;
    // Fills rgb with 3 x pixelWidth() bytes of row py.
    void renderRow(long py, unsigned char* rgb) const;

private:
    struct TileLook {
        Rgb colour;
        bool city;
        bool river;
        bool differs;
    };

    std::size_t tileIndex(int x, int y) const;
    Rgb mapPixel(long px, long py) const;
    Rgb legendPixel(long px, long py) const;
    Rgb cityPixel(long withinTile, long withinRow, Rgb underneath) const;
    void drawFertilityLegend();
    void drawTerrainLegend();

    int width;
    int height;
    int scale;
    int tilesPerRow;
    int legendUnit;
    std::vector<TileLook> tiles;   // row by row, tilesPerRow entries per row
    std::vector<Rgb> legend;       // LEGEND_WIDTH x LEGEND_HEIGHT units
};

// Writes the picture as an 8-bit RGB PNG file, the same bytes on every
// platform. The whole picture is drawn in memory first. Throws
// std::runtime_error when the picture is too large, memory runs out or the
// file cannot be written completely (a Civ2Failure, civ2failure.h, of kind
// CANNOT_OPEN or CANNOT_WRITE carrying the system's error codes); a file
// already opened may be left partly written (callers write to a temporary
// file).
void writePng(const std::string& fileName, const FertilityPicture& picture);

#endif
