/*
 * Keeps one opened game and answers the page's questions about it. open and openMade replace the
 * game only after loading succeeds, and then clear the undo history and the cached body numbering.
 * Queries go through openGame and mapOf, which throw before any map is read when no game is open
 * or the index is not in the file. preparePicture builds the FertilityPicture that rescalePicture,
 * pictureWindow and pictureLegend draw from, and remembers its settings in preparedLook. set,
 * refresh and paint each pass their TileEdit to record, which stores it in the history; record,
 * undo and redo all drop the cached numbering.
 */
#include "WebGame.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <set>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "AnalysisReport.h"
#include "MapSummary.h"
#include "LoadGame.h"
#include "TilePixels.h"
#include "TileReport.h"
#include "civ2wholemap.h"

namespace {

// The file's own name without any folder: the library decides a map-only
// file by it, and names the file by it in its messages.
std::string baseName(const std::string& fileName)
{
    // Either separator ends the folder part, so "maps/a.mp" and "C:\x\b.sav" keep "a.mp" and
    // "b.sav"; a name ending in a separator leaves an empty name, which is refused.
    const std::string::size_type slash = fileName.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
    if (name.empty() || name == "." || name == "..")
        throw std::runtime_error("cannot read a file without a name");
    return name;
}


} // namespace

void WebGame::open(const std::string& requestedName, const std::string& bytes)
{
    const std::string name = baseName(requestedName);
    // The bytes are read into a fresh game, so a load that throws leaves the open game and its
    // history as they were.
    auto loaded = std::make_unique<Civ2SavedGame>();
    std::istringstream in(bytes);
    loadGameFrom(*loaded, in, name);
    openMade(name, std::move(loaded));
}

void WebGame::openMade(const std::string& requestedName, std::unique_ptr<Civ2SavedGame> made)
{
    // The name is checked before anything is replaced, so a bad name throws with the old game
    // still open; a name open already stripped passes through unchanged.
    const std::string name = baseName(requestedName);
    game = std::move(made);
    fileName = name;
    // The history and the cached numbering described the previous game, so neither may outlive it.
    history.clear();
    forgetNumbering();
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
        entry.flat = map.isFlat();
        entries.push_back(entry);
    }
    return entries;
}

std::string WebGame::summary(int mapIndex) const
{
    // Called only for its checks; summarise then reads the game directly.
    mapOf(mapIndex);
    std::ostringstream text;
    printSummary(text, fileName, summarise(*game, mapIndex));
    return text.str();
}

PictureGeometry WebGame::preparePicture(int mapIndex, int scale, PictureStyle style, bool outlineStale,
                                        int gridStep, bool marks)
{
    checkScale(scale);
    if (gridStep < 0 || gridStep > MAX_GRID_STEP)
        throw std::runtime_error("grid step " + std::to_string(gridStep) + " is not between 0 and " +
                                 std::to_string(MAX_GRID_STEP));
    const Civ2Map& map = mapOf(mapIndex);
    std::unique_ptr<StaleTiles> stale;
    std::function<bool(int, int)> outlined;
    // Stale tiles are worked out only when outlines mean staleness; otherwise outlined stays empty
    // and outlines mean DIFFERS.
    if (outlineStale) {
        stale = std::make_unique<StaleTiles>(*game, map);
        outlined = [&](int x, int y) { return stale->contains(x, y); };
    }
    PictureOptions options;
    options.scale = scale;
    options.style = style;
    options.outlineMeaning = outlineStale ? OutlineMeaning::STALE : OutlineMeaning::DIFFERS;
    options.gridStep = gridStep;
    options.marks = marks;
    // Start positions exist only in a map-only file, so a saved game gets marks without them.
    if (marks && game->isMapOnly()) {
        const Civ2SavedGame::StartPositions& starts = game->getCivStart();
        for (std::size_t i = 0; i < std::size(starts.x); ++i)
            options.startPositions.push_back({starts.x[i], starts.y[i]});
    }
    // prepared and preparedLook change only after the new picture is built, so a throw keeps the
    // old picture and its look together.
    prepared = std::make_unique<FertilityPicture>(map, options, outlined);
    preparedLook = {mapIndex, style, outlineStale, gridStep, marks};
    return prepared->layout();
}

