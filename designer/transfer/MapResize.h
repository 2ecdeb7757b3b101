// A map-only file made bigger or smaller: cropped or padded with ocean at an
// anchor, or its terrain resampled by majority to a new size. Start
// positions move with the map; those that fall off it are cleared. A saved
// game is never resized: its cities and units stand on its tiles.
#ifndef DESIGNER_MAPRESIZE_H
#define DESIGNER_MAPRESIZE_H

#include <string>

#include "MapTransfer.h"
#include "civ2sav.h"

namespace MapResize {

// Which part of the map stays put when it is cropped or padded: a corner, an
// edge's middle or the centre.
enum class Anchor : int { CENTER, NW, N, NE, W, E, SW, S, SE };

// The anchor named name ("center", "nw", "n", "ne", "w", "e", "sw", "s",
// "se"); false for any other name.
bool anchorNamed(const std::string& name, Anchor& anchor);
// The names anchorNamed takes, separated by "|".
std::string anchorNames();

// Gives the map of mapOnly the size size: a column of tiles or a row
// beyond the old map is ocean, the old map's tiles beyond the new size are
// dropped, the anchor's part of the old map stays in the same part of the
// new. A shift of an odd number of rows moves the map half a tile across
// as well (x + y stays even), toward the middle; a round map whose width
// stays wraps across the seam instead of losing a half column. Returns how
// many start positions were cleared. Throws "only a map-only file can be
// resized", "the width is even (two game columns a tile)" or the size
// limit of MapTransfer::rebuildMapOnly; nothing changed then.
int crop(Civ2SavedGame& mapOnly, const MapTransfer::MapSize& size, Anchor anchor);

// Gives the map of mapOnly the size size by resampling: each new tile
// covers a block of old tiles (whole tiles, at least one) and takes the
// whole record of the first of them holding the terrain most of them hold.
// Start positions scale with the map. Returns how many were cleared (only
// two that meet on one tile keep both). Fails as crop.
int scale(Civ2SavedGame& mapOnly, const MapTransfer::MapSize& size);

} // namespace MapResize

#endif
