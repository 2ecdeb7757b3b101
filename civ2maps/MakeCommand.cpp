/*
 * Implements the make command, which builds a new map-only game file from a seed, a heightmap or a
 * picture of terrain. parseMakeOptions turns the command line into MakeOptions, checking every
 * value and throwing UsageError before anything is read. runMake then hands the options to
 * makeMap, which picks one of the three MapMaking builders. It collects the summary in a buffer
 * and passes it to finishWrite, so the summary is printed only once OUT has been written. make
 * joins the two steps for MAKE_COMMAND.
 */
#include "MakeCommand.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <fstream>
#include <iomanip>
#include <sstream>

#include "AnalysisReport.h"
#include "EditionLimits.h"
#include "GameWrite.h"
#include "OverwriteGuard.h"
#include "TileNames.h"
#include "civ2sav.h"

namespace {

// Every option is parsed first, so a usage error stops the command before any picture is opened or
// any file is written.
void make(const Arguments& args, std::ostream& out)
{
    runMake(parseMakeOptions(args), out);
}

// "A,B": two signed numbers, each within [low, high].
std::pair<int, int> parsePair(const std::string& option, const std::string& text, char separator, int low, int high)
{
    // The text is split at the first separator only: "80x50" gives "80" and "50", while in "1x2x3"
    // the second half is "2x3" and is left for parseNumber to judge.
    const std::size_t split = text.find(separator);
    if (split == std::string::npos)
        throw UsageError("invalid value '" + text + "' for " + option);
    auto signedNumber = [&](std::string part) {
        const bool negative = !part.empty() && part[0] == '-';
        // Catches a half that is empty or holds a lone "-", as in "x50" or "90,-".
        if (part.size() == (negative ? 1u : 0u)) // a half left out: name the whole value, not an empty one
            throw UsageError("invalid value '" + text + "' for " + option);
        // The magnitude is read without its sign, up to the larger of -low and high, and the
        // signed value is range-checked next. For --latitudes (-90 to 90) the limit is 90. For
        // --size (0 to 65535), "-3" reads as magnitude 3 and is then refused as -3 < 0.
        const int magnitude = parseNumber(option, negative ? part.substr(1) : part, 0, std::max(-low, high));
        const int value = negative ? -magnitude : magnitude;
        if (value < low || value > high)
            throw UsageError("invalid value '" + text + "' for " + option);
        return value;
    };
    // The elements of a braced list are evaluated left to right, so the first half is always
    // checked and reported before the second.
    return {signedNumber(text.substr(0, split)), signedNumber(text.substr(split + 1))};
}

// The fallback is returned without the range check, which lets --sea-level use -1, a value outside
// its accepted 0 to MAX_HEIGHT.
int optionalNumber(const Arguments& args, const std::string& option, int fallback, int low, int high)
{
    return args.given(option) ? parseNumber(option, args.value(option), low, high) : fallback;
}

// This text is attached to --land-mass only; the other four world options in MAKE_COMMAND carry
// empty help, so this one block covers all five.
const char* const WORLD_HELP =
    "    --land-mass M    0 small, 1 normal (default), 2 large: the land share\n"
    "                     when --land is not given (20, 30, 42 percent)\n"
    "    --land-form F    0 archipelago, 1 varied (default), 2 continents\n"
    "    --climate C      0 arid, 1 normal (default), 2 wet\n"
    "    --temperature T  0 cool, 1 temperate (default), 2 warm; or a PNG\n"
    "                     (see --temperature PNG)\n"
    "    --age A          0 young (more mountains), 1 (default), 2 old\n";

// --heights, --picture and --colours: how INPUT is read.
void parsePictureOptions(const Arguments& args, MakeOptions& options)
{
    // --colours counts as --picture, as its help says it implies it.
    const bool picture = args.given("--picture") || args.given("--colours");
    // Relies on options.input being set before this call; parseMakeOptions does so just above.
    for (const char* option : {"--heights", "--picture", "--colours"})
        if (args.given(option) && options.input.empty())
            throw UsageError(std::string(option) + " needs an INPUT picture");
    if (picture && args.given("--heights"))
        throw UsageError("--heights cannot be given with --picture or --colours");
    // With neither flag, BY_COLOUR_TYPE leaves the choice to the picture itself, a grey one being
    // read as heights and a colour one as terrain.
    options.reading = picture                   ? PictureReading::TERRAIN
                      : args.given("--heights") ? PictureReading::HEIGHTS
                                                : PictureReading::BY_COLOUR_TYPE;
    // An empty path here makes colourTable return the default table.
    options.coloursFile = args.value("--colours");
}

// --moisture; --temperature: the world setup's knob (digits alone), else a picture.
void parseClimateOptions(const Arguments& args, MakeOptions& options)
{
    const std::string value = args.value("--temperature");
    // Digits alone select the knob: "2" gives temperature 2, and "3" is refused by parseNumber's
    // range. Anything else, such as "warm.png" or "./2", is a file name. When the option is absent
    // the value is "", so the knob stays 1 and warmthFile stays "", which climateData treats as no
    // picture.
    const bool knob = !value.empty() && value.find_first_not_of("0123456789") == std::string::npos;
    options.settings.climate.temperature = knob ? parseNumber("--temperature", value, 0, 2) : 1;
    if (!knob)
        options.warmthFile = value;
    options.moistureFile = args.value("--moisture");
}

MapMaking::ColourTable colourTable(const std::string& path)
{
    // Without a table file the built-in colours are used, the same as show --style terrain
    // according to the help.
    if (path.empty())
        return MapMaking::defaultColourTable();
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("Could not open colour table: " + path);
    std::ostringstream text;
    // Reads the whole file into one string, so parseColourTable sees every line at once.
    text << file.rdbuf();
    // Names in any case: "Desert" as well as "desert".
    return MapMaking::parseColourTable(text.str(), [](std::string name) {
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return terrainCode(name);
    });
}

std::string hexColour(std::uint32_t rgb)
{
    std::ostringstream text;
    // Pads to six hex digits, so 0x1234 prints as "#001234" and 0x00FF80 as "#00FF80".
    text << '#' << std::hex << std::uppercase << std::setw(6) << std::setfill('0') << rgb;
    return text.str();
}

// A picture of real data for the climate, read as a heightmap is, its
// transparent pixels gaps where the model stays; none for "".
MapMaking::HeightField climateData(const std::string& path, const char* what, const MapMaking::MapShape& shape,
                                   std::ostream& out)
{
    if (path.empty())
        return {};
    // The line goes to whatever stream the caller passes; makeMap passes a buffer.
    out << what << " from " << path << "\n";
    return readMakeInput(path, shape, PictureReading::DATA, MapMaking::ColourTable{}).heights;
}

// Makes the map from options.input, or from the seed without one; the
// moisture and temperature pictures, when given, replace the climate model.
MapMaking::MakeReport makeMap(const MakeOptions& options, Civ2SavedGame& game, std::ostream& out)
{
    // A copy is taken because options is const, and the climate pictures are added to that copy.
    MapMaking::MakeSettings settings = options.settings;
    // The data-source lines are held back: they are printed only on the seed and heightmap paths.
    // On the terrain path, any text in this buffer means a climate picture was given, and that
    // case is refused.
    std::ostringstream dataSources;
    // Both pictures are read and resampled to the map's shape before the input is looked at, so a
    // bad climate picture fails even when the later path would refuse it anyway.
    settings.climate.moisture = climateData(options.moistureFile, "Moisture", settings.shape, dataSources);
    settings.climate.warmth = climateData(options.warmthFile, "Temperature", settings.shape, dataSources);
    if (options.input.empty()) {
        out << dataSources.str();
        return MapMaking::makeFromSeed(options.fractal, settings, game);
    }
    // The colour table is loaded only when there is an INPUT, so a bad --colours file is reported
    // only on that path.
    const MapMaking::ColourTable table = colourTable(options.coloursFile);
    const MakeInput input = readMakeInput(options.input, settings.shape, options.reading, table);
    // readMakeInput reports whether it read terrain or heights. With --heights, or a grey picture
    // under BY_COLOUR_TYPE, this branch builds the map from heights.
    if (!input.terrainPicture) {
        out << "From heightmap " << options.input << "\n" << dataSources.str();
        return MapMaking::makeFromHeights(input.heights, settings, game);
    }
    if (!dataSources.str().empty())
        throw std::runtime_error("Moisture and temperature pictures shape terrain made from heights, not a picture of "
                                 "terrain.");
    out << "From picture of terrain " << options.input << "\n";
    if (input.unmatchedPixels > 0) {
        out << "Colours far from every table entry: " << input.unmatchedPixels << " of " << input.pixels
            << " pixels, each taken as the nearest entry\n";
        for (const MapMaking::UnmatchedColour& colour : input.unmatchedColours)
            out << "  " << hexColour(colour.rgb) << ": " << colour.pixels << " pixels\n";
        // The hint appears when more than half the pixels are unmatched: 600 of 1000 gives 1200 >
        // 1000, while exactly 500 of 1000 does not.
        if (input.unmatchedPixels * 2 > input.pixels)
            out << "  (most pixels match no terrain: if this is a heightmap, give --heights)\n";
    }
    return MapMaking::makeFromTerrain(input.terrain, settings, game);
}

} // namespace

