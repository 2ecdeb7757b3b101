// The tiles an edit works on, chosen by tile, area, terrain, mask, line and
// fill: a plain description that the command line's options (civ2maps
// SelectionOptions) and the page's tools fill in, and what it chooses.
#ifndef CIV2MAPS_TILESELECTION_H
#define CIV2MAPS_TILESELECTION_H

#include <functional>
#include <string>
#include <vector>

#include "PictureStyles.h"
#include "UsageError.h"
#include "TileSpot.h"
#include "civ2map.h"


// The tiles with x from x0 to x1 (across the seam of a round map when
// x0 > x1) and y from y0 to y1.
struct TileArea {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
};

// The tiles a straight line from one tile to another crosses (tilesOnLine).
struct TileLine {
    TileSpot from;
    TileSpot to;
};

// The mask colour unless another is named: pure magenta, which civ2maps's
// pictures use only for outlines.
const Rgb DEFAULT_MASK_COLOUR{255, 0, 255};

// What chooses tiles. Selectors of one kind add up (any of the tiles, any of
// the areas, any of the terrains, any of the masks); kinds given together
// narrow each other: a tile is chosen when every kind given chooses it.
struct TileSelection {
    std::vector<TileSpot> tiles;
    std::vector<TileArea> areas;
    std::vector<int> terrains;       // terrain codes 0 to 10
    std::vector<std::string> masks;  // PNG files, see forEachMaskedTile
    Rgb maskColour = DEFAULT_MASK_COLOUR;
    std::vector<TileLine> lines;     // see tilesOnLine
    std::vector<TileSpot> fills;     // each the start of tilesFilledFrom

    bool empty() const
    {
        return tiles.empty() && areas.empty() && terrains.empty() && masks.empty() && lines.empty() && fills.empty();
    }
};

// What a mask reader tells of a mask that chose no tile, to say why.
struct MaskStatistics {
    long colourPixels = 0;     // pixels exactly the mask colour
    bool nearColourFound = false;
    Rgb nearestColour{0, 0, 0}; // the used colour nearest the mask colour, when within MASK_NEAR_COLOUR
};
// A colour whose every channel lies within this of the mask colour is
// "near" it: a slip of the brush or of a picture editor's colour picker.
const int MASK_NEAR_COLOUR = 32;

// Calls choose(x, y) for every tile of map that the PNG picture maskFile
// marks in colour, filling statistics when it is not null; civ2maps's is
// forEachMaskedTile (FertilityMask.h), passed in so that choosing tiles needs
// no PNG code where no mask can be read (the browser page).
using MaskReader = std::function<void(const std::string& maskFile, const Civ2Map& map, Rgb colour,
                                      const std::function<void(int x, int y)>& choose, MaskStatistics* statistics)>;

// The tiles of map that selection chooses, each once, row by row. A terrain
// matches by the low four bits of the tile's code, as ToT's flagged codes
// carry the terrain there. Throws UsageError naming a tile (a line's end and
// a fill's start included) that is off map or has x + y odd, or an area
// whose corners lie off map or that wraps (x0 > x1) on a flat map; throws what readMask throws for a mask, and std::runtime_error "masks
// cannot be read here" for a mask when readMask is empty. Reads the
// map only.
std::vector<TileSpot> chooseTiles(const Civ2Map& map, const TileSelection& selection,
                                  const MaskReader& readMask = MaskReader());

// Throws std::runtime_error "FILE: WHERE chose no tile of map N, so nothing
// would change; ..." when chosen is empty, saying why where civ2maps can see
// it: for each mask, how many of its pixels have the mask colour and, when
// none do, the colour nearest it that the mask uses (see MASK_NEAR_COLOUR).
// Reads the masks again only when chosen is empty.
void requireChosen(const std::vector<TileSpot>& chosen, const std::string& file, int mapIndex,
                   const Civ2Map& map, const TileSelection& selection, const MaskReader& readMask = MaskReader());

// Whether a tile (x, y) of map is among tiles, answered from a table of
// map's tiles that the returned function owns; for refreshFertility.
std::function<bool(int x, int y)> tilesChosenOn(const Civ2Map& map, const std::vector<TileSpot>& tiles);

// "X,Y", as messages and listings name a tile.
std::string tileName(int x, int y);

// "1 tile" or "N tiles".
std::string tileCount(long tiles);

// Throws as requireOnMap, then UsageError "tile X,Y is not on the grid:
// x + y must be even" when x + y is odd: the one refusal of a tile that names
// no tile of map, for every command and the page.
void requireTile(const Civ2Map& map, int x, int y);

// Throws UsageError "tile X,Y is off the map (x below W, y below H)" unless
// 0 <= x < W and 0 <= y < H, the map's width and height: the one refusal of
// a tile off the map, for every command. Whether x + y is even is left to
// the caller.
void requireOnMap(const Civ2Map& map, int x, int y);

#endif
