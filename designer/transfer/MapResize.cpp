/*
 * Resizes the one map of a map-only file in two ways: crop shifts tiles by an anchor and adds or
 * drops edges, while scale shrinks or stretches the map by taking one old tile for each new one.
 * Both pass requireResizable, copy the old map's tile records into a block, move the start
 * positions with moveStarts, then rebuild the file at the new size through
 * MapTransfer::rebuildMapOnly. The rebuild copies whole tile records into the fresh map's block,
 * so every field of a tile moves with it.
 */
#include "MapResize.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "StartPositions.h"
#include "civ2wholemap.h"

namespace MapResize {

namespace {

using MapTransfer::MapSize;

struct AnchorName {
    const char* name;
    Anchor anchor;
    // across and down multiply half the change in size: 0 keeps that edge fixed, 1 splits the
    // change and 2 puts all of it on the near side.
    int across; // 0 west, 1 middle, 2 east
    int down;   // 0 north, 1 middle, 2 south
};

const std::array<AnchorName, 9> ANCHORS = {{
    {"center", Anchor::CENTER, 1, 1},
    {"nw", Anchor::NW, 0, 0},
    {"n", Anchor::N, 1, 0},
    {"ne", Anchor::NE, 2, 0},
    {"w", Anchor::W, 0, 1},
    {"e", Anchor::E, 2, 1},
    {"sw", Anchor::SW, 0, 2},
    {"s", Anchor::S, 1, 2},
    {"se", Anchor::SE, 2, 2},
}};

const AnchorName& anchorRow(Anchor anchor)
{
    for (const AnchorName& row : ANCHORS)
        if (row.anchor == anchor)
            return row;
    // An anchor not found in the table is treated as centre.
    return ANCHORS[0];
}

void requireResizable(Civ2SavedGame& game, const MapSize& size)
{
    if (!game.isMapOnly())
        throw std::runtime_error("only a map-only file can be resized");
    // Each tile spans two game columns, so only an even width is accepted.
    if (size.width % 2 != 0)
        throw std::runtime_error("the width is even (two game columns a tile)");
}

// Copies the record of tile (fromX, fromY) of from over (toX, toY) of the
// block of records held in to.
void copyRecord(const Civ2Map& from, const std::string& fromBlock, int fromX, int fromY, const Civ2Map& toMap,
                std::string& toBlock, int toX, int toY)
{
    // XYtoOffset gives the tile's index, and times CELL_SIZE its byte offset in the block.
    const std::size_t source = static_cast<std::size_t>(from.XYtoOffset(fromX, fromY)) * Civ2Map::CELL_SIZE;
    const std::size_t target = static_cast<std::size_t>(toMap.XYtoOffset(toX, toY)) * Civ2Map::CELL_SIZE;
    std::memcpy(&toBlock[target], &fromBlock[source], Civ2Map::CELL_SIZE);
}

// Where crop puts the old tile (x, y): shifted by (dx, dy), and across the
// seam when wrap holds the width.
struct Shift {
    int dx = 0;
    int dy = 0;
    int wrap = 0; // the width to wrap x within, 0 for none