const CommandSpec MAKE_COMMAND{
    "make",
    {"[INPUT.png] OUT --size WxH [--seed N] [--land PERCENT | --sea-level V]",
     "[--round|--flat] [--civs N] [--latitudes N,S] [--rivers PERCENT] [--max-bodies N]",
     "[--resource-seed N] [--heights | --picture [--colours TABLE]]",
     "[--moisture PNG] [--temperature PNG] [WORLD...] [--force]"},
    1,
    2,
    "make needs OUT",
    {
        {"--size", true, false, "    --size WxH       width (game x, two per tile) and height of the map\n"},
        {"--seed", true, false, "    --seed N         the seed of the random world (default 1)\n"},
        {"--land", true, false,
         "    --land PERCENT   the share of land: of the globe's surface for a\n"
         "                     heightmap (rows weigh by latitude, as on a globe:\n"
         "                     Earth is 30), of the tiles for a seeded world\n"},
        {"--sea-level", true, false,
         "    --sea-level V    heights from V up are land, on the scale 0 to 65535\n"
         "                     (8-bit grey G is G x 257)\n"},
        {"--heights", false, false, "    --heights        read INPUT as a heightmap, colour by luminance\n"},
        {"--picture", false, false, "    --picture        read INPUT as a picture of terrain, grey too\n"},
        {"--colours", true, false,
         "    --colours TABLE  the colours of a picture's terrains: lines of\n"
         "                     '#RRGGBB terrain' (or 'river'); implies --picture\n"
         "                     (default: the colours of show --style terrain)\n"},
        {"--round", false, false, "    --round          x wraps around (default)\n"},
        {"--flat", false, false, "    --flat           a flat map\n"},
        {"--civs", true, false, "    --civs N         start positions to place, 0 to 21 (default 7)\n"},
        {"--latitudes", true, false,
         "    --latitudes N,S  the band of latitudes the map covers (default 90,-90)\n"},
        {"--rivers", true, false, "    --rivers PERCENT the share of land with a river (default 6)\n"},
        {"--max-bodies", true, false,
         "    --max-bodies N   sink the smallest islands and fill the smallest lakes\n"
         "                     until the game numbers each body (default 62; 0: off)\n"},
        {"--resource-seed", true, false,
         "    --resource-seed N  the map's seed, which places special resources\n"
         "                     (default: --seed's low 16 bits)\n"},
        {"--moisture", true, false,
         "    --moisture PNG   a grey picture of wetness in place of the model's,\n"
         "                     resampled like a heightmap: black driest, white\n"
         "                     wettest (8-bit grey where temperate: desert to 40,\n"
         "                     forest from 139; where hot: desert to 54, jungle\n"
         "                     from 161)\n"
         "    --temperature PNG  a grey picture of the yearly mean temperature on\n"
         "                     the ground in place of the model's: black -40 C,\n"
         "                     white +40 C, straight between (8-bit grey G is\n"
         "                     G x 80 / 255 - 40 C: glacier below -15, tundra\n"
         "                     below -3); a file named by digits alone: ./N\n"
         "                     Where either is transparent, the model stays.\n"},
        {"--land-mass", true, false, WORLD_HELP},
        {"--land-form", true, false, ""},
        {"--climate", true, false, ""},
        {"--temperature", true, false, ""},
        {"--age", true, false, ""},
        FORCE_OPTION,
    },
    "    Makes a new map-only file OUT from a heightmap, a picture of terrain or\n"
    "    (no INPUT) a seeded fractal world: terrain by height, latitude, winds\n"
    "    and rain shadows, rivers running down to the sea, the fertility and\n"
    "    body counters the game stores, and start positions on the best sites,\n"
    "    well apart. A grey PNG is a heightmap (8 or 16 bits, the whole globe\n"
    "    unless --latitudes), a colour one a picture of terrain, its colours\n"
    "    matched to the nearest entry of the table; --heights and --picture\n"
    "    choose instead. The summary ends with the editions that take the size\n"
    "    and analyze's verdict.\n",
    make,
};

