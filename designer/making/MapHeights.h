// Heights of a map being made, one per tile from 0 (lowest) to MAX_HEIGHT:
// taken from a heightmap streamed row by row, or drawn by a seeded fractal;
// and the sea level that leaves a chosen share of the tiles above it.
#ifndef DESIGNER_MAPHEIGHTS_H
#define DESIGNER_MAPHEIGHTS_H

#include <cstdint>

#include "MapGrid.h"

namespace MapMaking {

constexpr std::int32_t MAX_HEIGHT = 65535;
// Pictures are refused beyond this many samples on a side.
constexpr long MAX_SOURCE_SIDE = 1000000;

using HeightField = TileField<std::int32_t>;

// A tile's value where a picture with gaps (transparent pixels) holds none.
constexpr std::int32_t NO_DATA = -1;

// The grey of one RGB pixel, channels of 8 or 16 bits alike:
// (299 red + 587 green + 114 blue) / 1000, rounded. Never fails.
std::uint16_t luminance(std::uint16_t red, std::uint16_t green, std::uint16_t blue);

// Where a picture's samples fall on a map's tiles, in the layout that show
// draws: tile (x, y) covers game columns x and x + 1 of row y, and on a round
// map the seam's tile of an odd row also covers column 0, so the seam stays
// continuous. A sample belongs to the tile under its centre; each tile also
// has one sample under its own centre, for pictures smaller than the map.
// Memory follows the map's size alone: a header may claim a million pixels a
// side, and nothing here grows with that claim.
class PictureLayout {
public:
    // Throws std::runtime_error "Map size must be ..." (as
    // requireMakeableShape) or "Picture size must be 1 to 1000000 pixels on
    // each side."
    PictureLayout(const MapShape& shape, long pictureWidth, long pictureHeight);
    long width() const { return pictureWidth; }
    long height() const { return pictureHeight; }
    // Calls visit(tile, px) for every sample of picture row py, from left to
    // right, with the tile under the sample's centre.
    template <class Visit>
    void forEachSampleOnRow(long py, Visit visit) const;
    // Calls visit(tile, px) for every tile whose centre lies on picture row py.
    template <class Visit>
    void forEachCentreOnRow(long py, Visit visit) const;

private:
    // The map row under the centre of picture row py.
    int rowUnderSampleRow(long py) const;

    MapShape shape;
    long pictureWidth;
    long pictureHeight;
    // Per game column, and one past the last: the first picture column whose
    // centre lies on it; the picture columns of game column c run from
    // entry c up to entry c + 1.
    std::vector<long> firstSampleOfColumn;
    std::vector<int> placeOfColumn[2];       // per game column: the tile's place in an even, odd row
    std::vector<long> centreRowOfMapRow;     // the picture row under each map row's centre
    std::vector<long> centreColumnOfTile[2]; // per tile's place in an even, odd row
};

template <class Visit>
void PictureLayout::forEachSampleOnRow(long py, Visit visit) const
{
    const int row = rowUnderSampleRow(py);
    const std::size_t rowStart = static_cast<std::size_t>(row) * shape.tilesPerRow();
    const std::vector<int>& places = placeOfColumn[row % 2];
    for (int column = 0; column < shape.width; ++column) {
        const std::size_t tile = rowStart + static_cast<std::size_t>(places[static_cast<std::size_t>(column)]);
        const long end = firstSampleOfColumn[static_cast<std::size_t>(column) + 1];
        for (long px = firstSampleOfColumn[static_cast<std::size_t>(column)]; px < end; ++px)
            visit(tile, px);
    }
}

template <class Visit>
void PictureLayout::forEachCentreOnRow(long py, Visit visit) const
{
    for (int y = 0; y < shape.height; ++y) {
        if (centreRowOfMapRow[static_cast<std::size_t>(y)] != py)
            continue;
        const std::vector<long>& columns = centreColumnOfTile[y % 2];
        for (int place = 0; place < shape.tilesPerRow(); ++place)
            visit(static_cast<std::size_t>(y) * shape.tilesPerRow() + place, columns[static_cast<std::size_t>(place)]);
    }
}

// Area-averages a greyscale picture, handed over one row at a time from the
// top, into one height per tile (PictureLayout): the mean of the samples a
// tile holds, or the sample under its centre when it holds none. Memory
// follows the map's tiles, never the picture's size.
class HeightAccumulator {
public:
    // For a picture of pictureWidth x pictureHeight samples of bitsPerSample
    // bits (8 or 16). Throws as PictureLayout, or "Heightmap samples must
    // have 8 or 16 bits."
    HeightAccumulator(const MapShape& shape, long pictureWidth, long pictureHeight, int bitsPerSample);
    // Takes the next row: pictureWidth samples. Throws "Picture has more
    // rows than its height." once all rows were given, changing nothing.
    void addRow(const std::uint16_t* samples);
    // addRow for a picture with gaps: only the samples whose present entry
    // (pictureWidth of them) is non-zero count.
    void addRow(const std::uint16_t* samples, const std::uint8_t* present);
    // The tiles' heights scaled to 0 to MAX_HEIGHT; NO_DATA for a tile
    // whose samples (and the one under its centre) were all gaps. Throws
    // "Picture ended before its last row." when rows are missing.
    HeightField finish() const;

private:
    MapShape shape;
    PictureLayout layout;
    int bitsPerSample;
    long rowsTaken = 0;
    std::vector<std::int64_t> sums;
    std::vector<std::uint32_t> counts;
    std::vector<std::int32_t> centreSamples; // NO_DATA for a gap
};

// Throws "Picture has more rows than its height." when rowsTaken has
// reached layout's height, and "Picture ended before its last row." (with
// finished) when it has not.
void requireRowExpected(const PictureLayout& layout, long rowsTaken);
void requireAllRows(const PictureLayout& layout, long rowsTaken);

// The knobs of a random world, as the game's world setup names them.
struct FractalSettings {
    std::uint64_t seed = 1;
    int landForm = 1; // 0 archipelago, 1 varied, 2 continents
};

// Heights from seeded value noise over several octaves, wrapping across the
// seam of a round map and sinking towards a flat map's edges and the poles.
// Throws as requireMakeableShape.
HeightField fractalHeights(const MapShape& shape, const FractalSettings& settings);

// The sea level that leaves landTiles tiles above it: land is every tile
// ranked above the lowest tileCount - landTiles by (height, index), so the
// count is exact; returns the height of the lowest land tile (MAX_HEIGHT + 1
// when none). landTiles is clamped to 0 to the tile count. Also fills isLand.
std::int32_t seaLevelForLand(const HeightField& heights, long landTiles, std::vector<bool>& isLand);

// The sea level that leaves landPercent (clamped to 0 to 100) of the
// surface above it, each tile weighing its row's entry of rowWeights (one
// per row, each at least 1): land is the tiles ranked highest by (height,
// index), down to the first whose weight brings the land's to the share;
// returns the height of the lowest land tile (MAX_HEIGHT + 1 when none).
// Also fills isLand. Throws std::runtime_error "Row weights do not match
// the map size." when rowWeights has not one entry per row.
std::int32_t seaLevelForSurface(const HeightField& heights, const std::vector<std::int64_t>& rowWeights,
                                int landPercent, std::vector<bool>& isLand);

} // namespace MapMaking

#endif
