/*
 * Reads a picture's terrain by colour. A colour table maps 0xRRGGBB values to terrain codes or the
 * river entry, and is either built in or parsed from text lines. TerrainPictureAccumulator takes
 * the picture row by row, gives each pixel the meaning of its nearest table colour, and tallies
 * the meanings per tile through PictureLayout. It also keeps the meaning under each tile's centre
 * for tiles that get no samples. finish then gives each tile its commonest terrain and whether it
 * has a river. Pixels far from every entry are counted for the report.
 */
#include "MapPicture.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <stdexcept>

#include "PictureStyles.h"

namespace MapMaking {

namespace {

std::uint32_t packed(const Rgb& colour)
{
    return (static_cast<std::uint32_t>(colour.red) << 16) | (static_cast<std::uint32_t>(colour.green) << 8) |
           colour.blue;
}

int squaredDistance(std::uint32_t a, std::uint32_t b)
{
    int sum = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        // Shifts 0, 8 and 16 cover blue, green and red. 0xFF0000 against 0x000000 gives 255
        // squared, that is 65025, and the largest sum (3 times 65025) fits an int.
        const int difference = static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff);
        sum += difference * difference;
    }
    return sum;
}

void requireEntries(const ColourTable& table)
{
    // nearest reads table[0] without a check, so every table must have an entry.
    if (table.empty())
        throw std::runtime_error("Colour table is empty.");
}

} // namespace

ColourTable defaultColourTable()
{
    ColourTable table;
    for (int code = 0; code < Civ2TerrainRules::NUM_TERRAIN_TYPES; ++code)
        table.push_back({packed(terrainColour(code)), code});
    table.push_back({packed(RIVER_COLOUR), RIVER_ENTRY});
    return table;
}

ColourTable parseColourTable(const std::string& text, const std::function<int(const std::string&)>& terrainByName)
{
    ColourTable table;
    std::istringstream lines(text);
    std::string line;
    for (long number = 1; std::getline(lines, line); ++number) {
        std::istringstream words(line);
        std::string colour;
        std::string name;
        std::string extra;
        // Blank lines and lines whose first word starts with ';' are skipped, but their line
        // numbers still count.
        if (!(words >> colour) || colour[0] == ';')
            continue;
        const bool hexadecimal = colour.size() == 7 && colour[0] == '#' &&
                                 std::all_of(colour.begin() + 1, colour.end(), [](char c) {
                                     return std::isxdigit(static_cast<unsigned char>(c)) != 0;
                                 });
        // A line must be exactly a seven-character #RRGGBB word and a name: '#1f8040 grassland' is
        // accepted, while a third word or a short colour throws.
        if (!hexadecimal || !(words >> name) || (words >> extra))
            throw std::runtime_error("Colour table line " + std::to_string(number) +
                                     ": expected #RRGGBB and a terrain name.");
        const int code = name == "river" ? RIVER_ENTRY : terrainByName(name);
        if (code < 0 || code > RIVER_ENTRY)
            throw std::runtime_error("Colour table line " + std::to_string(number) + ": unknown terrain " + name + ".");
        // Duplicate colours are kept, and nearest takes the earlier entry.
        table.push_back({static_cast<std::uint32_t>(std::stoul(colour.substr(1), nullptr, 16)), code});
    }
    requireEntries(table);
    return table;
}

TerrainPictureAccumulator::TerrainPictureAccumulator(const MapShape& shape, long pictureWidth, long pictureHeight,
                                                     ColourTable table)
    : shape(shape), layout(shape, pictureWidth, pictureHeight), table(std::move(table))
{
    requireEntries(this->table);
    votes.assign(shape.tileCount(), {});
    // Every tile's centre meaning defaults to ocean.
    centreMeaning.assign(shape.tileCount(), OCEAN);
}