// OUT is always the last operand, and INPUT is set only when there are two, so "make out.mp" and
// "make in.png out.mp" both work. INPUT is set before parsePictureOptions, which checks that it is
// there.
MakeOptions parseMakeOptions(const Arguments& args)
{
    MakeOptions options;
    options.out = args.operands.back();
    if (args.operands.size() == 2)
        options.input = args.operands[0];
    parsePictureOptions(args, options);
    options.force = args.given(FORCE_OPTION.name);
    // The .mp check comes before --size, so a wrong OUT is reported even when --size is missing
    // too.
    if (!Civ2SavedGame::isMPFile(options.out))
        throw UsageError("make writes a map-only file: OUT must end with .mp");
    if (!args.given("--size"))
        throw UsageError("make needs --size WxH");
    // "80x50" gives width 80 and height 50; either may be 0 to 65535 as far as this parser goes.
    const auto [width, height] = parsePair("--size", args.value("--size"), 'x', 0, 65535);
    if (args.given("--round") && args.given("--flat"))
        throw UsageError("--round and --flat cannot be given together");
    MapMaking::MakeSettings& settings = options.settings;
    // Round unless --flat is given, so --round changes nothing and only serves to be refused
    // alongside --flat.
    settings.shape = {width, height, !args.given("--flat")};
    const int seed = optionalNumber(args, "--seed", 1, 0, INT_MAX);
    // Runs before the options below. They take settings.maxBodies, resourceSeed and riverPercent
    // as their fallbacks and overwrite fractal.landForm, so an explicit option always wins over
    // whatever seedWorld placed there.
    MapMaking::seedWorld(static_cast<std::uint64_t>(seed), options.fractal, settings);
    options.fractal.landForm = optionalNumber(args, "--land-form", 1, 0, 2);
    if (args.given("--land") && args.given("--sea-level"))
        throw UsageError("--land and --sea-level cannot be given together");
    settings.seaLevel = optionalNumber(args, "--sea-level", -1, 0, MapMaking::MAX_HEIGHT);
    settings.landPercent =
        optionalNumber(args, "--land", MapMaking::landPercentForMass(optionalNumber(args, "--land-mass", 1, 0, 2)), 0, 100);
    settings.civs = optionalNumber(args, "--civs", 7, 0, MapMaking::START_SLOTS);
    // The current value is both the fallback and the upper bound, so this option can only lower
    // the limit, for example 0 to 62 with the default from the help.
    settings.maxBodies = optionalNumber(args, "--max-bodies", settings.maxBodies, 0, settings.maxBodies);
    // The range 0 to 65535 keeps the cast to unsigned short exact.
    settings.resourceSeed =
        static_cast<unsigned short>(optionalNumber(args, "--resource-seed", settings.resourceSeed, 0, 65535));
    MapMaking::ClimateSettings& climate = settings.climate;
    climate.climate = optionalNumber(args, "--climate", 1, 0, 2);
    parseClimateOptions(args, options);
    climate.age = optionalNumber(args, "--age", 1, 0, 2);
    climate.riverPercent = optionalNumber(args, "--rivers", climate.riverPercent, 0, 100);
    if (args.given("--latitudes")) {
        // "90,-90" gives north 90 and south -90. "-90,90" and equal values such as "10,10" are
        // refused below.
        const auto [north, south] = parsePair("--latitudes", args.value("--latitudes"), ',', -90, 90);
        if (north <= south)
            throw UsageError("--latitudes N,S needs N north of S");
        climate.northLatitude = north;
        climate.southLatitude = south;
    }
    return options;
}

