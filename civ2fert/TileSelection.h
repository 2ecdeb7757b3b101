// The tiles civ2fert set works on, chosen by tile, area, terrain and mask.
#ifndef CIV2FERT_TILESELECTION_H
#define CIV2FERT_TILESELECTION_H

#include <functional>
#include <string>
#include <vector>

#include "FertilityColours.h"
#include "civ2map.h"

// One tile in game coordinates.
struct TileSpot {
    int x = 0;
    int y = 0;
};

// The tiles with x from x0 to x1 (across the seam of a round map when
// x0 > x1) and y from y0 to y1.
struct TileArea {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
};

// The mask colour unless another is named: pure magenta, which civ2fert's
// pictures use only for outlines.
const Rgb DEFAULT_MASK_COLOUR{255, 0, 255};

// What chooses tiles: a tile is chosen when any selector chooses it.
struct TileSelection {
    std::vector<TileSpot> tiles;
    std::vector<TileArea> areas;
    std::vector<int> terrains;       // terrain codes 0 to 10
    std::vector<std::string> masks;  // PNG files, see forEachMaskedTile
    Rgb maskColour = DEFAULT_MASK_COLOUR;

    bool empty() const { return tiles.empty() && areas.empty() && terrains.empty() && masks.empty(); }
};

// Calls choose(x, y) for every tile of map that the PNG picture maskFile
// marks in colour (civ2fert's is forEachMaskedTile, FertilityMask.h, kept
// out of this module so that choosing tiles needs no PNG code).
using MaskReader = std::function<void(const std::string& maskFile, const Civ2Map& map, Rgb colour,
                                      const std::function<void(int x, int y)>& choose)>;

// The tiles of map that selection chooses, each once, row by row. A terrain
// matches by the low four bits of the tile's code, as ToT's flagged codes
// carry the terrain there. Throws UsageError naming a tile that is off map or
// has x + y odd, or an area whose corners lie off map or that wraps (x0 > x1)
// on a flat map; throws what readMask throws for a mask, and
// std::runtime_error "masks cannot be read here" for a mask when readMask is
// empty. Reads the map only.
std::vector<TileSpot> chooseTiles(const Civ2Map& map, const TileSelection& selection,
                                  const MaskReader& readMask = MaskReader());

// "X,Y", as messages and listings name a tile.
std::string tileName(int x, int y);

// Throws UsageError "tile X,Y is off the map (x below W, y below H)" unless
// 0 <= x < W and 0 <= y < H, the map's width and height: the one refusal of
// a tile off the map, for every command. Whether x + y is even is left to
// the caller.
void requireOnMap(const Civ2Map& map, int x, int y);

#endif
