/*
 * Records and replays edits of a map's tile records and of a game's settings. EditRecorder copies
 * every record when it is made; after a change, edit() compares each tile with its copy, and
 * restore() writes the copies back. recordEdit and recordSettingsEdit wrap a change in such a
 * snapshot and roll back on any throw. EditHistory keeps edits on a done stack and an undone
 * stack, moving the top edit between them on undo or redo.
 */
#include "TileEdits.h"

#include <cstring>
#include <utility>

namespace {

Civ2Map::Civilization viewOf(int plane)
{
    // Plane n names the civilisation n steps after WHITE.
    return static_cast<Civ2Map::Civilization>(Civ2Map::WHITE + plane);
}

} // namespace

bool TileRecord::operator==(const TileRecord& other) const
{
    // Equal only when the cell and all views match. On a map without views both sides hold zeros,
    // so the cell alone decides.
    return std::memcmp(&cell, &other.cell, sizeof cell) == 0 && std::memcmp(views, other.views, sizeof views) == 0;
}

TileRecord readRecord(const Civ2Map& map, int x, int y)
{
    TileRecord record;
    record.cell = map.getRecord(x, y);
    if (map.hasCivViews())
        for (int plane = 0; plane < Civ2Map::NUM_CIV_VIEWS; ++plane)
            record.views[plane] = map.getCivView(x, y, viewOf(plane)).getByte();
    return record;
}

void writeRecord(Civ2Map& map, int x, int y, const TileRecord& record)
{
    map.setRecord(x, y, record.cell); // checks the tile first
    if (map.hasCivViews())
        for (int plane = 0; plane < Civ2Map::NUM_CIV_VIEWS; ++plane)
            map.setCivView(x, y, viewOf(plane), record.views[plane]);
}

bool GameSettings::operator==(const GameSettings& other) const
{
    return hasStarts == other.hasStarts && std::memcmp(&starts, &other.starts, sizeof starts) == 0 &&
           headerSeed == other.headerSeed && mapSeeds == other.mapSeeds;
}

GameSettings readSettings(Civ2SavedGame& game)
{
    GameSettings settings;
    settings.headerSeed = game.getSeed();
    // Start positions are kept only for map-only files. For other files hasStarts stays false and
    // starts stays zeroed.
    settings.hasStarts = game.isMapOnly();
    if (settings.hasStarts)
        settings.starts = game.getCivStart();
    for (int index = 0; index < game.getNumMaps(); ++index)
        settings.mapSeeds.push_back(game.getMap(index)->getSeed());
    return settings;
}

void writeSettings(Civ2SavedGame& game, const GameSettings& settings)
{
    // Every map and the start block are fetched before any write, so a missing one throws with the
    // game unchanged.
    std::vector<Civ2Map*> maps;
    for (std::size_t index = 0; index < settings.mapSeeds.size(); ++index)
        maps.push_back(game.getMap(static_cast<int>(index)));
    Civ2SavedGame::StartPositions* starts = settings.hasStarts ? &game.getCivStart() : nullptr;
    game.setSeed(settings.headerSeed);
    if (starts != nullptr)
        *starts = settings.starts;
    for (std::size_t index = 0; index < maps.size(); ++index)
        maps[index]->setSeed(settings.mapSeeds[index]);
}

void TileEdit::put(Civ2SavedGame& game, bool forward) const
{
    Civ2Map& map = *game.getMap(index);
    // A settings edit carries no records, so it writes the settings and stops.
    if (changesSettings()) {
        writeSettings(game, forward ? settingsAfter : settingsBefore);
        return;
    }
    // All tiles are checked first, so a bad tile throws before any record is written.
    for (const RecordChange& change : records)
        map.XYtoOffset(change.x, change.y);
    for (const RecordChange& change : records)
        writeRecord(map, change.x, change.y, forward ? change.after : change.before);
}

EditRecorder::EditRecorder(Civ2Map& map, int mapIndex) : map(map), mapIndex(mapIndex), saved(map)
{
    // One TileRecord per tile, held for as long as the recorder lives.
    Civ2WholeMap::forEachTile(map, [&](int x, int y) { saved(x, y) = readRecord(map, x, y); });
}

TileEdit EditRecorder::edit() const
{
    std::vector<RecordChange> changes;
    // Tiles sharing a record (odd width) come one after the other, so a
    // record is kept once by skipping the offset just kept.
    int lastOffset = -1;
    Civ2WholeMap::forEachTile(map, [&](int x, int y) {
        const TileRecord now = readRecord(map, x, y);
        const int offset = map.XYtoOffset(x, y);
        if (now == saved(x, y) || offset == lastOffset)
            return;
        lastOffset = offset;
        changes.push_back(RecordChange{x, y, saved(x, y), now});
    });
    return TileEdit(mapIndex, std::move(changes));
}

void EditRecorder::restore()
{
    // Writes every tile, changed or not. On odd widths a shared record is written twice with the
    // same saved bytes.
    Civ2WholeMap::forEachTile(map, [&](int x, int y) { writeRecord(map, x, y, saved(x, y)); });
}

TileEdit recordEdit(Civ2Map& map, int mapIndex, const std::function<void(Civ2Map& map)>& change)
{
    EditRecorder recorder(map, mapIndex);
    try {
        // change runs on the live map; the catch puts back every record and rethrows the same
        // exception.
        change(map);
    } catch (...) {
        recorder.restore();
        throw;
    }
    return recorder.edit();
}

TileEdit recordSettingsEdit(Civ2SavedGame& game, int mapIndex, const std::function<void(Civ2SavedGame& game)>& change)
{
    GameSettings before = readSettings(game);
    try {
        change(game);
    } catch (...) {
        writeSettings(game, before);
        throw;
    }
    // Settings are read again after change. If nothing changed, before equals after and the edit
    // is empty, which EditHistory::record drops.
    return TileEdit(mapIndex, std::move(before), readSettings(game));
}

void EditHistory::record(TileEdit edit)
{
    // Empty edits return before undone is cleared, so an edit that changed nothing keeps redo
    // available.
    if (edit.empty())
        return;
    undone.clear();
    // At the limit the oldest edit is dropped; with limit 50, recording a 51st edit forgets the
    // first.
    if (done.size() == limit)
        done.erase(done.begin());
    done.push_back(std::move(edit));
}

int EditHistory::undo(Civ2SavedGame& game)
{
    return move(done, undone, game, false);
}

int EditHistory::redo(Civ2SavedGame& game)
{
    return move(undone, done, game, true);
}

void EditHistory::clear()
{
    done.clear();
    undone.clear();
}

int EditHistory::move(std::vector<TileEdit>& from, std::vector<TileEdit>& to, Civ2SavedGame& game, bool forward)
{
    // The edit is applied before it is moved, so if apply or undo throws it stays on its stack and
    // both stacks are unchanged.
    if (from.empty())
        return -1;
    const TileEdit& edit = from.back();
    if (forward)
        edit.apply(game);
    else
        edit.undo(game);
    to.push_back(std::move(from.back()));
    from.pop_back();
    return to.back().mapIndex();
}
