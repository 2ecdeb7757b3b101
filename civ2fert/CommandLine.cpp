/*
 * Turns the arguments that follow the program name into an Options value, throwing UsageError for
 * anything it cannot run. parseCommandLine answers --help, -h and --version first, then takes the
 * command from the first argument. splitArguments sorts the remaining arguments into a RawOptions,
 * keeping one slot per option that findOption allows for that command. set is then finished by
 * parseSetOptions; the other commands are checked against operandRule, and options that only make
 * sense with --png are checked against it. Checks that need the file itself, such as whether a map
 * or a tile exists, are left until the file has been read.
 */
#include "CommandLine.h"

#include <climits>
#include <iterator>
#include <cstdlib>

#include "civ2sav.h"

// Ends in a newline because main prints it straight after an error line and before its "Try
// 'civ2fert --help'" hint.
const char* const USAGE_TEXT =
    "Usage: civ2fert show FILE [--map N] [--png OUT.png] [--style STYLE] [--scale S]\n"
    "                     [--against OTHER | --stale] [--grid N] [--marks]\n"
    "       civ2fert refresh FILE OUT [--map N] [--model game|simple]\n"
    "       civ2fert set FILE OUT --value V [--map N] [--dry-run] WHERE...\n"
    "       civ2fert tile FILE X Y [--map N]\n"
    "       civ2fert analyze FILE [--map N]\n"
    "       civ2fert --help | --version\n";

// Printed after USAGE_TEXT for --help. Its analyze paragraph repeats ANALYZE_COMMAND's description
// word for word, so a change to one has to be made in the other.
const char* const HELP_TEXT =
    "civ2fert shows, refreshes and sets the fertility values of a Civ2 map: the\n"
    "value from 0 to 15 that each tile stores and that computer players use to\n"
    "choose city sites (they settle only on tiles above 7). It also draws a\n"
    "map's terrain, shows what one tile holds, and checks a map's land and\n"
    "water.\n"
    "\n"
    "FILE is a saved game or scenario of CIC (version 39), FW (40), MGE 1.3 (44),\n"
    "ToT 1.0 (49) or ToT 1.1 (50, and 51 as the patched ToT 1.1 writes it), or\n"
    "a map-only file (name ending in .mp).\n"
    "\n"
    "civ2fert show FILE [--map N] [--png OUT.png] [--style STYLE] [--scale S]\n"
    "              [--against OTHER | --stale] [--grid N] [--marks]\n"
    "    Prints the edition, size and shape of map N (default 0), how many of\n"
    "    its tiles hold each fertility value, and how many store a value that\n"
    "    differs from the game's own rating (stale after edits; refresh them).\n"
    "    --png OUT.png    also draw the map, cities as white boxes with a dark\n"
    "                     border, with a legend below\n"
    "    --style STYLE    fertility (default): one colour per fertility value,\n"
    "                     ocean in blues; terrain: each terrain in its own\n"
    "                     colour, rivers as blue bands (needs --png)\n"
    "    --scale S        draw each tile 2S pixels wide and S high, S from 1 to\n"
    "                     32 (default 4; needs --png)\n"
    "    --against OTHER  count the tiles whose fertility differs from map N of\n"
    "                     OTHER, and outline them in magenta in the picture\n"
    "    --stale          outline instead the tiles whose fertility differs\n"
    "                     from the game's rating (needs --png; not with\n"
    "                     --against)\n"
    "    --grid N         draw a line every N tiles across and every N rows,\n"
    "                     labelled with game coordinates below and right of\n"
    "                     the map, N from 1 to 255 (needs --png)\n"
    "    --marks          mark special resources (cyan squares) and a map-only\n"
    "                     file's start positions (red crosses), from --scale 4\n"
    "                     up (needs --png)\n"
    "\n"
    "civ2fert refresh FILE OUT [--map N] [--model game|simple]\n"
    "    Recomputes the fertility of every tile of map N (default: every map),\n"
    "    lowers it near cities, and writes the result to OUT, which may be FILE\n"
    "    itself. OUT is replaced only once it is completely written; nothing\n"
    "    but fertility values changes.\n"
    "    --model game     (default) the game's own rule, what the game itself\n"
    "                     stores: grassland and plains rated 8 to 15 from the\n"
    "                     tiles around them (special resources and rivers\n"
    "                     included), every other terrain 0; 8 less near a city\n"
    "    --model simple   the library's simple model (calcFertility, then\n"
    "                     adjustFertility): every tile rated 8 to 15\n"
    "\n"
    "civ2fert tile FILE X Y [--map N]\n"
    "    Prints everything tile X,Y (game coordinates, X + Y even) of map N holds,\n"
    "    one field a line: terrain, river, resource hidden, improvements, city\n"
    "    radius, body counter, visibility, owner and stored fertility; then\n"
    "    whether it has a special resource, and the game's own rating of it\n"
    "    before and after a city within distance 3 lowers it.\n"
    "\n"
    "civ2fert analyze FILE [--map N]\n"
    "    Checks map N as the game's map editor does: the share of land and water,\n"
    "    the tiles of each terrain, the arable tiles (grassland and plains), the\n"
    "    bodies of land and of water (at most 63 of each), the city sites on the\n"
    "    largest land bodies, and a verdict naming every limit the map breaks.\n"
    "    Broken limits are reported, not failed: the exit status stays 0.\n"
    "\n"
    "Exit status: 0 on success, 1 when a file cannot be read, computed or\n"
    "written, 2 for a command line that cannot be run.\n";

