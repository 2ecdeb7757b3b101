// Writes the fuzz targets' seed corpora, small files made by the test
// fixture writer: usage  make_corpus DIR  fills DIR/load, DIR/round_trip,
// DIR/walk and, where civ2maps is built, DIR/mask with pictures civ2maps
// show draws of such files, some painted, and DIR/picture with those and
// small grey heightmaps of 8 and 16 bits. Re-run it after a change of the fixture writer or of the
// walk cases' encoding, and check the result in.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "fixture.h"
#include "fuzz_support.h"
#include "walk_case.h"

#ifdef CIV2_CORPUS_MASKS
#include <sstream>

#include "MapPictures.h"
#include "PngCodec.h"
#include "RowSink.h"
#include "mask_case.h"
#include "png_fixture.h"
#endif

namespace {

struct Seed {
    const char* name;
    fixture::Bytes bytes;
};

fixture::FileLayout withTransporters(fixture::FileLayout layout, std::uint32_t count)
{
    layout.transporters = count;
    return layout;
}

fixture::FileLayout flat(fixture::FileLayout layout)
{
    layout.flatEarth = 1;
    return layout;
}

fixture::FileLayout withoutPostMap(fixture::FileLayout layout)
{
    layout.postMap.clear();
    return layout;
}

fixture::FileLayout withTrailing(fixture::FileLayout layout)
{
    layout.trailing = {0xde, 0xad, 0xbe, 0xef, 0x01};
    return layout;
}

fixture::Bytes truncated(fixture::Bytes bytes, std::size_t drop)
{
    bytes.resize(bytes.size() - drop);
    return bytes;
}

// Files that load (version 51 when asked for): every version, ToT with
// transporters and several maps, flat and round, map-only with and without
// bytes after the terrain.
std::vector<Seed> loadableFiles()
{
    using namespace fixture;
    return {
        {"cic", build(makeLayout(CIC, 8, 4))},
        {"fw_flat", build(flat(makeLayout(FW, 6, 4)))},
        {"mge_no_post_map", build(withoutPostMap(makeLayout(MGE, 10, 3)))},
        {"tot10_2_transporters_2_maps", build(withTransporters(makeLayout(TOT10, 4, 4, 2), 2))},
        {"tot11_4_maps", build(makeLayout(TOT11, 6, 2, 4))},
        {"tot11_5_maps_flat", build(flat(withTransporters(makeLayout(TOT11, 4, 2, 5), 1)))},
        {"tot11_v51_one_map", build(makeLayout(TOT11_V51, 6, 2))},
        {"tot11_v51_2_transporters_2_maps", build(withTransporters(makeLayout(TOT11_V51, 4, 4, 2), 2))},
        {"map_only", build(makeLayout(MAP_ONLY, 8, 4))},
        {"map_only_trailing", build(withTrailing(makeLayout(MAP_ONLY, 6, 6)))},
        {"map_only_odd_width", build(makeLayout(MAP_ONLY, 7, 4, 1, 13))},
    };
}

// Files that fail to load, each a different way.
std::vector<Seed> brokenFiles()
{
    using namespace fixture;
    Bytes unknownVersion = build(makeLayout(MGE, 4, 2));
    unknownVersion.resize(16);
    unknownVersion[VERSION_OFFSET] = 41;
    return {
        {"short", Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {"version_41", unknownVersion},
        {"mge_cut_in_terrain", truncated(build(withoutPostMap(makeLayout(MGE, 8, 2))), 3)},
        {"map_only_cut_in_terrain", truncated(build(makeLayout(MAP_ONLY, 8, 2)), 1)},
        {"map_only_area_too_small", build(makeLayout(MAP_ONLY, 8, 4, 1, 10))},
    };
}

std::vector<Seed> walkCases()
{
    struct Named {
        const char* name;
        fuzz::WalkCase walk;
    };
    const Named cases[] = {
        {"flat_20x20_corner", {20, 20, true, 0, 0}},
        {"round_20x20_corner", {20, 20, false, 0, 0}},
        {"round_20x20_west_edge", {20, 20, false, 0, 10}},
        {"flat_20x20_east_edge", {20, 20, true, 19, 9}},
        {"flat_6x6_gives_up", {6, 6, true, 3, 1}},
        {"round_8x8_gives_up", {8, 8, false, 0, 0}},
        {"round_2x3_above", {2, 3, false, 1, -9}},
        {"wide_round_strip", {60000, 1, false, 59998, 0}},
        {"tall_flat_column", {2, 30000, true, 1, 29999}},
        {"flat_one_column_tall", {1, 65000, true, 0, 64000}},
        {"flat_two_columns_odd_walk", {2, 30000, true, 0, 29999}},
    };
    std::vector<Seed> seeds;
    for (const Named& each : cases) {
        fixture::Bytes bytes = fuzz::encodeWalkCase(each.walk);
        // Three more cases follow in every input; these add a narrow round
        // map, an ordinary flat one and a centre off the map.
        for (const fuzz::WalkCase& more : {fuzz::WalkCase{5, 9, false, 2, 4}, fuzz::WalkCase{40, 30, true, 17, 13},
                                          fuzz::WalkCase{12, 12, true, -10, 30}}) {
            const fixture::Bytes extra = fuzz::encodeWalkCase(more);
            bytes.insert(bytes.end(), extra.begin(), extra.end());
        }
        seeds.push_back({each.name, bytes});
    }
    return seeds;
}

#ifdef CIV2_CORPUS_MASKS

// Hands a picture's rows to a PNG file of width x height pixels, the
// picture's top left part, with its first tile (2 x paintScale pixels
// across, paintScale down) painted magenta; paintScale 0 paints nothing.
class MaskSink : public RgbRowSink {
public:
    MaskSink(const std::string& path, long width, long height, int paintScale)
        : writer(path, width, height), width(width), height(height), paintScale(paintScale)
    {
    }
    void takeRow(const unsigned char* rgb) override
    {
        if (row >= height)
            return;
        std::vector<unsigned char> kept(rgb, rgb + 3 * width);
        for (long px = 0; row < paintScale && px < 2L * paintScale && px < width; ++px) {
            kept[3 * px] = 255;
            kept[3 * px + 1] = 0;
            kept[3 * px + 2] = 255;
        }
        writer.takeRow(kept.data());
        ++row;
    }
    void finish() { writer.finish(); }

private:
    PngFileWriter writer;
    long width;
    long height;
    int paintScale;
    long row = 0;
};

struct MaskSeed {
    const char* name;
    fixture::FileLayout layout;
    int scale;
    int gridStep;
    bool mapPartOnly;
    bool paint;
    bool interlaced;
};

// A picture of seed's map as show draws it, behind the prefix that gives
// the map's size.
fixture::Bytes maskInput(const MaskSeed& seed, const std::string& scratch)
{
    Civ2SavedGame game;
    const fixture::Bytes file = fixture::build(seed.layout);
    std::istringstream in(std::string(file.begin(), file.end()), std::ios::binary);
    game.loadFrom(in, seed.layout.version == fixture::MAP_ONLY ? "seed.mp" : "seed.sav",
                  fixture::loadOptionsFor(seed.layout.version));
    const Civ2Map& map = *game.getMap(0);
    PictureOptions options;
    options.scale = seed.scale;
    options.gridStep = seed.gridStep;
    const FertilityPicture picture(map, options);
    const long width = seed.mapPartOnly ? static_cast<long>(map.getWidth()) * seed.scale : picture.pixelWidth();
    const long height = seed.mapPartOnly ? picture.mapPixelHeight() : picture.pixelHeight();
    {
        MaskSink sink(scratch, width, height, seed.paint ? seed.scale : 0);
        picture.draw(sink);
        sink.finish();
    }
    if (seed.interlaced)
        fixture::writePng(scratch, fixture::readPng(scratch), true);
    fixture::Bytes bytes = fuzz::encodeMaskCase({map.getWidth(), map.getHeight(), map.isFlat()});
    const fixture::Bytes png = fixture::readFile(scratch);
    bytes.insert(bytes.end(), png.begin(), png.end());
    return bytes;
}

std::vector<Seed> maskPictures()
{
    using namespace fixture;
    FileLayout flatMap = makeLayout(MAP_ONLY, 8, 4);
    flatMap.flatEarth = 1;
    const MaskSeed seeds[] = {
        {"mge_scale_1", makeLayout(MGE, 20, 10), 1, 0, false, true, false},
        {"mge_scale_2_grid", makeLayout(MGE, 20, 10), 2, 1, false, true, false},
        {"map_only_scale_3_map_part", makeLayout(MAP_ONLY, 8, 4), 3, 0, true, true, false},
        {"flat_scale_4_grid_unpainted", flatMap, 4, 2, false, false, false},
        {"odd_width_scale_2_interlaced", makeLayout(MAP_ONLY, 7, 4, 1, 13), 2, 0, false, true, true},
        {"tot_scale_12_map_part", makeLayout(TOT11, 6, 2), 12, 0, true, true, false},
    };
    const TempDir dir;
    std::vector<Seed> inputs;
    for (const MaskSeed& seed : seeds)
        inputs.push_back({seed.name, maskInput(seed, dir.path("seed.png"))});
    return inputs;
}

// Grey heightmaps (one with gaps) and the mask pictures, each behind the
// prefix that gives the map's size.
std::vector<Seed> makePictures()
{
    std::vector<Seed> inputs = maskPictures();
    for (int bits : {8, 16}) {
        const int width = 9;
        const int height = 5;
        std::vector<std::uint16_t> samples;
        for (int at = 0; at < width * height; ++at)
            samples.push_back(static_cast<std::uint16_t>(at * (bits == 8 ? 5 : 1301)));
        fixture::Bytes bytes = fuzz::encodeMaskCase({20, 10, bits == 16});
        const fixture::Bytes png = fixture::greyPng(width, height, bits, samples);
        bytes.insert(bytes.end(), png.begin(), png.end());
        inputs.push_back({bits == 8 ? "grey_8_bits" : "grey_16_bits_flat", bytes});
    }
    // Data with gaps, as a moisture picture may be: every third pixel transparent.
    std::vector<std::uint16_t> samples;
    std::vector<std::uint16_t> alphas;
    for (int at = 0; at < 9 * 5; ++at) {
        samples.push_back(static_cast<std::uint16_t>(at * 1301));
        alphas.push_back(at % 3 == 0 ? 0 : 65535);
    }
    fixture::Bytes bytes = fuzz::encodeMaskCase({20, 10, false});
    const fixture::Bytes png = fixture::greyPng(9, 5, 16, samples, alphas);
    bytes.insert(bytes.end(), png.begin(), png.end());
    inputs.push_back({"grey_alpha_16_bits", bytes});
    return inputs;
}

#endif

void writeAll(const std::filesystem::path& dir, const std::vector<Seed>& seeds)
{
    std::filesystem::create_directories(dir);
    for (const Seed& seed : seeds)
        fixture::writeFile((dir / seed.name).string(), seed.bytes);
}

// The walk cases must read back as written, or the seeds test other cases
// than their names say.
void checkWalkEncoding(const std::vector<Seed>& seeds)
{
    for (const Seed& seed : seeds) {
        fuzz::ByteReader input(seed.bytes.data(), seed.bytes.size());
        const fuzz::WalkCase c = fuzz::readWalkCase(input);
        const fixture::Bytes again = fuzz::encodeWalkCase(c);
        if (!std::equal(again.begin(), again.end(), seed.bytes.begin()))
            fuzz::fail(std::string("walk case ") + seed.name + " does not read back as written");
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s corpus-directory\n", argv[0]);
        return 2;
    }
    try {
        const std::filesystem::path root = argv[1];
        std::vector<Seed> loadSeeds = loadableFiles();
        const std::vector<Seed> broken = brokenFiles();
        writeAll(root / "round_trip", loadSeeds);
        loadSeeds.insert(loadSeeds.end(), broken.begin(), broken.end());
        writeAll(root / "load", loadSeeds);
        const std::vector<Seed> walks = walkCases();
        checkWalkEncoding(walks);
        writeAll(root / "walk", walks);
#ifdef CIV2_CORPUS_MASKS
        writeAll(root / "mask", maskPictures());
        writeAll(root / "picture", makePictures());
#endif
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
