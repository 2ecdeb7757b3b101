// Masks for civ2maps set: a copy of a map's picture (civ2maps show --png) on
// which a designer painted the tiles to choose in one colour.
#ifndef CIV2MAPS_FERTILITYMASK_H
#define CIV2MAPS_FERTILITYMASK_H

#include <cstddef>
#include <functional>
#include <string>

#include "TileSelection.h"
#include "civ2map.h"

// Calls choose(x, y), row by row, for every tile of map that the PNG picture
// maskFile marks: a tile is marked when more than half of its pixels are
// exactly colour.
//
// The picture must have the geometry of one that
// `civ2maps show --png --scale S` draws of map, for some S from MIN_SCALE to
// MAX_SCALE, with --grid or without: tile (x, y) covers columns x and x + 1
// of row y, each S pixels square (on a round map of even width the right
// half of the last tile of an odd row is column 0, where the picture draws
// it); the grid's labels lie below and to the right of the map, the legend
// strip below everything. Each pixel counts for the tile drawn there. Its
// size is taken in this order of preference:
//   1. exactly that picture's size, drawn with --grid or without;
//   2. the map part alone, width x S by height x S pixels;
//   3. the width of either picture, of the map part, or of the map part and
//      the grid's label column, with anything below the map partly or
//      wholly cropped (height x S pixels up to the picture's height).
// The third form is refused when more than one S fits it, which happens only
// on maps narrower than the legend. Pixels beside and below the map part are
// ignored.
//
// Throws std::runtime_error, before calling choose at all:
//   "Could not open mask: " + maskFile
//   "Could not read mask " + maskFile + " as a PNG picture: " + reason
//   "Mask " + maskFile + " is W x H pixels, not the size ..." listing the
//       accepted sizes at every scale, one line each, when no scale fits
//   "Mask " + maskFile + " is W x H pixels, which fits more than one --scale
//       ...", when the third form fits several scales.
//
// When statistics is given, it is filled in from the pixels of the map part
// (MaskStatistics, TileSelection.h), to tell a designer why a mask chose no
// tile.
void forEachMaskedTile(const std::string& maskFile, const Civ2Map& map, Rgb colour,
                       const std::function<void(int x, int y)>& choose, MaskStatistics* statistics = nullptr);
// The same for the PNG file held in bytes (length of them), named maskFile
// in messages: fails as forEachMaskedTile once the file is read. Memory
// stays a row of the picture and two counters a tile, whatever its header
// claims: its size is checked against the accepted ones (worked out from the
// map's size, not drawn) before any row is decoded, and an interlaced
// picture is read pass by pass.
void forEachMaskedTileIn(const unsigned char* bytes, std::size_t length, const std::string& maskFile,
                         const Civ2Map& map, Rgb colour, const std::function<void(int x, int y)>& choose,
                         MaskStatistics* statistics = nullptr);

#endif