PictureGeometry WebGame::rescalePicture(int scale)
{
    const FertilityPicture& picture = preparedPicture();
    checkScale(scale);
    // Whether marks show depends on scale; when that answer differs between the old and new scale,
    // the copy below cannot add or drop them, so the picture is made again from the map.
    if (picture.marksShownAt(picture.pixelScale()) != picture.marksShownAt(scale))
        return preparePicture(preparedLook.mapIndex, scale, preparedLook.style, preparedLook.outlineStale,
                              preparedLook.gridStep, preparedLook.marks);
    prepared = std::make_unique<FertilityPicture>(picture, scale);
    return prepared->layout();
}

const FertilityPicture& WebGame::preparedPicture() const
{
    if (!prepared)
        throw std::runtime_error("No picture is made.");
    return *prepared;
}

WebPicture WebGame::pictureWindow(long left, long top, long width, long height) const
{
    const FertilityPicture& picture = preparedPicture();
    // Right and bottom are clamped first, then left and top to them. With a picture 100 wide, left
    // -20 and width 50 give right 30, left 0, width 30; left 150 and width 10 give right 100, left
    // 100, width 0. A negative width counts as 0.
    const long right = std::clamp(left + std::max(0L, width), 0L, picture.pixelWidth());
    const long bottom = std::clamp(top + std::max(0L, height), 0L, picture.pixelHeight());
    left = std::clamp(left, 0L, right);
    top = std::clamp(top, 0L, bottom);
    WebPicture drawn;
    drawn.width = right - left;
    drawn.height = bottom - top;
    // The product is taken in size_t, four bytes a pixel in RGBA order.
    drawn.rgba.resize(static_cast<std::size_t>(drawn.width) * static_cast<std::size_t>(drawn.height) * 4);
    picture.renderWindow(left, top, drawn.width, drawn.height, drawn.rgba.data(), PixelLayout::RGBA);
    return drawn;
}

WebPicture WebGame::pictureLegend() const
{
    const FertilityPicture& picture = preparedPicture();
    WebPicture drawn;
    drawn.width = FertilityPicture::LEGEND_WIDTH;
    drawn.height = FertilityPicture::LEGEND_HEIGHT;
    drawn.rgba.resize(static_cast<std::size_t>(drawn.width * drawn.height) * 4);
    picture.renderLegendUnits(drawn.rgba.data(), PixelLayout::RGBA);
    return drawn;
}

WebTilePosition WebGame::tileAt(int mapIndex, int scale, long px, long py) const
{
    checkScale(scale);
    const Civ2Map& map = mapOf(mapIndex);
    const PixelTile pixel = TilePixels::of(map, scale).at(px, py);
    WebTilePosition position;
    position.onMap = pixel.onTile;
    position.x = pixel.x;
    position.y = pixel.y;
    return position;
}

std::vector<TileSpot> WebGame::tilesAlong(int mapIndex, int scale, long px0, long py0, long px1, long py1) const
{
    checkScale(scale);
    mapOf(mapIndex);
    // One step a pixel along the longer axis meets every pixel column or row
    // the stroke crosses, so no tile it passes over is missed.
    const long steps = std::max(std::labs(px1 - px0), std::labs(py1 - py0));
    std::vector<TileSpot> tiles;
    std::set<std::pair<int, int>> seen;
    for (long step = 0; step <= steps; ++step) {
        // Integer interpolation: from (0,0) to (10,4) there are 10 steps, and step 5 lands on
        // (5,2). When both ends are one pixel, the single step looks at it.
        const long px = steps == 0 ? px0 : px0 + (px1 - px0) * step / steps;
        const long py = steps == 0 ? py0 : py0 + (py1 - py0) * step / steps;
        const WebTilePosition position = tileAt(mapIndex, scale, px, py);
        // seen keeps each tile once, in the order the stroke first meets it; off-map pixels are
        // skipped.
        if (position.onMap && seen.insert({position.x, position.y}).second)
            tiles.push_back(TileSpot{position.x, position.y});
    }
    return tiles;
}

