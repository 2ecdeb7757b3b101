// WebGame's calls about the map as a whole: the start positions of a
// map-only file and the resource seed, each change kept as an edit that
// undo takes back, as the tile edits are.
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>

#include "ResourceSeed.h"
#include "WebGame.h"

std::vector<StartPositions::Slot> WebGame::starts() const
{
    return StartPositions::listSlots(openGame());
}

std::string WebGame::startsText() const
{
    std::ostringstream text;
    StartPositions::printSlots(openGame(), text);
    return text.str();
}

WebEditResult WebGame::setStart(int slot, int x, int y)
{
    Civ2SavedGame& opened = openGame();
    TileEdit edit = recordSettingsEdit(opened, 0, [&](Civ2SavedGame& edited) {
        StartPositions::setSlot(edited, slot, x, y);
    });
    const long changed = edit.empty() ? 0 : 1;
    return record(std::move(edit), 1, changed);
}

int WebGame::resourceSeed(int mapIndex) const
{
    return mapOf(mapIndex).getSeed();
}

WebEditResult WebGame::storeSeed(int mapIndex, int seed)
{
    mapOf(mapIndex);
    if (seed < 0 || seed > ResourceSeed::MAX_SEED)
        throw std::runtime_error("seed " + std::to_string(seed) + " is not between 0 and " +
                                 std::to_string(ResourceSeed::MAX_SEED));
    TileEdit edit = recordSettingsEdit(*game, mapIndex, [&](Civ2SavedGame& edited) {
        ResourceSeed::storeSeed(edited, static_cast<unsigned short>(seed));
    });
    const long changed = edit.empty() ? 0 : 1;
    return record(std::move(edit), 1, changed);
}