// The first entry nearest to rgb; counts a far colour. Pictures repeat a
// colour along a row, so the last answer is kept.
int TerrainPictureAccumulator::nearest(std::uint32_t rgb)
{
    if (rgb == lastRgb)
        return lastMeaning;
    int best = 0;
    int bestDistance = squaredDistance(rgb, table[0].rgb);
    for (std::size_t entry = 1; entry < table.size(); ++entry) {
        const int distance = squaredDistance(rgb, table[entry].rgb);
        // Strictly less, so on equal distance the earlier entry wins.
        if (distance < bestDistance) {
            best = static_cast<int>(entry);
            bestDistance = distance;
        }
    }
    lastRgb = rgb;
    lastMeaning = table[static_cast<std::size_t>(best)].meaning;
    if (bestDistance > FAR_COLOUR_SQUARED) {
        // Counted here once per run of the colour; addRow adds the rest.
        lastRgb = 0xffffffff;
        ++farPixels;
        auto known = std::find_if(farColours.begin(), farColours.end(),
                                  [rgb](const UnmatchedColour& colour) { return colour.rgb == rgb; });
        if (known != farColours.end())
            ++known->pixels;
        else if (farColours.size() < MAX_LISTED_COLOURS)
            farColours.push_back({rgb, 1});
    }
    return lastMeaning;
}

void TerrainPictureAccumulator::addRow(const std::uint8_t* rgb)
{
    // The check comes before rowsTaken is advanced, so an extra row throws and changes nothing.
    requireRowExpected(layout, rowsTaken);
    const long py = rowsTaken++;
    // The meanings of this row are kept per column, so the centre pass below can read them after
    // the samples are tallied.
    std::vector<std::uint8_t> meanings(static_cast<std::size_t>(layout.width()));
    layout.forEachSampleOnRow(py, [&](std::size_t tile, long px) {
        const std::uint8_t* pixel = rgb + 3 * px;
        const std::uint32_t colour = (static_cast<std::uint32_t>(pixel[0]) << 16) |
                                     (static_cast<std::uint32_t>(pixel[1]) << 8) | pixel[2];
        const int meaning = nearest(colour);
        meanings[static_cast<std::size_t>(px)] = static_cast<std::uint8_t>(meaning);
        ++votes[tile][static_cast<std::size_t>(meaning)];
    });
    layout.forEachCentreOnRow(py, [&](std::size_t tile, long px) { centreMeaning[tile] = meanings[static_cast<std::size_t>(px)]; });
}

TerrainGrid TerrainPictureAccumulator::finish() const
{
    requireAllRows(layout, rowsTaken);
    TerrainGrid grid = oceanGrid(shape);
    for (std::size_t tile = 0; tile < votes.size(); ++tile) {
        const auto& tally = votes[tile];
        const auto terrainEnd = tally.begin() + RIVER_ENTRY;
        // The river entry is left out and ties go to the lowest terrain code. If a tile got only
        // river votes, most points at a zero count, and the tile becomes grassland with a river.
        const auto most = std::max_element(tally.begin(), terrainEnd);
        const bool anyVote = std::any_of(tally.begin(), tally.end(), [](std::uint32_t count) { return count > 0; });
        int meaning = anyVote ? static_cast<int>(most - tally.begin()) : centreMeaning[tile];
        // With no samples, the centre's meaning decides, and a river centre also gives grassland
        // with a river.
        bool river = anyVote ? tally[RIVER_ENTRY] > 0 : meaning == RIVER_ENTRY;
        if (meaning == RIVER_ENTRY || (anyVote && *most == 0))
            meaning = GRASSLAND;
        grid.terrain[tile] = static_cast<std::uint8_t>(meaning);
        // Ocean tiles never keep a river, even when river votes were cast.
        grid.river[tile] = river && !isOceanCode(meaning);
    }
    return grid;
}

std::vector<UnmatchedColour> TerrainPictureAccumulator::unmatchedColours() const
{
    std::vector<UnmatchedColour> listed = farColours;
    // Stable, so colours with equal pixel counts keep the order they were first seen.
    std::stable_sort(listed.begin(), listed.end(),
                     [](const UnmatchedColour& a, const UnmatchedColour& b) { return a.pixels > b.pixels; });
    return listed;
}

} // namespace MapMaking
