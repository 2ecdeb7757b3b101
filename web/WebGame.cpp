#include "WebGame.h"

#include <sstream>
#include <stdexcept>
#include <utility>

#include "AnalysisReport.h"
#include "MapSummary.h"
#include "LoadGame.h"
#include "TileReport.h"
#include "civ2wholemap.h"

namespace {

// The file's own name without any folder: the library decides a map-only
// file by it, and names the file by it in its messages.
std::string baseName(const std::string& fileName)
{
    const std::string::size_type slash = fileName.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
    if (name.empty() || name == "." || name == "..")
        throw std::runtime_error("cannot read a file without a name");
    return name;
}

// Receives a picture's rows into the page's RGBA buffer.
class RgbaSink : public RgbRowSink {
public:
    RgbaSink(long width, std::vector<unsigned char>& rgba) : pixelsPerRow(width), out(rgba.data()) {}
    void takeRow(const unsigned char* rgb) override
    {
        for (long pixel = 0; pixel < pixelsPerRow; ++pixel, rgb += 3) {
            *out++ = rgb[0];
            *out++ = rgb[1];
            *out++ = rgb[2];
            *out++ = 255;
        }
    }

private:
    long pixelsPerRow;
    unsigned char* out;
};

// The fertility values a tile stores: a nibble, as civ2fert set takes them.
const int MIN_FERTILITY = 0;
const int MAX_FERTILITY = 15;

} // namespace

void WebGame::open(const std::string& requestedName, const std::string& bytes)
{
    const std::string name = baseName(requestedName);
    auto loaded = std::make_unique<Civ2SavedGame>();
    std::istringstream in(bytes);
    loadGameFrom(*loaded, in, name);
    game = std::move(loaded);
    fileName = name;
    done.clear();
    undone.clear();
}

Civ2SavedGame& WebGame::openGame() const
{
    if (!game)
        throw std::runtime_error("No game is open.");
    return *game;
}

Civ2Map& WebGame::mapOf(int mapIndex) const
{
    Civ2SavedGame& opened = openGame();
    requireMap(opened, fileName, mapIndex);
    return *opened.getMap(mapIndex);
}

void WebGame::checkScale(int scale)
{
    if (scale < MIN_SCALE || scale > MAX_SCALE)
        throw std::runtime_error("scale " + std::to_string(scale) + " is not between " + std::to_string(MIN_SCALE) +
                                 " and " + std::to_string(MAX_SCALE));
}

std::vector<WebMapEntry> WebGame::maps() const
{
    Civ2SavedGame& opened = openGame();
    std::vector<WebMapEntry> entries;
    for (int index = 0; index < opened.getNumMaps(); ++index) {
        const Civ2Map& map = *opened.getMap(index);
        WebMapEntry entry;
        entry.index = index;
        entry.width = map.getWidth();
        entry.height = map.getHeight();
        entries.push_back(entry);
    }
    return entries;
}

std::string WebGame::summary(int mapIndex) const
{
    mapOf(mapIndex);
    std::ostringstream text;
    printSummary(text, fileName, summarise(*game, mapIndex));
    return text.str();
}

WebPicture WebGame::draw(int mapIndex, int scale, PictureStyle style, bool outlineStale) const
{
    checkScale(scale);
    const Civ2Map& map = mapOf(mapIndex);
    std::unique_ptr<StaleTiles> stale;
    std::function<bool(int, int)> outlined;
    if (outlineStale) {
        stale = std::make_unique<StaleTiles>(*game, map);
        outlined = [&](int x, int y) { return stale->contains(x, y); };
    }
    PictureOptions options;
    options.scale = scale;
    options.style = style;
    options.outlineMeaning = outlineStale ? OutlineMeaning::STALE : OutlineMeaning::DIFFERS;
    const FertilityPicture picture(map, options, outlined);

    WebPicture drawn;
    drawn.width = picture.pixelWidth();
    drawn.height = picture.pixelHeight();
    if (drawn.width > MAX_PAGE_PIXELS / drawn.height)
        throw std::runtime_error("Picture of " + std::to_string(drawn.width) + " x " + std::to_string(drawn.height) +
                                 " pixels is too large for the page; choose a smaller scale.");
    drawn.rgba.resize(static_cast<std::size_t>(drawn.width) * static_cast<std::size_t>(drawn.height) * 4);
    RgbaSink sink(drawn.width, drawn.rgba);
    picture.draw(sink);
    return drawn;
}

