/*
 * Turns civ2fert set's command line into SetOptions and runs it. parseSetOptions checks the
 * operands and --value, and parseSelection gathers the repeatable selectors into a TileSelection,
 * each parsed by the helpers above it. Errors in the typed text end in a UsageError from these
 * parsers, before runSet loads anything. runSet loads the game, asks chooseTiles for the tiles,
 * and stores the value on each chosen tile whose fertility differs. On a dry run it only lists
 * those changes.
 */
#include "SetCommand.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "LoadGame.h"
#include "TileNames.h"
#include "WriteFile.h"
#include "civ2sav.h"

namespace {

// Comma-separated non-negative numbers, exactly count of them; what is
// wrong is reported against the option and its whole text.
std::vector<int> parseNumberList(const std::string& option, const std::string& text, std::size_t count,
                                 const char* expected)
{
    // The message is built up front so that every refusal, of one part or of the count, quotes the
    // whole text, e.g. "invalid value '3,x' for --tile (expected X,Y)".
    const std::string problem = "invalid value '" + text + "' for " + option + " (expected " + expected + ")";
    std::vector<int> numbers;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        // For the last part comma is npos, and substr takes the rest of the text; "3,,5" yields an
        // empty middle part, which is refused below.
        const std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        // No sign is accepted, so the numbers are never negative, and at most five digits keep
        // std::stoi within any int.
        if (part.empty() || part.find_first_not_of("0123456789") != std::string::npos || part.size() > 5)
            throw UsageError(problem);
        numbers.push_back(std::stoi(part));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    // The count is checked only after the whole split, so "1,2,3" for --tile is refused as a
    // whole, not trimmed.
    if (numbers.size() != count)
        throw UsageError(problem);
    return numbers;
}

int parseTerrain(const std::string& text)
{
    std::string lower;
    for (char c : text)
        lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    const int code = terrainCode(lower);
    if (code != NO_TERRAIN_NAMED)
        return code;
    throw UsageError("unknown terrain '" + text + "' for --terrain (expected one of " + terrainNameList() + ")");
}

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
    // A lone "#" leaves no digits, which fails the size check.
    const std::string digits = !text.empty() && text[0] == '#' ? text.substr(1) : text;
    unsigned char channels[3] = {0, 0, 0};
    bool valid = digits.size() == 6;
    // Steps over the three pairs: "#FF8000" gives 255, 128, 0. A bad digit stops the loop, and the
    // half-built channel is never returned because of the throw below.
    for (std::size_t i = 0; valid && i < 6; i += 2) {
        const int high = hexDigit(digits[i]);
        const int low = hexDigit(digits[i + 1]);
        valid = high >= 0 && low >= 0;
        channels[i / 2] = static_cast<unsigned char>(high * 16 + low);
    }
    if (!valid)
        throw UsageError("invalid value '" + text + "' for --mask-colour (expected RRGGBB, six hex digits)");
    return Rgb{channels[0], channels[1], channels[2]};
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
        // Only the rows are ordered here. X0 > X1 is left to chooseTiles, which reads it as
        // wrapping across the seam and refuses it on a flat map.
        if (corners[1] > corners[3])
            throw UsageError("area " + text + " has Y0 > Y1");
        selection.areas.push_back(TileArea{corners[0], corners[1], corners[2], corners[3]});
    }
    for (const std::string& text : args.all("--terrain"))
        selection.terrains.push_back(parseTerrain(text));
    for (const std::string& text : args.all("--mask")) {
        if (text.empty())
            throw UsageError("option --mask needs a file name");
        selection.masks.push_back(text);
    }
    // A colour alone chooses nothing, so it is refused unless a mask is given to read it from.
    if (args.given("--mask-colour")) {
        if (!args.given("--mask"))
            throw UsageError("option --mask-colour needs --mask");
        selection.maskColour = parseColour(args.value("--mask-colour"));
    }
    return selection;
}

void set(const Arguments& args, std::ostream& out)
{
    runSet(parseSetOptions(args), out);
}

} // namespace

const CommandSpec SET_COMMAND{
    "set",
    {"FILE OUT --value V [--map N] [--dry-run] WHERE..."},
    1,
    2,
    "set needs FILE and OUT",
    {
        {"--map", true, false, ""},
        {"--value", true, false, ""},
        {"--dry-run", false, false, ""},
        {"--tile", true, true, ""},
        {"--area", true, true, ""},
        {"--terrain", true, true, ""},
        {"--mask", true, true, ""},
        {"--mask-colour", true, false, "", "--mask-color"},
    },
    "",
    set,
};

SetOptions parseSetOptions(const Arguments& args)
{
    SetOptions options;
    options.dryRun = args.given("--dry-run");
    // A dry run writes nothing, so OUT may be left out; options.out then stays empty.
    if (!options.dryRun && args.operands.size() < 2)
        throw UsageError(SET_COMMAND.missingOperands);
    options.file = args.operands[0];
    if (args.operands.size() > 1) {
        options.out = args.operands[1];
        // The two files' kinds are compared only when OUT is given.
        requireSameKind(options.file, options.out);
    }
    options.mapIndex = mapNumberOf(args);
    if (!args.given("--value"))
        throw UsageError("set needs --value V");
    // The value is bounded here to 0 to Civ2Map::MAX_FERTILITY, and the narrowing cast in runSet
    // relies on that bound.
    options.value = parseNumber("--value", args.value("--value"), 0, Civ2Map::MAX_FERTILITY);
    options.selection = parseSelection(args);
    // Without a selector, set would touch no tile, so the command is refused rather than run as a
    // no-op.
    if (options.selection.empty())
        throw UsageError("set needs at least one of --tile, --area, --terrain, --mask");
    return options;
}

void runSet(const SetOptions& options, std::ostream& out)
{
    Civ2SavedGame game;
    loadGame(game, options.file);
    requireMap(game, options.file, options.mapIndex);
    Civ2Map& map = *game.getMap(options.mapIndex);
    const std::vector<TileSpot> tiles = chooseTiles(map, options.selection);

    // Only tiles whose value differs are counted: of 10 chosen tiles with 3 already at the value,
    // 10 are reported chosen and 7 changed.
    long changed = 0;
    for (const TileSpot& tile : tiles) {
        const int before = map.getFertility(tile.x, tile.y);
        if (before == options.value)
            continue;
        ++changed;
        if (options.dryRun)
            out << "Tile " << tileName(tile.x, tile.y) << ": " << before << " -> " << options.value << "\n";
        else
            map.setFertility(tile.x, tile.y, static_cast<unsigned char>(options.value));
    }

    // This line is printed before the write, so a failing write still leaves it on out.
    out << "Map " << options.mapIndex << ": " << tiles.size() << " tiles chosen\n";
    if (options.dryRun) {
        out << changed << " tiles would change; nothing written\n";
        return;
    }
    // Reached only without --dry-run, so the file is written even when no tile changed.
    writeGame(game, options.out);
    out << changed << " tiles changed; wrote " << options.out << "\n";
}
