/*
 * Parses the WHERE options shared by commands that choose tiles, and holds their help texts.
 * parseSelection collects every repeat of each selector into a TileSelection. Number lists,
 * terrain names and the mask colour are checked here, and a malformed value throws a UsageError.
 * It names the option and the whole text given.
 */
#include "SelectionOptions.h"

#include <cstddef>
#include <string>

#include "TileNames.h"

namespace {

// Comma-separated non-negative numbers, exactly count of them; what is
// wrong is reported against the option and its whole text.
std::vector<int> parseNumberList(const std::string& option, const std::string& text, std::size_t count,
                                 const char* expected)
{
    // Built once, so every kind of error reports the option with its whole text.
    const std::string problem = "invalid value '" + text + "' for " + option + " (expected " + expected + ")";
    std::vector<int> numbers;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        const std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        // Empty parts, signs and anything beyond five digits are refused. For example, "3,,4" and
        // "-1,2" fail, and the digit limit keeps stoi within an int.
        if (part.empty() || part.find_first_not_of("0123456789") != std::string::npos || part.size() > 5)
            throw UsageError(problem);
        numbers.push_back(std::stoi(part));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    // The count is checked after splitting. For example, "3,4,5" for --tile gives three numbers
    // where two are needed, and fails.
    if (numbers.size() != count)
        throw UsageError(problem);
    return numbers;
}

// -1 marks a character that is no hex digit.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// RRGGBB, with or without a leading '#'.
Rgb parseColour(const std::string& text)
{
    // For example, "#FF00FF" and "FF00FF" both give digits FF00FF, so the channels are 255, 0,
    // 255.
    const std::string digits = !text.empty() && text[0] == '#' ? text.substr(1) : text;
    unsigned char channels[3] = {0, 0, 0};
    bool valid = digits.size() == 6;
    for (std::size_t i = 0; valid && i < 6; i += 2) {
        const int high = hexDigit(digits[i]);
        const int low = hexDigit(digits[i + 1]);
        valid = high >= 0 && low >= 0;
        // i steps by two, so i / 2 is the channel: 0 red, 1 green, 2 blue.
        channels[i / 2] = static_cast<unsigned char>(high * 16 + low);
    }
    if (!valid)
        throw UsageError("invalid value '" + text + "' for --mask-colour (expected RRGGBB, six hex digits)");
    return Rgb{channels[0], channels[1], channels[2]};
}

} // namespace

const char* const WHERE_HELP =
    "    WHERE chooses tiles, by any of:\n"
    "    --tile X,Y             the tile X,Y (game coordinates, X + Y even)\n"
    "    --area X0,Y0,X1,Y1     the tiles with X0 <= x <= X1 and Y0 <= y <= Y1; on a\n"
    "                           round map X0 > X1 wraps across the seam\n"
    "    --terrain T            the tiles of terrain T (desert, plains, grassland,\n"
    "                           forest, hills, mountains, tundra, glacier, swamp,\n"
    "                           jungle, ocean)\n"
    "    --mask M.png           the tiles painted over more than half their pixels\n"
    "                           in the mask colour on a copy of 'civ2maps show\n"
    "                           --png' of the map, at any --scale\n"
    "    --mask-colour RRGGBB   the mask colour (default FF00FF, magenta)\n"
    "    Several of one kind add up: --terrain plains --terrain grassland\n"
    "    chooses both. Different kinds narrow each other: --area with\n"
    "    --terrain grassland chooses the grassland inside the area; a tile must\n"
    "    be in any of the areas, of any of the terrains and under any of the\n"
    "    masks given. When WHERE chooses no tile, nothing is written.\n";

// ASCII letters are lowered first, so "Plains" and "plains" name the same terrain.
int parseTerrain(const std::string& option, const std::string& text)
{
    std::string lower;
    for (char c : text)
        lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    const int code = terrainCode(lower);
    if (code != NO_TERRAIN_NAMED)
        return code;
    throw UsageError("unknown terrain '" + text + "' for " + option + " (expected one of " + terrainNameList() + ")");
}

std::vector<OptionSpec> shapeOptions()
{
    return {
        {"--line", true, true,
         "    --line X1,Y1,X2,Y2     the tiles a straight line from X1,Y1 to X2,Y2\n"
         "                           crosses; on a round map the short way, across\n"
         "                           the seam when that is shorter\n"},
        {"--fill", true, true,
         "    --fill X,Y             the tiles of X,Y's terrain connected to it\n"
         "                           (through the eight neighbours, across the seam)\n"
         "    Lines add up with fills as one kind of selector.\n"},
    };
}

// Only the --tile row carries help. explained picks the full WHERE text or a one-line pointer to
// set, and the --mask-colour row also names --mask-color.
std::vector<OptionSpec> whereOptions(bool explained)
{
    return {
        {"--tile", true, true, explained ? WHERE_HELP : "    WHERE            as for set: --tile, --area, --terrain, --mask\n"},
        {"--area", true, true, ""},
        {"--terrain", true, true, ""},
        {"--mask", true, true, ""},
        {"--mask-colour", true, false, "", "--mask-color"},
    };
}

TileSelection parseSelection(const Arguments& args)
{
    TileSelection selection;
    for (const std::string& text : args.all("--tile")) {
        const std::vector<int> xy = parseNumberList("--tile", text, 2, "X,Y");
        selection.tiles.push_back(TileSpot{xy[0], xy[1]});
    }
    for (const std::string& text : args.all("--area")) {
        const std::vector<int> corners = parseNumberList("--area", text, 4, "X0,Y0,X1,Y1");
        // Y0 > Y1 is refused, but X0 > X1 is kept, since on a round map it wraps across the seam.
        if (corners[1] > corners[3])
            throw UsageError("area " + text + " has Y0 > Y1");
        selection.areas.push_back(TileArea{corners[0], corners[1], corners[2], corners[3]});
    }
    for (const std::string& text : args.all("--terrain"))
        selection.terrains.push_back(parseTerrain("--terrain", text));
    for (const std::string& text : args.all("--mask")) {
        // An empty --mask value is refused here rather than when the file is opened.
        if (text.empty())
            throw UsageError("option --mask needs a file name");
        selection.masks.push_back(text);
    }
    for (const std::string& text : args.all("--line")) {
        const std::vector<int> ends = parseNumberList("--line", text, 4, "X1,Y1,X2,Y2");
        selection.lines.push_back(TileLine{TileSpot{ends[0], ends[1]}, TileSpot{ends[2], ends[3]}});
    }
    for (const std::string& text : args.all("--fill")) {
        const std::vector<int> xy = parseNumberList("--fill", text, 2, "X,Y");
        selection.fills.push_back(TileSpot{xy[0], xy[1]});
    }
    // The colour is accepted only alongside --mask; without it the selection keeps its default
    // colour.
    if (args.given("--mask-colour")) {
        if (!args.given("--mask"))
            throw UsageError("option --mask-colour needs --mask");
        selection.maskColour = parseColour(args.value("--mask-colour"));
    }
    return selection;
}

