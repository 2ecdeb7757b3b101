// Which tile a picture's pixel belongs to (TilePixels), the one answer that
// drawing, a painted mask and the page's pointer share: the staggered
// halves, the seam of a round map of even width, and the pixels no tile
// covers.
#include <gtest/gtest.h>

#include "TilePixels.h"

namespace {

TEST(TilePixels, FindsTheTileAndThePlaceInItOfEveryPixel)
{
    struct Case {
        const char* what;
        int width;
        bool round;
        long px;
        long py;
        bool onTile;
        int x;
        int y;
        long withinTile;
        long withinRow;
    };
    // A map 4 or 5 game columns wide and 2 rows high at scale 2: a tile is
    // 4 x 2 pixels, the map part 8 (or 10) x 4.
    const Case cases[] = {
        {"left half of 2,0", 4, true, 5, 1, true, 2, 0, 1, 1},
        {"right half of 0,0", 4, true, 2, 0, true, 0, 0, 2, 0},
        {"left half of 1,1", 4, true, 3, 3, true, 1, 1, 1, 1},
        {"the seam: column 0 of an odd row is 3,1's right half", 4, true, 1, 2, true, 3, 1, 3, 0},
        {"a flat map leaves that half column empty", 4, false, 1, 2, false, 0, 0, 0, 0},
        {"a round map of odd width too: 3,1 is whole", 5, true, 1, 2, false, 0, 0, 0, 0},
        {"the last column of an odd row on odd width", 5, true, 9, 2, true, 3, 1, 3, 0},
        {"right of the map part", 4, true, 8, 0, false, 0, 0, 0, 0},
        {"below the map part", 4, true, 0, 4, false, 0, 0, 0, 0},
        {"left of the picture", 4, true, -1, 0, false, 0, 0, 0, 0},
        {"above the picture", 4, true, 0, -1, false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PixelTile pixel = TilePixels(c.width, 2, c.round, 2).at(c.px, c.py);
        ASSERT_EQ(pixel.onTile, c.onTile);
        if (!c.onTile)
            continue;
        EXPECT_EQ(pixel.x, c.x);
        EXPECT_EQ(pixel.y, c.y);
        EXPECT_EQ(pixel.withinTile, c.withinTile);
        EXPECT_EQ(pixel.withinRow, c.withinRow);
    }
}

} // namespace
