// How a map's tiles lie on the pixels of its pictures, the seam included:
// the one place that drawing, reading a painted mask and the page's pointer
// work out which tile a pixel belongs to.
#ifndef CIV2DESIGNER_TILEPIXELS_H
#define CIV2DESIGNER_TILEPIXELS_H

#include "civ2map.h"

// A pixel of a picture's map part as the tile grid sees it.
struct PixelTile {
    bool onTile = false; // false: background, beyond the map or the flat map's empty half column
    int x = 0;           // the tile (game coordinates), when onTile
    int y = 0;
    long withinTile = 0; // pixels from the tile's left edge, 0 to 2 x scale - 1
    long withinRow = 0;  // pixels from the tile's top edge, 0 to scale - 1
};

// The tiles of a width x height map on the pixels of its picture at scale: tile (x, y), x + y
// even, covers columns x and x + 1 of row y, each scale pixels square, so
// column c of row y is the left half of tile (c, y) when c + y is even and
// the right half of tile (c - 1, y) otherwise. Column 0 of an odd row would
// be the right half of tile (-1, y): on a round map of even width that is
// the last tile of the row, which crosses the seam; on a flat map (or a
// round one of odd width, whose last tile of an odd row is whole) no tile.
class TilePixels {
public:
    // width and height at least 0, scale at least 1, as the caller checks.
    TilePixels(int width, int height, bool round, int scale)
        : width(width), height(height), scale(scale), seamCrossed(round && width % 2 == 0)
    {
    }
    // The grid of map at scale (at least 1).
    static TilePixels of(const Civ2Map& map, int scale);

    // The tile that pixel (px, py) of the map part belongs to, and where in
    // it; not on a tile for a pixel left of, above, right of or below the
    // map part, or on a flat map's empty half column. Never fails.
    PixelTile at(long px, long py) const;

    // The same grid at newScale (at least 1): a zoomed picture's.
    TilePixels rescaled(int newScale) const
    {
        TilePixels zoomed = *this;
        zoomed.scale = newScale;
        return zoomed;
    }

private:
    int width;
    int height;
    int scale;
    bool seamCrossed;
};

#endif