void runMake(const MakeOptions& options, std::ostream& out)
{
    Civ2SavedGame game;
    // finishWrite prints this buffer only after the write succeeds.
    std::ostringstream made; // printed once the map is written, so that a failure prints nothing
    const MapMaking::MakeReport report = makeMap(options, game, made);
    const MapMaking::MapShape& shape = options.settings.shape;
    made << "Made " << shape.width << "x" << shape.height << (shape.round ? " round" : " flat") << " map: "
         << report.tiles << " tiles, " << report.landTiles << " land (" << report.landTiles * 100 / report.tiles
         << "%), " << report.riverTiles << " with a river\n";
    for (int code = 0; code < Civ2TerrainRules::NUM_TERRAIN_TYPES; ++code)
        if (report.tilesByTerrain[code] > 0)
            made << "  " << terrainName(code) << ": " << report.tilesByTerrain[code] << "\n";
    made << "Bodies: " << report.bodies.numberedLand.bodies << " of land, " << report.bodies.numberedWater.bodies
         << " of water, " << report.bodies.smallLakes.bodies << " small lakes\n";
    for (const MapMaking::RemovedBody& body : report.removedBodies)
        made << "  " << (body.water ? "filled lake" : "sank island") << " of " << body.tiles << " tiles at "
             << body.firstX << "," << body.firstY << "\n";
    made << "Start positions: " << report.startsPlaced << " of " << report.startsWanted << ", at least "
         << report.startDistance << " tiles apart\n";
    made << "Resource seed: " << options.settings.resourceSeed << "\n";
    if (report.seaLevel >= 0) {
        made << "Sea level: " << report.seaLevel << " of 65535";
        if (report.surfaceLandTenths >= 0)
            made << ", land " << report.surfaceLandTenths / 10 << "." << report.surfaceLandTenths % 10
                 << "% of the globe's surface the map shows";
        made << "\n";
    }
    // The file is "" because the game was made here rather than read. A dry run is never used, so
    // finishWrite always checks OUT and writes it.
    finishWrite(game, GameTarget{"", options.out, false, options.force}, made.str(), "", out);
    // These two lines come after finishWrite, so they appear only when OUT was written.
    out << EditionLimits::fitsLine(report.tiles, 1) << "\n";
    out << analysisVerdict(*game.getMap(0));
}
