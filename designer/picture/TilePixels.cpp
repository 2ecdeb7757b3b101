/*
 * Builds a map's pixel grid and finds, for a pixel, the tile it falls on: odd column-plus-row
 * cells are the right halves of the tile one column left, and column 0 of an odd row wraps to the
 * last tile only across a seam.
 */
#include "TilePixels.h"

#include <algorithm>

TilePixels TilePixels::of(const Civ2Map& map, int scale)
{
    return TilePixels(std::max(0, map.getWidth()), std::max(0, map.getHeight()), !map.isFlat(), scale);
}

PixelTile TilePixels::at(long px, long py) const
{
    PixelTile pixel;
    if (px < 0 || py < 0)
        return pixel;
    const long column = px / scale;
    const long row = py / scale;
    if (column >= width || row >= height)
        return pixel;
    long x = column;
    pixel.withinTile = px % scale;
    // At scale 4, pixel (5, 0) lies in column 1 of row 0; 1 + 0 is odd, so it is tile (0, 0) at
    // withinTile 1 + 4 = 5.
    if ((column + row) % 2 != 0) {
        x = column - 1;
        pixel.withinTile += scale;
    }
    if (x < 0) {
        if (!seamCrossed)
            return pixel;
        x = width - 1;
    }
    pixel.onTile = true;
    pixel.x = static_cast<int>(x);
    pixel.y = static_cast<int>(row);
    pixel.withinRow = py % scale;
    return pixel;
}