std::string WebGame::tile(int mapIndex, int x, int y) const
{
    Civ2SavedGame& opened = openGame();
    requireMap(opened, fileName, mapIndex);
    // The numbering is reused only for the map it was made for; asking about another map rebuilds
    // it.
    if (!reportedNumbering || reportedMap != mapIndex) {
        forgetNumbering();
        reportedNumbering = std::make_unique<Civ2GameBodies::Numbering>(
            Civ2GameBodies::numberingFollowed(*opened.getMap(mapIndex)));
        reportedMap = mapIndex;
    }
    return tileReport(opened, mapIndex, x, y, *reportedNumbering);
}

void WebGame::forgetNumbering() const
{
    reportedNumbering.reset();
    reportedMap = -1;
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
    FertilityEdit set = setFertility(map, mapIndex, chooseTiles(map, selection), value);
    return record(std::move(set.edit), set.chosen, set.changed);
}

WebEditResult WebGame::refresh(int mapIndex, const TileSelection& selection)
{
    Civ2Map& map = mapOf(mapIndex);
    // An empty selection means the whole map, which is passed as a null tile list rather than an
    // empty one.
    const std::vector<TileSpot> chosen = selection.empty() ? std::vector<TileSpot>() : chooseTiles(map, selection);
    FertilityEdit refreshed =
        refreshFertility(map, mapIndex, FertilityModel::GAME, selection.empty() ? nullptr : &chosen);
    return record(std::move(refreshed.edit), refreshed.chosen, refreshed.changed);
}

WebEditResult WebGame::paint(int mapIndex, const PaintChange& change, const TileSelection& selection)
{
    Civ2Map& map = mapOf(mapIndex);
    // An empty change is refused before the terrain check and before tiles are chosen.
    if (!change.changesTiles())
        throw std::runtime_error("a paint needs a terrain, a river, a resource or improvements to put");
    if (change.terrain) {
        // A non-empty refusal names why the game cannot hold that terrain, and it is thrown before
        // any tile changes.
        const std::string refusal = terrainRefusal(*game, *change.terrain, fileName);
        if (!refusal.empty())
            throw std::runtime_error(refusal);
    }
    const std::vector<TileSpot> tiles = chooseTiles(map, selection);
    // The global paint is named explicitly because this member paint hides it.
    PaintResult painted = ::paint(*game, mapIndex, tiles, change);
    return record(std::move(painted.edit), painted.chosen, painted.painted);
}

WebEditResult WebGame::record(TileEdit edit, long chosen, long changed)
{
    WebEditResult result;
    result.chosen = chosen;
    result.changed = changed;
    // touched is read before the edit is moved into the history.
    for (const RecordChange& change : edit.changes())
        result.touched.push_back(TileSpot{change.x, change.y});
    history.record(std::move(edit));
    // The edit changed tiles, so a numbering made before it may no longer match the map.
    forgetNumbering();
    return result;
}

int WebGame::undo()
{
    // The numbering is dropped even when nothing is taken back.
    forgetNumbering();
    // Without a game there is nothing to undo, so -1 is answered just as for an empty history.
    return game ? history.undo(*game) : -1;
}

int WebGame::redo()
{
    forgetNumbering();
    return game ? history.redo(*game) : -1;
}

std::string WebGame::saved() const
{
    std::ostringstream out;
    // Written under the name stored when the game was opened.
    openGame().saveTo(out, fileName);
    return out.str();
}