    // The double modulo keeps x in 0 to wrap - 1 even when oldX + dx is negative: oldX 2, dx -4,
    // wrap 80 gives (-2 % 80 + 80) % 80 = 78.
    int x(int oldX) const { return wrap > 0 ? ((oldX + dx) % wrap + wrap) % wrap : oldX + dx; }
    int oldX(int newX) const { return wrap > 0 ? ((newX - dx) % wrap + wrap) % wrap : newX - dx; }
};

Shift shiftFor(const MapSize& from, const MapSize& to, Anchor anchor, bool round)
{
    const AnchorName& row = anchorRow(anchor);
    Shift shift;
    // From 80x50 to 60x40 anchored se: dx = -20 * 2 / 2 = -20 and dy = -10, an even sum. Anchored
    // centre: dx = -10 and dy = -5, an odd sum.
    shift.dx = (to.width - from.width) * row.across / 2;
    shift.dy = (to.height - from.height) * row.down / 2;
    // An odd dx + dy would move tiles off the x + y even grid; the centre example above becomes dx
    // = -9.
    if ((shift.dx + shift.dy) % 2 != 0)
        shift.dx += row.across == 2 ? -1 : 1;
    // With an equal width, dx is 0 unless dy is odd, when the nudge makes it 1 or -1; wrapping
    // carries that column across the seam instead of dropping it.
    if (round && to.width == from.width)
        shift.wrap = to.width;
    return shift;
}

// Moves every start of shape by place(x, y), clearing those it puts off
// the map; returns how many were cleared.
template <class Place>
int moveStarts(MapTransfer::MapOnlyShape& shape, Place place)
{
    Civ2SavedGame::StartPositions& starts = shape.starts;
    for (int slot = 0; slot < StartPositions::SLOTS; ++slot) {
        if (!StartPositions::isSet(starts, slot))
            continue;
        int x = starts.x[slot];
        int y = starts.y[slot];
        place(x, y);
        // A position that no map holds is kept off every map.
        if (x < 0 || y < 0) {
            // The new width and height lie just outside the map, so clearOffMap clears and counts
            // such a start.
            x = shape.size.width;
            y = shape.size.height;
        }
        starts.x[slot] = static_cast<unsigned short>(std::min(x, 0xFFFE));
        starts.y[slot] = static_cast<unsigned short>(std::min(y, 0xFFFE));
    }
    return StartPositions::clearOffMap(starts, shape.size.width, shape.size.height);
}

// The old tiles a new tile of scale covers: columns of tiles and rows.
struct Block {
    int firstColumn, endColumn, firstRow, endRow;
};

Block blockFor(int column, int row, const MapSize& from, const MapSize& to)
{
    // Columns are tiles across, half the game width. Shrinking 80 to 40 wide: new column 3 covers
    // old columns 6 to 7. Growing 80 to 160: new column 3 covers old column 1 alone, by the max.
    const long fromColumns = from.width / 2;
    const long toColumns = to.width / 2;
    Block block;
    block.firstColumn = static_cast<int>(column * fromColumns / toColumns);
    block.endColumn = std::max(block.firstColumn + 1, static_cast<int>((column + 1) * fromColumns / toColumns));
    block.firstRow = static_cast<int>(static_cast<long>(row) * from.height / to.height);
    block.endRow = std::max(block.firstRow + 1, static_cast<int>(static_cast<long>(row + 1) * from.height / to.height));
    return block;
}

// The terrain codes a tile's six low bits hold.
constexpr int TERRAIN_CODES = 64;

int terrainCode(const Civ2Map& map, int x, int y)
{
    return static_cast<int>(map.getTerrainType(x, y)) & (TERRAIN_CODES - 1);
}

// The old tile that scale takes for a new tile: the first of block holding
// the terrain most of block holds; tileX -1 when block holds no tile.
void majorityTile(const Civ2Map& map, const Block& block, int& tileX, int& tileY)
{
    std::array<int, TERRAIN_CODES> counts{};
    for (int y = block.firstRow; y < block.endRow; ++y)
        for (int column = block.firstColumn; column < block.endColumn; ++column) {
            // column * 2 plus the row's parity gives the game x of that column's tile in row y.
            const int x = column * 2 + y % 2;
            if (Civ2WholeMap::holdsTile(map.getWidth(), map.getHeight(), x, y))
                ++counts[terrainCode(map, x, y)];
        }
    // A terrain takes the lead only with a strictly greater count, so a tie goes to the lowest
    // code.
    int leading = 0;
    for (int terrain = 0; terrain < TERRAIN_CODES; ++terrain)
        if (counts[terrain] > counts[leading])
            leading = terrain;
    // Scans the block row by row again and takes the first held tile of the leading terrain.
    for (int y = block.firstRow; y < block.endRow; ++y)
        for (int column = block.firstColumn; column < block.endColumn; ++column) {
            const int x = column * 2 + y % 2;
            if (Civ2WholeMap::holdsTile(map.getWidth(), map.getHeight(), x, y) &&
                terrainCode(map, x, y) == leading) {
                tileX = x;
                tileY = y;
                return;
            }
        }
    // Reached only when the block held no tile of the old map; every count is then 0.
    tileX = -1;
}

} // namespace

bool anchorNamed(const std::string& name, Anchor& anchor)
{
    for (const AnchorName& row : ANCHORS)
        if (name == row.name) {
            anchor = row.anchor;
            return true;
        }
    return false;
}

std::string anchorNames()
{
    std::string names;
    for (const AnchorName& row : ANCHORS)
        names += (names.empty() ? "" : "|") + std::string(row.name);
    return names;
}

int crop(Civ2SavedGame& mapOnly, const MapSize& size, Anchor anchor)
{
    requireResizable(mapOnly, size);
    const Civ2Map& old = *mapOnly.getMap(0);
    // The old records are copied out before the file is rebuilt, and the fill below reads old
    // tiles from this copy.
    const std::string oldBlock = MapTransfer::terrainBlock(old);
    MapTransfer::MapOnlyShape shape = MapTransfer::shapeOf(mapOnly);
    // The shift is worked out from the old size, before shape.size is set to the new one.
    const Shift shift = shiftFor(shape.size, size, anchor, !old.isFlat());
    shape.size = size;
    // shape.size is already the new size here, so moveStarts clears the starts that fall off the
    // new map.
    const int cleared = moveStarts(shape, [&](int& x, int& y) {
        x = shift.x(x);
        y += shift.dy;
    });
    MapTransfer::rebuildMapOnly(
        mapOnly, shape,
        [&](Civ2Map& fresh) {
            std::string block = MapTransfer::terrainBlock(fresh);
            Civ2WholeMap::forEachTile(fresh, [&](int x, int y) {
                // Each new tile looks back to the old tile it comes from, the reverse of shift.x.
                const int oldX = shift.oldX(x);
                const int oldY = y - shift.dy;
                // A new tile with no old tile behind it keeps the record rebuildMapOnly made for
                // it.
                if (Civ2WholeMap::holdsTile(old.getWidth(), old.getHeight(), oldX, oldY))
                    copyRecord(old, oldBlock, oldX, oldY, fresh, block, x, y);
            });
            MapTransfer::setTerrainBlock(fresh, block);
        },
        true);
    return cleared;
}

int scale(Civ2SavedGame& mapOnly, const MapSize& size)
{
    requireResizable(mapOnly, size);
    const Civ2Map& old = *mapOnly.getMap(0);
    const std::string oldBlock = MapTransfer::terrainBlock(old);
    MapTransfer::MapOnlyShape shape = MapTransfer::shapeOf(mapOnly);
    const MapSize from = shape.size;
    // A width below 2 gives 0 old columns, and the column and row arithmetic below would divide by
    // zero.
    if (from.width < 2 || from.height < 1)
        throw std::runtime_error("the map holds no tile to scale");
    shape.size = size;
    const int cleared = moveStarts(shape, [&](int& x, int& y) {
        // From 80x50 to 40x25, a start at (11, 7): column 5 * 20 / 40 = 2, y = 7 * 25 / 50 = 3, x
        // = 2 * 2 + 1 = 5.
        const long column = static_cast<long>(x / 2) * (size.width / 2) / (from.width / 2);
        y = static_cast<int>(static_cast<long>(y) * size.height / from.height);
        x = static_cast<int>(column * 2 + y % 2);
    });
    MapTransfer::rebuildMapOnly(
        mapOnly, shape,
        [&](Civ2Map& fresh) {
            std::string block = MapTransfer::terrainBlock(fresh);
            Civ2WholeMap::forEachTile(fresh, [&](int x, int y) {
                int oldX = -1;
                int oldY = -1;
                // x / 2 is the new tile's column, which blockFor maps to the old tiles it covers.
                majorityTile(old, blockFor(x / 2, y, from, size), oldX, oldY);
                // oldX stays -1 when the block held no old tile, and the fresh record is left as
                // it is.
                if (oldX >= 0)
                    copyRecord(old, oldBlock, oldX, oldY, fresh, block, x, y);
            });
            MapTransfer::setTerrainBlock(fresh, block);
        },
        true);
    return cleared;
}

} // namespace MapResize
