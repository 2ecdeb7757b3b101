#include "TileEdits.h"

#include <cstring>
#include <utility>

namespace {

Civ2Map::Civilization viewOf(int plane)
{
    return static_cast<Civ2Map::Civilization>(Civ2Map::WHITE + plane);
}

} // namespace

bool TileRecord::operator==(const TileRecord& other) const
{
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

void TileEdit::put(Civ2SavedGame& game, bool forward) const
{
    Civ2Map& map = *game.getMap(index);
    for (const RecordChange& change : records)
        map.XYtoOffset(change.x, change.y);
    for (const RecordChange& change : records)
        writeRecord(map, change.x, change.y, forward ? change.after : change.before);
}

EditRecorder::EditRecorder(Civ2Map& map, int mapIndex) : map(map), mapIndex(mapIndex), saved(map)
{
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
    Civ2WholeMap::forEachTile(map, [&](int x, int y) { writeRecord(map, x, y, saved(x, y)); });
}

TileEdit recordEdit(Civ2Map& map, int mapIndex, const std::function<void(Civ2Map& map)>& change)
{
    EditRecorder recorder(map, mapIndex);
    try {
        change(map);
    } catch (...) {
        recorder.restore();
        throw;
    }
    return recorder.edit();
}

void EditHistory::record(TileEdit edit)
{
    if (edit.empty())
        return;
    undone.clear();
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
