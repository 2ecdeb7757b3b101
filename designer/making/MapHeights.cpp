/*
 * Builds a HeightField either from a greyscale picture or from seeded value noise, and picks a sea
 * level from it. PictureLayout maps picture samples and centres onto tiles. HeightAccumulator
 * takes the picture's rows one by one from the top through addRow and then averages them in
 * finish, which fails unless every row came. fractalHeights sums octaves of noise, sinks the edges
 * and stretches the result to 0 to MAX_HEIGHT. Both sea-level functions rank tiles by height and
 * mark the highest as land.
 */
#include "MapHeights.h"

#include <algorithm>
#include <stdexcept>

namespace MapMaking {

std::uint16_t luminance(std::uint16_t red, std::uint16_t green, std::uint16_t blue)
{
    // The weights per thousand sum to 1000, so grey keeps its value: 65535 on all three gives
    // (65535000 + 500) / 1000 = 65535.
    const std::uint32_t weighted = 299u * red + 587u * green + 114u * blue;
    return static_cast<std::uint16_t>((weighted + 500u) / 1000u);
}

namespace {

// The picture's sample whose area holds map position numerator /
// denominator of a side of pictureSide samples.
long sampleAt(long long numerator, long long denominator, long pictureSide)
{
    // The position is floored to a sample and clamped to the last one: 3/4 of 10 samples gives 7.
    return static_cast<long>(std::min<long long>(numerator * pictureSide / denominator, pictureSide - 1));
}

// The place in its row of the tile whose area holds game column column of
// a row of parity rowParity.
int placeUnderColumn(const MapShape& shape, int column, int rowParity)
{
    // A row of parity p has its tiles starting on columns where column + p is even, so any other
    // column belongs to the tile one column to its left.
    int x = (column + rowParity) % 2 == 0 ? column : column - 1;
    // Column 0 of an odd row lies under the seam tile on a round map (width 8 gives x = 7, place
    // 3) and under the first tile on a flat one.
    if (x < 0)
        x = shape.round ? shape.width - 1 : 1;
    return x / 2;
}

} // namespace

PictureLayout::PictureLayout(const MapShape& shape, long pictureWidth, long pictureHeight)
    : shape(shape), pictureWidth(pictureWidth), pictureHeight(pictureHeight)
{
    requireMakeableShape(shape);
    if (pictureWidth < 1 || pictureHeight < 1 || pictureWidth > MAX_SOURCE_SIDE || pictureHeight > MAX_SOURCE_SIDE)
        throw std::runtime_error("Picture size must be 1 to 1000000 pixels on each side.");
    // Picture column px lies on game column (2 px + 1) width / (2 pictureWidth),
    // which grows with px; game column c starts at the first px where that
    // reaches c: ceil(2 c pictureWidth / width) / 2, rounded down.
    firstSampleOfColumn.resize(static_cast<std::size_t>(shape.width) + 1);
    for (int column = 0; column <= shape.width; ++column) {
        // This is a ceiling division: width 8 with 100 samples gives column 3 as (600 + 7) / 8 =
        // 75, halved to 37, and sample 37 is the first whose centre reaches column 3.
        const long long doubled = (2LL * column * pictureWidth + shape.width - 1) / shape.width;
        firstSampleOfColumn[static_cast<std::size_t>(column)] = static_cast<long>(doubled / 2);
    }
    centreRowOfMapRow.resize(static_cast<std::size_t>(shape.height));
    for (int y = 0; y < shape.height; ++y)
        centreRowOfMapRow[static_cast<std::size_t>(y)] = sampleAt(2LL * y + 1, 2LL * shape.height, pictureHeight);
    for (int parity = 0; parity < 2; ++parity) {
        placeOfColumn[parity].resize(static_cast<std::size_t>(shape.width));
        for (int column = 0; column < shape.width; ++column)
            placeOfColumn[parity][static_cast<std::size_t>(column)] = placeUnderColumn(shape, column, parity);
        centreColumnOfTile[parity].resize(static_cast<std::size_t>(shape.tilesPerRow()));
        for (int place = 0; place < shape.tilesPerRow(); ++place) {
            // The seam's tile of an odd row is centred on the seam itself.
            int centre = 2 * place + parity + 1;
            if (centre == shape.width)
                centre = shape.round ? 0 : shape.width - 1;
            centreColumnOfTile[parity][static_cast<std::size_t>(place)] = sampleAt(centre, shape.width, pictureWidth);
        }
    }
}

int PictureLayout::rowUnderSampleRow(long py) const
{
    // The centre of sample row py is mapped to a map row: py 12 with height 4 over 100 samples
    // gives (25 * 4) / 200 = 0.
    return static_cast<int>((2LL * py + 1) * shape.height / (2LL * pictureHeight));
}

void requireRowExpected(const PictureLayout& layout, long rowsTaken)
{
    if (rowsTaken >= layout.height())
        throw std::runtime_error("Picture has more rows than its height.");
}

void requireAllRows(const PictureLayout& layout, long rowsTaken)
{
    if (rowsTaken < layout.height())
        throw std::runtime_error("Picture ended before its last row.");
}

HeightAccumulator::HeightAccumulator(const MapShape& shape, long pictureWidth, long pictureHeight, int bitsPerSample)
    : shape(shape), layout(shape, pictureWidth, pictureHeight), bitsPerSample(bitsPerSample)
{
    // finish scales by 257 or by 1, so only these two depths have a scale.
    if (bitsPerSample != 8 && bitsPerSample != 16)
        throw std::runtime_error("Heightmap samples must have 8 or 16 bits.");
    sums.assign(shape.tileCount(), 0);
    counts.assign(shape.tileCount(), 0);
    centreSamples.assign(shape.tileCount(), 0);
}

void HeightAccumulator::addRow(const std::uint16_t* samples)
{
    addRow(samples, nullptr);
}

void HeightAccumulator::addRow(const std::uint16_t* samples, const std::uint8_t* present)
{
    requireRowExpected(layout, rowsTaken);
    // Each call is taken as the next row down, so rows must come in picture order.
    const long py = rowsTaken++;
    // With no present mask every sample counts; a zero in the mask drops that sample from the
    // tile's mean and marks it missing as a centre.
    auto given = [present](long px) { return present == nullptr || present[px] != 0; };
    layout.forEachSampleOnRow(py, [&](std::size_t tile, long px) {
        if (!given(px))
            return;
        sums[tile] += samples[px];
        ++counts[tile];
    });
    layout.forEachCentreOnRow(py, [&](std::size_t tile, long px) {
        // A tile whose area catches no sample, as on a picture smaller than the map, falls back to
        // its centre sample.
        centreSamples[tile] = given(px) ? samples[px] : NO_DATA;
    });
}

HeightField HeightAccumulator::finish() const
{
    requireAllRows(layout, rowsTaken);
    HeightField heights(shape, 0);
    // 257 maps 8-bit 255 exactly onto 65535.
    const std::int64_t scale = bitsPerSample == 8 ? 257 : 1;
    for (std::size_t tile = 0; tile < heights.values.size(); ++tile) {
        // The mean is rounded to nearest: a sum of 5 over 2 samples gives 3. With no samples the
        // centre is used, which may be NO_DATA.
        const std::int64_t mean = counts[tile] > 0 ? (sums[tile] + counts[tile] / 2) / counts[tile] : centreSamples[tile];
        heights.values[tile] = mean == NO_DATA ? NO_DATA : static_cast<std::int32_t>(mean * scale);
    }
    return heights;
}

namespace {

// 0 to 256 for t of 0 to 256, easing in and out.
std::int64_t smoothStep(std::int64_t t)
{
    // This computes t squared times (768 - 2t) over 65536: t of 128 gives 128, and t of 256 gives
    // 256.
    return t * t * (768 - 2 * t) / 65536;
}

std::int64_t latticeValue(std::uint64_t seed, int octave, long long i, long long j)
{
    // Seed, octave and both cell indices all enter the key, so every lattice point of every octave
    // hashes independently; the low 16 bits give 0 to 65535.
    const std::uint64_t key = seed * 0x100000001b3ULL + static_cast<std::uint64_t>(octave) * 0x9e3779b97f4a7c15ULL +
                              (static_cast<std::uint64_t>(i) << 32) + static_cast<std::uint64_t>(j);
    return static_cast<std::int64_t>(mixBits(key) & 0xffff);
}

// One octave of value noise at half-game position (px, py), cellsAcross
// cells over the map's width; 0 to 65535.
std::int64_t octaveValue(const MapShape& shape, std::uint64_t seed, int octave, long long cellsAcross, long long px,
                         long long py)
{
    const long long span = 2LL * shape.width;
    // Positions are in 1/256 of a cell: width 80, 10 cells and px 40 give 640, which is cell 2 at
    // fraction 128.
    const long long u = px * cellsAcross * 256 / span;
    const long long v = py * cellsAcross * 256 / span;
    long long i0 = u >> 8;
    long long i1 = i0 + 1;
    // On a round map the last cell edge wraps to cell 0, so the noise meets itself across the
    // seam.
    if (shape.round) {
        i0 %= cellsAcross;
        i1 %= cellsAcross;
    }
    const long long j0 = v >> 8;
    const std::int64_t tu = smoothStep(u & 255);
    const std::int64_t tv = smoothStep(v & 255);
    const std::int64_t top = latticeValue(seed, octave, i0, j0) * (256 - tu) + latticeValue(seed, octave, i1, j0) * tu;
    const std::int64_t bottom =
        latticeValue(seed, octave, i0, j0 + 1) * (256 - tu) + latticeValue(seed, octave, i1, j0 + 1) * tu;
    // The eased weights of each pair sum to 256, so the 16-bit shift returns to 0 to 65535.
    return (top * (256 - tv) + bottom * tv) >> 16;
}

// How far (0 to 256) a tile lies inside the band of width margin along an edge.
std::int64_t edgeSink(long long distanceFromEdge, long long margin)
{
    // Margin 8 at distance 2 gives 6 * 256 / 8 = 192.
    return distanceFromEdge >= margin ? 0 : (margin - distanceFromEdge) * 256 / margin;
}

} // namespace

HeightField fractalHeights(const MapShape& shape, const FractalSettings& settings)
{
    requireMakeableShape(shape);
    static const int BASE_CELLS[3] = {10, 6, 4};
    static const int PERSISTENCE_PERCENT[3] = {62, 55, 48};
    // landForm picks the starting cell count and the decay of the octaves; out-of-range forms are
    // clamped.
    const int form = std::clamp(settings.landForm, 0, 2);
    std::vector<std::int64_t> raw(shape.tileCount(), 0);
    const long long poleMargin = std::max(2, shape.height / 10);
    const long long sideMargin = std::max(2, shape.width / 12);
    for (std::size_t index = 0; index < raw.size(); ++index) {
        const int x = shape.xOf(index);
        const int y = shape.rowOf(index);
        std::int64_t sum = 0;
        std::int64_t amplitude = 1024;
        long long cells = BASE_CELLS[form];
        // Each octave doubles its cells, up to 7 octaves, while the cells still fit the width in
        // game columns.
        for (int octave = 0; octave < 7 && cells <= shape.width; ++octave, cells *= 2) {
            // 2x + 2 and 2y + 1 are the tile's centre in half-game units, one column right of x
            // and half a row down.
            sum += octaveValue(shape, settings.seed, octave, cells, 2LL * x + 2, 2LL * y + 1) * amplitude;
            amplitude = amplitude * PERSISTENCE_PERCENT[form] / 100;
        }
        std::int64_t sink = edgeSink(std::min(y, shape.height - 1 - y), poleMargin);
        // Flat maps also sink toward their left and right sides, measured in tiles.
        if (!shape.round)
            sink = std::max(sink, edgeSink(std::min(x, shape.width - 1 - x) / 2, sideMargin / 2 + 1));
        // A full sink of 256 halves the height, which pushes poles and edges toward sea.
        raw[index] = sum - sum * sink / 512;
    }
    const auto [lowest, highest] = std::minmax_element(raw.begin(), raw.end());
    // With a range of at least 1, noise that is equal everywhere gives all zeros rather than a
    // division by zero.
    const std::int64_t range = std::max<std::int64_t>(1, *highest - *lowest);
    HeightField heights(shape, 0);
    for (std::size_t index = 0; index < raw.size(); ++index)
        heights.values[index] = static_cast<std::int32_t>((raw[index] - *lowest) * MAX_HEIGHT / range);
    return heights;
}

namespace {

std::vector<std::size_t> rankedByHeight(const HeightField& heights)
{
    return tilesRanked(
        heights.shape, [](std::size_t) { return true; },
        [&heights](std::size_t index) { return static_cast<std::int64_t>(heights.values[index]); });
}

} // namespace

std::int32_t seaLevelForLand(const HeightField& heights, long landTiles, std::vector<bool>& isLand)
{
    const long tiles = static_cast<long>(heights.values.size());
    landTiles = std::clamp(landTiles, 0L, tiles);
    const std::vector<std::size_t> ranked = rankedByHeight(heights);
    isLand.assign(heights.values.size(), false);
    // The top landTiles ranks become land, so tiles of equal height split by index.
    for (long rank = tiles - landTiles; rank < tiles; ++rank)
        isLand[ranked[static_cast<std::size_t>(rank)]] = true;
    // Sea level is the lowest land tile's height, so tiles of that height that rank below it stay
    // sea. With no land, it lies above every tile.
    return landTiles == 0 ? MAX_HEIGHT + 1 : heights.values[ranked[static_cast<std::size_t>(tiles - landTiles)]];
}

std::int32_t seaLevelForSurface(const HeightField& heights, const std::vector<std::int64_t>& rowWeights,
                                int landPercent, std::vector<bool>& isLand)
{
    const MapShape& shape = heights.shape;
    // One weight is needed per row.
    if (rowWeights.size() != static_cast<std::size_t>(shape.height))
        throw std::runtime_error("Row weights do not match the map size.");
    std::int64_t surface = 0;
    for (std::size_t index = 0; index < heights.values.size(); ++index)
        surface += rowWeights[static_cast<std::size_t>(shape.rowOf(index))];
    // The share is kept scaled by 100 rather than divided: a surface of 1000 at 30 percent makes
    // tiles join until their weight reaches 300.
    const std::int64_t wanted = surface * std::clamp(landPercent, 0, 100);
    const std::vector<std::size_t> ranked = rankedByHeight(heights);
    long landTiles = 0;
    // Tiles join from the highest while the land's weight is short of the share.
    for (std::int64_t land = 0; landTiles < static_cast<long>(ranked.size()) && land * 100 < wanted; ++landTiles) {
        const std::size_t tile = ranked[ranked.size() - 1 - static_cast<std::size_t>(landTiles)];
        land += rowWeights[static_cast<std::size_t>(shape.rowOf(tile))];
    }
    return seaLevelForLand(heights, landTiles, isLand);
}

} // namespace MapMaking
