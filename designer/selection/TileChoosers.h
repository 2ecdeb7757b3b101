// Tiles chosen by shape: the tiles a straight line crosses, and the tiles of
// one terrain connected to a tile. Both read the map only and give each tile
// once.
#ifndef CIV2DESIGNER_TILECHOOSERS_H
#define CIV2DESIGNER_TILECHOOSERS_H

#include <vector>

#include "TileSpot.h"
#include "civ2map.h"

// The tiles of map that the straight line from the centre of from to the
// centre of to crosses, from first and to last, each next to the one before
// (sharing an edge, or a corner where the line passes exactly through it).
// Tiles are the diamonds of the game's picture: tile (x, y) covers the points
// (px, py) with |px - x| + |py - y| <= 1. On a round map of even width the
// line takes the short way, across the seam when that is shorter. Throws
// "Invalid x,y coordinates, x+y must be even." or "Invalid x,y coordinates:
// out of bounds." (XYtoOffset) unless both ends are tiles of the map's grid
// (0 <= x < width, 0 <= y < height, x + y even).
std::vector<TileSpot> tilesOnLine(const Civ2Map& map, TileSpot from, TileSpot to);

// The tiles of map connected to start through tiles of start's terrain (the
// low four bits of the terrain code, as ToT flags some codes above them),
// among the eight neighbours and across the seam of a round map; start
// included. Row by row from the top. Fails as tilesOnLine for a start off
// the grid. Memory: one table of the map's tiles and the tiles found.
std::vector<TileSpot> tilesFilledFrom(const Civ2Map& map, TileSpot start);

#endif