namespace {

// A non-negative decimal number within [low, high], digits only.
int parseNumber(const std::string& option, const std::string& text, int low, int high)
{
    // Built before any check so that every rejection reports the same range;
    // parseNumber("--value", "16", 0, 15) gives "invalid value '16' for --value (expected 0 to
    // 15)".
    const std::string problem = "invalid value '" + text + "' for " + option + " (expected " +
                                std::to_string(low) + " to " + std::to_string(high) + ")";
    if (text.empty())
        throw UsageError(problem);
    long long value = 0;
    for (char c : text) {
        // A sign is not a digit, so "-1" and "+1" are rejected here.
        if (c < '0' || c > '9')
            throw UsageError(problem);
        value = value * 10 + (c - '0');
        // Checked after each digit, so the value stays at most high * 10 + 9 and a very long
        // string cannot overflow. Leading zeros pass, so "007" reads as 7.
        if (value > high)
            throw UsageError(problem);
    }
    // Adding digits never lowers the value, so the lower bound is checked only once, at the end.
    if (value < low)
        throw UsageError(problem);
    return static_cast<int>(value);
}

struct OptionValue {
    // Set by any occurrence, even one whose value is empty, as in "--png=".
    bool given = false;
    std::string text;                // the last value given
    // Only a repeatable option may be given more than once; for the others splitArguments rejects
    // the second occurrence.
    bool repeatable = false;
    std::vector<std::string> values; // every value given, in order
};

struct RawOptions {
    // One slot per option name. Flags that take no value are plain bools, and operands keep the
    // order in which they were given.
    OptionValue map;
    OptionValue png;
    OptionValue scale;
    OptionValue against;
    OptionValue style;
    OptionValue model;
    OptionValue grid;
    bool stale = false;
    bool marks = false;
    std::vector<std::string> operands;
    // set
    OptionValue value;
    // set's four selectors may each be repeated; every value is kept in values.
    OptionValue tile{false, "", true, {}};
    OptionValue area{false, "", true, {}};
    OptionValue terrain{false, "", true, {}};
    OptionValue mask{false, "", true, {}};
    OptionValue maskColour;
    bool dryRun = false;
};

OptionValue* findSetOption(RawOptions& raw, const std::string& name)
{
    // Only set's own options besides --map; show's and refresh's options fall through to nullptr
    // and are reported as unknown.
    if (name == "--value")
        return &raw.value;
    if (name == "--tile")
        return &raw.tile;
    if (name == "--area")
        return &raw.area;
    if (name == "--terrain")
        return &raw.terrain;
    if (name == "--mask")
        return &raw.mask;
    // Both spellings fill the same slot, so giving one of each counts as a repeat.
    if (name == "--mask-colour" || name == "--mask-color")
        return &raw.maskColour;
    return nullptr;
}

// A coordinate: a decimal integer with an optional sign, within int. Whether
// it lies on the map is checked once the file is read.
int parseCoordinate(const std::string& name, const std::string& text)
{
    const std::string problem = "invalid " + name + " coordinate '" + text + "' (expected a whole number)";
    // One leading sign is skipped before the digits are counted.
    std::size_t digitsFrom = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    // Rejects an empty text or a bare sign. Capping the digits at 10 keeps strtoll within long
    // long; "-2147483649" passes this check and is caught by the range test below.
    if (text.size() == digitsFrom || text.size() - digitsFrom > 10)
        throw UsageError(problem);
    for (std::size_t i = digitsFrom; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9')
            throw UsageError(problem);
    // Only a sign and at most ten digits reach this call, so it reads the whole text.
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (value < INT_MIN || value > INT_MAX)
        throw UsageError(problem);
    return static_cast<int>(value);
}

FertilityModel parseModel(const std::string& text)
{
    if (text == "game")
        return FertilityModel::GAME;
    if (text == "simple")
        return FertilityModel::SIMPLE;
    throw UsageError("invalid value '" + text + "' for --model (expected game or simple)");
}

PictureStyle parseStyle(const std::string& text)
{
    if (text == "fertility")
        return PictureStyle::FERTILITY;
    if (text == "terrain")
        return PictureStyle::TERRAIN;
    throw UsageError("invalid value '" + text + "' for --style (expected fertility or terrain)");
}

// The operands each command takes, and what to say when some are missing.
struct OperandRule {
    std::size_t count;
    const char* missing;
};

// SET never reaches this function, and HELP and VERSION return before it is called, so the default
// case stands for show.
OperandRule operandRule(Command command)
{
    switch (command) {
    case Command::REFRESH:
        return {2, "refresh needs FILE and OUT"};
    case Command::TILE:
        return {3, "tile needs FILE, X and Y"};
    case Command::ANALYZE:
        return {1, "analyze needs a FILE"};
    default:
        return {1, "show needs a FILE"};
    }
}

OptionValue* findOption(RawOptions& raw, Command command, const std::string& name)
{
    // --map is accepted by every command. Beyond it, tile and analyze accept nothing, refresh
    // accepts only --model, and show accepts the picture options.
    if (name == "--map")
        return &raw.map;
    if (command == Command::SET)
        return findSetOption(raw, name);
    if (command == Command::REFRESH && name == "--model")
        return &raw.model;
    if (command != Command::SHOW)
        return nullptr;
    if (name == "--png")
        return &raw.png;
    if (name == "--scale")
        return &raw.scale;
    if (name == "--against")
        return &raw.against;
    if (name == "--style")
        return &raw.style;
    if (name == "--grid")
        return &raw.grid;
    return nullptr;
}

// Splits the arguments after the command into options and operands. Options
// take their value from "--name=value" or from the next argument; after "--"
// everything is an operand, so that names starting with "-" can be given.
RawOptions splitArguments(const std::vector<std::string>& args, Command command)
{
    RawOptions raw;
    bool optionsEnded = false;
    // Starts at 1 because args[0] is the command word.
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // No option starts with a digit: "-3" is a (negative) operand.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-' || (arg[1] >= '0' && arg[1] <= '9')) {
            raw.operands.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // Flags without a value are recognised only for their own command. Elsewhere they reach
        // findOption and are reported as unknown options.
        if (command == Command::SET && arg == "--dry-run") {
            raw.dryRun = true;
            continue;
        }
        if (command == Command::SHOW && arg == "--stale") {
            raw.stale = true;
            continue;
        }
        if (command == Command::SHOW && arg == "--marks") {
            raw.marks = true;
            continue;
        }
        // "--map=2" splits into the name "--map" and the text "2"; without '=' the whole argument
        // is the name.
        const std::size_t equals = arg.find('=');
        const std::string name = arg.substr(0, equals);
        OptionValue* option = findOption(raw, command, name);
        if (option == nullptr)
            throw UsageError("unknown option '" + name + "'");
        if (option->given && !option->repeatable)
            throw UsageError("option " + name + " given more than once");
        option->given = true;
        if (equals != std::string::npos) {
            option->text = arg.substr(equals + 1);
        } else {
            if (i + 1 >= args.size())
                throw UsageError("option " + name + " needs a value");
            // The next argument is taken whatever it looks like, so in "--png --stale" the text
            // "--stale" becomes the file name.
            option->text = args[++i];
        }
        // Kept for every option; only the repeatable ones read values.
        option->values.push_back(option->text);
    }
    return raw;
}

bool asksFor(const std::vector<std::string>& args, const std::string& wanted)
{
    // Scans from the command word onwards and stops at "--", so an operand named "--help" written
    // after "--" does not trigger help. The wanted word anywhere before that point does.
    for (const std::string& arg : args) {
        if (arg == "--")
            return false;
        if (arg == wanted)
            return true;
    }
    return false;
}

// Comma-separated non-negative numbers, exactly count of them; what is
// wrong is reported against the option and its whole text.
std::vector<int> parseNumberList(const std::string& option, const std::string& text, std::size_t count,
                                 const char* expected)
{
    const std::string problem = "invalid value '" + text + "' for " + option + " (expected " + expected + ")";
    std::vector<int> numbers;
    std::size_t start = 0;
    while (true) {
        // Splits on each comma. An empty part, as in "1,,2" or "3,", is rejected, and parts longer
        // than five digits are rejected so that stoi stays within int.
        const std::size_t comma = text.find(',', start);
        const std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (part.empty() || part.find_first_not_of("0123456789") != std::string::npos || part.size() > 5)
            throw UsageError(problem);
        numbers.push_back(std::stoi(part));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    // The count is checked only after every part has parsed; "3,4,5" for --tile (count 2) fails
    // here.
    if (numbers.size() != count)
        throw UsageError(problem);
    return numbers;
}

// The names --terrain takes, by terrain code.
const char* const TERRAIN_NAMES[] = {"desert",  "plains", "grassland", "forest", "hills", "mountains",
                                     "tundra",  "glacier", "swamp",    "jungle", "ocean"};

int parseTerrain(const std::string& text)
{
    // ASCII lower-casing, so "Grassland" and "OCEAN" match too.
    std::string lower;
    for (char c : text)
        lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    // A name's position in TERRAIN_NAMES is the terrain code returned.
    for (int code = 0; code < static_cast<int>(std::size(TERRAIN_NAMES)); ++code)
        if (lower == TERRAIN_NAMES[code])
            return code;
    std::string names;
    // The error lists every accepted name, comma-separated and in code order.
    for (const char* name : TERRAIN_NAMES)
        names += std::string(names.empty() ? "" : ", ") + name;
    throw UsageError("unknown terrain '" + text + "' for --terrain (expected one of " + names + ")");
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // -1 marks a character that is not a hex digit; the caller tests for it.
    return -1;
}

// RRGGBB, with or without a leading '#'.
Rgb parseColour(const std::string& text)
{
    // Drops at most one leading '#'.
    const std::string digits = !text.empty() && text[0] == '#' ? text.substr(1) : text;
    unsigned char channels[3] = {0, 0, 0};
    bool valid = digits.size() == 6;
    // Reads the digits two at a time and stops at the first bad pair; "#ff8000" gives 255, 128 and
    // 0.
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

// The kind of file written follows the file read, not OUT's name; a saved
// game under a ".mp" name (or the reverse) would not read back.
void requireSameKind(const std::string& file, const std::string& out)
{
    const bool fileIsMapOnly = Civ2SavedGame::isMPFile(file);
    // Two names of the same kind pass; a ".sav" FILE with an OUT named "x.mp" is rejected.
    if (fileIsMapOnly == Civ2SavedGame::isMPFile(out))
        return;
    const char* const mapOnly = "a map-only file (.mp)";
    const char* const savedGame = "a saved game";
    throw UsageError(file + " is " + (fileIsMapOnly ? mapOnly : savedGame) + " but " + out + " is named as " +
                     (fileIsMapOnly ? savedGame : mapOnly) +
                     "; FILE and OUT must both be map-only files (.mp) or both saved games");
}

// --map N: the index of a map in the file, 0 for the first. Whether the
// file has that map is checked once it is read.
int parseMapNumber(const std::string& text)
{
    const std::string problem = "invalid value '" + text + "' for --map (";
    // Empty text, a sign or any other non-digit is rejected, so "-1" gets the "0 or more" message.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        throw UsageError(problem + "a map number is 0 or more)");
    // Ten or more characters, leading zeros included, are refused so that stoi cannot overflow
    // int.
    if (text.size() > 9)
        throw UsageError(problem + "no file has that many maps)");
    return std::stoi(text);
}

Options parseSetOptions(const RawOptions& raw)
{
    Options options;
    options.command = Command::SET;
    options.dryRun = raw.dryRun;
    // With --dry-run nothing is written, so OUT may be left out.
    const std::size_t wantedOperands = raw.dryRun ? 1 : 2;
    if (raw.operands.size() < wantedOperands)
        throw UsageError("set needs FILE and OUT");
    // More than two operands is an error even with --dry-run.
    if (raw.operands.size() > 2)
        throw UsageError("unexpected argument '" + raw.operands[2] + "'");
    options.file = raw.operands[0];
    if (raw.operands.size() > 1)
        options.out = raw.operands[1];
    // The kinds are compared only when an OUT was given.
    if (!options.out.empty())
        requireSameKind(options.file, options.out);

    if (raw.map.given)
        options.mapIndex = parseMapNumber(raw.map.text);
    // set always works on one map: without --map, mapIndex keeps its default while allMaps is
    // cleared.
    options.allMaps = false;
    if (!raw.value.given)
        throw UsageError("set needs --value V");
    options.value = parseNumber("--value", raw.value.text, 0, 15);

    for (const std::string& text : raw.tile.values) {
        const std::vector<int> xy = parseNumberList("--tile", text, 2, "X,Y");
        options.tiles.push_back(TileSpot{xy[0], xy[1]});
    }
    for (const std::string& text : raw.area.values) {
        const std::vector<int> corners = parseNumberList("--area", text, 4, "X0,Y0,X1,Y1");
        // Only the row order is checked; X0 and X1 pass as given.
        if (corners[1] > corners[3])
            throw UsageError("area " + text + " has Y0 > Y1");
        options.areas.push_back(TileArea{corners[0], corners[1], corners[2], corners[3]});
    }
    for (const std::string& text : raw.terrain.values)
        options.terrains.push_back(parseTerrain(text));
    for (const std::string& text : raw.mask.values) {
        if (text.empty())
            throw UsageError("option --mask needs a file name");
        options.masks.push_back(text);
    }
    if (raw.maskColour.given) {
        // A colour is accepted only together with at least one --mask.
        if (!raw.mask.given)
            throw UsageError("option --mask-colour needs --mask");
        options.maskColour = parseColour(raw.maskColour.text);
    }
    // Every selector list is empty only when none of the four options was given, since each given
    // value either adds an entry or has already thrown.
    if (options.tiles.empty() && options.areas.empty() && options.terrains.empty() && options.masks.empty())
        throw UsageError("set needs at least one of --tile, --area, --terrain, --mask");
    return options;
}

} // namespace

Options parseCommandLine(const std::vector<std::string>& args)
{
    Options options;
    // Help is checked before anything else, so it wins even over an unknown command or bad
    // options, and it is checked before --version.
    if (asksFor(args, "--help") || asksFor(args, "-h")) {
        options.command = Command::HELP;
        return options;
    }
    if (asksFor(args, "--version")) {
        options.command = Command::VERSION;
        return options;
    }
    if (args.empty())
        throw UsageError("no command given");
    if (args[0] == "show")
        options.command = Command::SHOW;
    else if (args[0] == "refresh")
        options.command = Command::REFRESH;
    else if (args[0] == "set")
        options.command = Command::SET;
    else if (args[0] == "tile")
        options.command = Command::TILE;
    else if (args[0] == "analyze")
        options.command = Command::ANALYZE;
    else
        throw UsageError("unknown command '" + args[0] + "'");

    const RawOptions raw = splitArguments(args, options.command);
    // set has its own operand rule, so it branches off before the shared check below.
    if (options.command == Command::SET)
        return parseSetOptions(raw);
    const OperandRule operands = operandRule(options.command);
    const std::size_t wantedOperands = operands.count;
    // The exact count is required: too few gives the command's own message, and too many names the
    // first extra argument.
    if (raw.operands.size() < wantedOperands)
        throw UsageError(operands.missing);
    if (raw.operands.size() > wantedOperands)
        throw UsageError("unexpected argument '" + raw.operands[wantedOperands] + "'");
    options.file = raw.operands[0];
    if (options.command == Command::REFRESH)
        options.out = raw.operands[1];
    if (options.command == Command::TILE) {
        // Only the syntax of each coordinate is checked here; whether it lies on the map is
        // checked against the file later.
        options.tileX = parseCoordinate("X", raw.operands[1]);
        options.tileY = parseCoordinate("Y", raw.operands[2]);
    }

    if (raw.map.given) {
        options.mapIndex = parseMapNumber(raw.map.text);
        // Naming a map limits the command to that map. Without --map, allMaps keeps the default
        // from Options.
        options.allMaps = false;
    }
    // Catches "--png=", which marks the option as given with an empty text.
    if (raw.png.given && raw.png.text.empty())
        throw UsageError("option --png needs a file name");
    options.pngFile = raw.png.text;
    if (raw.scale.given) {
        // The picture options --scale, --style, --grid and --marks each need --png, and each is
        // rejected without it.
        if (!raw.png.given)
            throw UsageError("option --scale needs --png");
        options.picture.scale = parseNumber("--scale", raw.scale.text, MIN_SCALE, MAX_SCALE);
    }
    if (raw.against.given && raw.against.text.empty())
        throw UsageError("option --against needs a file name");
    options.otherFile = raw.against.text;
    if (raw.style.given) {
        if (!raw.png.given)
            throw UsageError("option --style needs --png");
        options.picture.style = parseStyle(raw.style.text);
    }
    if (raw.grid.given) {
        if (!raw.png.given)
            throw UsageError("option --grid needs --png");
        options.picture.gridStep = parseNumber("--grid", raw.grid.text, 1, MAX_GRID_STEP);
    }
    if (raw.marks) {
        if (!raw.png.given)
            throw UsageError("option --marks needs --png");
        options.picture.marks = true;
    }

    // findOption accepts --model only for refresh, so only refresh can set it.
    if (raw.model.given)
        options.model = parseModel(raw.model.text);
    if (raw.stale) {
        // Both choose the tiles the picture outlines.
        if (raw.against.given)
            throw UsageError("options --stale and --against cannot be combined");
        if (!raw.png.given)
            throw UsageError("option --stale needs --png");
        options.outlineStale = true;
    }

    // set checks the kinds in parseSetOptions; here only refresh writes OUT.
    if (options.command == Command::REFRESH)
        requireSameKind(options.file, options.out);
    return options;
}
