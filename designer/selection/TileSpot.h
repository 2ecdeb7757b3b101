// One tile of a map in game coordinates (x + y even, x counting two columns
// a tile): what the choosers give and the edits take.
#ifndef CIV2DESIGNER_TILESPOT_H
#define CIV2DESIGNER_TILESPOT_H

struct TileSpot {
    int x = 0;
    int y = 0;
};

#endif
