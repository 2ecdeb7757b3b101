#include "WebGame.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "AnalyzeCommand.h"
#include "CommandLine.h"
#include "FertilitySummary.h"
#include "LoadGame.h"
#include "TileCommand.h"

namespace {

// The file's own name without any folder: the library decides a map-only
// file by it, and names the file by it in its messages.
std::string baseName(const std::string& fileName)
{
    const std::string::size_type slash = fileName.find_last_of('/');
    const std::string name = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
    if (name.empty() || name == "." || name == "..")
        throw std::runtime_error("cannot read a file without a name");
    return name;
}

// Until the library reads a game from a stream, the bytes pass through a
// file of the same name in the working folder (memory, in the browser),
// removed again whatever the load did.
class StagedFile {
public:
    StagedFile(const std::string& name, const std::string& bytes) : name(name)
    {
        std::ofstream out(name, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            std::remove(name.c_str());
            throw std::runtime_error("cannot read " + name + ": out of memory");
        }
    }
    ~StagedFile() { std::remove(name.c_str()); }
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

private:
    std::string name;
};

} // namespace

void WebGame::open(const std::string& requestedName, const std::string& bytes)
{
    const std::string name = baseName(requestedName);
    auto loaded = std::make_unique<Civ2SavedGame>();
    {
        const StagedFile staged(name, bytes);
        loadGame(*loaded, name);
    }
    game = std::move(loaded);
    fileName = name;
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
        stale = std::make_unique<StaleTiles>(map);
        outlined = [&](int x, int y) { return stale->contains(x, y); };
    }
    const FertilityPicture picture(map, scale, outlined, style);

    WebPicture drawn;
    drawn.width = picture.pixelWidth();
    drawn.height = picture.pixelHeight();
    if (drawn.width > MAX_PAGE_PIXELS / drawn.height)
        throw std::runtime_error("Picture of " + std::to_string(drawn.width) + " x " + std::to_string(drawn.height) +
                                 " pixels is too large for the page; choose a smaller scale.");
    std::vector<unsigned char> row(static_cast<std::size_t>(drawn.width) * 3);
    drawn.rgba.resize(static_cast<std::size_t>(drawn.width) * static_cast<std::size_t>(drawn.height) * 4);
    unsigned char* out = drawn.rgba.data();
    for (long py = 0; py < drawn.height; ++py) {
        picture.renderRow(py, row.data());
        for (std::size_t rgb = 0; rgb < row.size(); rgb += 3) {
            *out++ = row[rgb];
            *out++ = row[rgb + 1];
            *out++ = row[rgb + 2];
            *out++ = 255;
        }
    }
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
    const long x = (column + row) % 2 == 0 ? column : column - 1;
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
    std::ostringstream text;
    printTile(text, opened, mapIndex, x, y);
    return text.str();
}

std::string WebGame::analysis(int mapIndex) const
{
    Civ2SavedGame& opened = openGame();
    requireMap(opened, fileName, mapIndex);
    std::ostringstream text;
    printAnalysis(text, fileName, opened, mapIndex);
    return text.str();
}
