// The page's bindings for the map as a whole: the start positions of a
// map-only file, the resource seed, and new maps made from a seed as
// civ2maps make makes them, or from a heightmap the browser decoded (a
// preview first, then the map opened as an unsaved .mp). Calls of the game (WebGame) reach it through
// PageGame.core(); every call answers as WebAnswers.h says.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "MapMaking.h"
#include "WebAnswers.h"
#include "WebGame.h"

using emscripten::val;
using namespace web_answers;

namespace {

const char* const MAKE_OWNER = "the map's";

// Field name of request, a whole number from low to high, or fallback when
// it is not given. Throws "the map's NAME must be LOW to HIGH".
int numberOr(const val& request, const char* name, int fallback, int low, int high)
{
    if (!given(request, name))
        return fallback;
    const int value = wholeNumber(request, name, MAKE_OWNER);
    if (value < low || value > high)
        throw std::runtime_error(std::string(MAKE_OWNER) + " " + name + " must be " + std::to_string(low) + " to " +
                                 std::to_string(high));
    return value;
}

// A random world's knobs (a MakeRequest of civ2maps.d.ts) with civ2maps
// make's defaults for those not given, checked as make checks them.
struct WorldRequest {
    MapMaking::MakeSettings settings;
    MapMaking::FractalSettings fractal;
};

WorldRequest worldOf(const val& request)
{
    if (request.typeOf().as<std::string>() != "object" || request.isNull())
        throw std::runtime_error("a map to make is an object");
    WorldRequest world;
    MapMaking::MakeSettings& settings = world.settings;
    const bool flat = given(request, "flat") && request["flat"].as<bool>();
    settings.shape = {wholeNumber(request, "width", MAKE_OWNER), wholeNumber(request, "height", MAKE_OWNER), !flat};
    const int seed = numberOr(request, "seed", 1, 0, INT_MAX);
    MapMaking::seedWorld(static_cast<std::uint64_t>(seed), world.fractal, settings);
    world.fractal.landForm = numberOr(request, "landForm", 1, 0, 2);
    settings.landPercent =
        numberOr(request, "land", MapMaking::landPercentForMass(numberOr(request, "landMass", 1, 0, 2)), 0, 100);
    settings.civs = numberOr(request, "civs", settings.civs, 0, MapMaking::START_SLOTS);
    settings.maxBodies = numberOr(request, "maxBodies", settings.maxBodies, 0, settings.maxBodies);
    settings.resourceSeed = static_cast<unsigned short>(numberOr(request, "resourceSeed", settings.resourceSeed, 0, 65535));
    MapMaking::ClimateSettings& climate = settings.climate;
    climate.climate = numberOr(request, "climate", climate.climate, 0, 2);
    climate.temperature = numberOr(request, "temperature", climate.temperature, 0, 2);
    climate.age = numberOr(request, "age", climate.age, 0, 2);
    climate.riverPercent = numberOr(request, "rivers", climate.riverPercent, 0, 100);
    climate.northLatitude = numberOr(request, "north", climate.northLatitude, -90, 90);
    climate.southLatitude = numberOr(request, "south", climate.southLatitude, -90, 90);
    MapMaking::requireMakeableSettings(settings);
    return world;
}

// What a made map holds, for the dialog to report.
val reportAnswer(const MapMaking::MakeReport& report)
{
    val answer = val::object();
    answer.set("tiles", static_cast<double>(report.tiles));
    answer.set("landTiles", static_cast<double>(report.landTiles));
    answer.set("riverTiles", static_cast<double>(report.riverTiles));
    answer.set("landBodies", report.bodies.numberedLand.bodies);
    answer.set("waterBodies", report.bodies.numberedWater.bodies);
    answer.set("startsPlaced", report.startsPlaced);
    answer.set("startsWanted", report.startsWanted);
    return answer;
}

// The heights of a picture the browser decoded ({ width, height, pixels:
// RGBA of 8 bits a channel, row by row }) for a map of shape, each pixel's
// luminance a sample, as civ2maps make reads an 8-bit heightmap (a grey
// pixel's luminance is its grey). Copied a row at a time, so that memory
// follows the map and the picture's width. Throws as HeightAccumulator, or
// when the pixels do not match the size.
MapMaking::HeightField heightsOf(const val& heightmap, const MapMaking::MapShape& shape)
{
    const char* const owner = "the heightmap's";
    const long width = wholeNumber(heightmap, "width", owner);
    const long height = wholeNumber(heightmap, "height", owner);
    MapMaking::HeightAccumulator heights(shape, width, height, 8);
    const val pixels = heightmap["pixels"];
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    if (!given(heightmap, "pixels") || pixels["length"].as<double>() != static_cast<double>(rowBytes) * height)
        throw std::runtime_error("the heightmap's pixels do not match its size");
    std::vector<unsigned char> rgba(rowBytes);
    std::vector<std::uint16_t> samples(static_cast<std::size_t>(width));
    for (long row = 0; row < height; ++row) {
        // Nothing is allocated between making the view and filling it.
        val(emscripten::typed_memory_view(rgba.size(), rgba.data()))
            .call<void>("set", pixels.call<val>("subarray", static_cast<double>(rowBytes) * row,
                                                static_cast<double>(rowBytes) * (row + 1)));
        for (std::size_t px = 0; px < samples.size(); ++px)
            samples[px] = MapMaking::luminance(rgba[4 * px], rgba[4 * px + 1], rgba[4 * px + 2]);
        heights.addRow(samples.data());
    }
    return heights.finish();
}

// A new map-only file made from request (from its heightmap when given,
// else from its seed), and what it holds.
std::unique_ptr<Civ2SavedGame> makeWorld(const val& request, MapMaking::MakeReport& report)
{
    const WorldRequest world = worldOf(request);
    auto made = std::make_unique<Civ2SavedGame>();
    if (given(request, "heightmap"))
        report = MapMaking::makeFromHeights(heightsOf(request["heightmap"], world.settings.shape), world.settings, *made);
    else
        report = MapMaking::makeFromSeed(world.fractal, world.settings, *made);
    return made;
}

// { width, height, pixels, report }: the terrain picture at scale of the
// map request would make, which nothing keeps.
val previewMap(const val& request, int scale)
{
    return guarded([&] {
        MapMaking::MakeReport report;
        WebGame preview;
        preview.openMade("preview.mp", makeWorld(request, report));
        const PictureGeometry drawn = preview.preparePicture(0, scale, PictureStyle::TERRAIN, false);
        val answer = pictureAnswer(preview.pictureWindow(0, 0, drawn.mapPixelWidth, drawn.mapPixelHeight));
        answer.set("report", reportAnswer(report));
        return answer;
    });
}

// { name, maps, report }: the map request makes, opened as fileName (a
// name ending in .mp) in place of the game open before.
val makeMap(WebGame& game, const val& request, const std::string& fileName)
{
    return guarded([&] {
        if (!Civ2SavedGame::isMPFile(fileName))
            throw std::runtime_error("a made map is a map-only file: its name must end with .mp");
        MapMaking::MakeReport report;
        game.openMade(fileName, makeWorld(request, report));
        val answer = val::object();
        answer.set("name", game.name());
        answer.set("maps", mapList(game));
        answer.set("report", reportAnswer(report));
        return answer;
    });
}

// { text, slots: [{ slot, set, x, y, onMap, onLand, fertility, nearest }] }:
// the start positions as civ2maps starts lists them.
val starts(WebGame& game)
{
    return guarded([&] {
        val slots = val::array();
        for (const StartPositions::Slot& slot : game.starts()) {
            val item = val::object();
            item.set("slot", slot.slot);
            item.set("set", slot.set);
            item.set("x", slot.x);
            item.set("y", slot.y);
            item.set("onMap", slot.onMap);
            item.set("onLand", slot.onLand);
            item.set("fertility", slot.fertility);
            item.set("nearest", slot.nearest);
            slots.call<void>("push", item);
        }
        val answer = textAnswer(game.startsText());
        answer.set("slots", slots);
        return answer;
    });
}

val setStart(WebGame& game, int slot, int x, int y)
{
    return guarded([&] { return editAnswer(game.setStart(slot, x, y)); });
}

// { seed } of map mapIndex.
val resourceSeed(WebGame& game, int mapIndex)
{
    return guarded([&] {
        val answer = val::object();
        answer.set("seed", game.resourceSeed(mapIndex));
        return answer;
    });
}

val storeSeed(WebGame& game, int mapIndex, int seed)
{
    return guarded([&] { return editAnswer(game.storeSeed(mapIndex, seed)); });
}

} // namespace

EMSCRIPTEN_BINDINGS(civ2maps_page_maps)
{
    emscripten::class_<WebGame>("WebGame")
        .function("starts", &starts)
        .function("setStart", &setStart)
        .function("resourceSeed", &resourceSeed)
        .function("storeSeed", &storeSeed)
        .function("makeMap", &makeMap);
    emscripten::function("previewMap", &previewMap);
}