WebTilePosition WebGame::tileAt(int mapIndex, int scale, long px, long py) const
{
    checkScale(scale);
    const Civ2Map& map = mapOf(mapIndex);
    WebTilePosition position;
    if (px < 0 || py < 0)
        return position;
    // Tile (x, y) covers columns x and x + 1 of row y, and x + y is even.
    const long column = px / scale;
    const long row = py / scale;
    long x = (column + row) % 2 == 0 ? column : column - 1;
    // Column 0 of an odd row is the right half of the row's last tile where
    // that tile crosses a round map's seam (FertilityPicture draws it there).
    const long lastX = map.getWidth() - 1;
    if (x < 0 && !map.isFlat() && (lastX + row) % 2 == 0)
        x = lastX;
    if (row >= map.getHeight() || x < 0 || x >= map.getWidth())
        return position;
    position.onMap = true;
    position.x = static_cast<int>(x);
    position.y = static_cast<int>(row);
    return position;
}

std::string WebGame::tile(int mapIndex, int x, int y) const
{
    Civ2SavedGame& opened = openGame();
    requireMap(opened, fileName, mapIndex);
    return tileReport(opened, mapIndex, x, y);
}

std::string WebGame::analysis(int mapIndex) const
{
    Civ2SavedGame& opened = openGame();
    requireMap(opened, fileName, mapIndex);
    return analysisReport(fileName, opened, mapIndex);
}

WebEditResult WebGame::set(int mapIndex, int value, const TileSelection& selection)
{
    Civ2Map& map = mapOf(mapIndex);
    if (value < MIN_FERTILITY || value > MAX_FERTILITY)
        throw std::runtime_error("fertility " + std::to_string(value) + " is not between " +
                                 std::to_string(MIN_FERTILITY) + " and " + std::to_string(MAX_FERTILITY));
    const std::vector<TileSpot> tiles = chooseTiles(map, selection);

    std::vector<TileChange> changes;
    for (const TileSpot& tile : tiles) {
        const int before = map.getFertility(tile.x, tile.y);
        if (before != value)
            changes.push_back(TileChange{tile.x, tile.y, before, value});
    }
    for (const TileChange& change : changes)
        map.setFertility(change.x, change.y, static_cast<unsigned char>(change.after));

    WebEditResult result;
    result.chosen = static_cast<long>(tiles.size());
    result.changed = static_cast<long>(changes.size());
    record(mapIndex, std::move(changes));
    return result;
}

WebEditResult WebGame::refresh(int mapIndex, const TileSelection& selection)
{
    Civ2Map& map = mapOf(mapIndex);
    MapRefresh refreshed;
    WebEditResult result;
    if (selection.empty()) {
        refreshed = refreshMap(map, mapIndex, FertilityModel::GAME);
        result.chosen = refreshed.tiles;
    } else {
        const std::vector<TileSpot> chosenTiles = chooseTiles(map, selection);
        refreshed = refreshMap(map, mapIndex, FertilityModel::GAME, tilesChosenOn(map, chosenTiles));
        result.chosen = static_cast<long>(chosenTiles.size());
    }
    result.changed = refreshed.changed;
    record(mapIndex, std::move(refreshed.changes));
    return result;
}

void WebGame::record(int mapIndex, std::vector<TileChange> changes)
{
    if (changes.empty())
        return; // nothing to take back, and what was undone can still be redone
    undone.clear();
    if (done.size() == MAX_UNDO_EDITS)
        done.erase(done.begin());
    done.push_back(Edit{mapIndex, std::move(changes)});
}

int WebGame::undo()
{
    return moveLastEdit(done, undone, false);
}

int WebGame::redo()
{
    return moveLastEdit(undone, done, true);
}

int WebGame::moveLastEdit(std::vector<Edit>& from, std::vector<Edit>& to, bool forward)
{
    if (from.empty())
        return -1;
    Edit edit = std::move(from.back());
    from.pop_back();
    Civ2Map& map = mapOf(edit.mapIndex);
    for (const TileChange& change : edit.changes)
        map.setFertility(change.x, change.y, static_cast<unsigned char>(forward ? change.after : change.before));
    to.push_back(std::move(edit));
    return to.back().mapIndex;
}

std::string WebGame::saved() const
{
    std::ostringstream out;
    openGame().saveTo(out, fileName);
    return out.str();
}
