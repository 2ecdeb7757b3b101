/*
 * Reads, sets, clears and places the start positions of a map-only file, working on the array
 * getCivStart returns and on map 0. A slot counts as set only when neither coordinate is EMPTY.
 * listSlots describes each slot (on the map, terrain, fertility, distance to the nearest other
 * start) and printSlots formats that list. place picks the most fertile city sites spaced apart
 * and rewrites all slots at once.
 */
#include "StartPositions.h"

#include <algorithm>
#include <iomanip>
#include <ostream>
#include <stdexcept>
#include <string>

#include "TileSelection.h"
#include "civ2failure.h"
#include "civ2wholemap.h"

namespace StartPositions {

namespace {

void requireSlot(int slot)
{
    // Valid slots run from 0 to SLOTS - 1.
    if (slot < 0 || slot >= SLOTS)
        throw std::runtime_error("start position slot " + std::to_string(slot) + " does not exist (0 to " +
                                 std::to_string(SLOTS - 1) + ")");
}

void empty(Civ2SavedGame::StartPositions& starts, int slot)
{
    starts.x[slot] = EMPTY;
    starts.y[slot] = EMPTY;
}

bool onMap(const Civ2Map& map, int x, int y)
{
    return Civ2WholeMap::holdsTile(map.getWidth(), map.getHeight(), x, y);
}

// The ring distance from (x, y) to the nearest of others, -1 when none lies
// on the map; others holds whether a tile has a start.
int nearestDistance(const Civ2Map& map, int x, int y, const Civ2WholeMap::TileTable<bool>& others)
{
    int found = -1;
    // The search reaches out to the larger of width and height; only the first start reached is
    // recorded, and distance 0, the tile itself, is skipped.
    const int reach = std::max(map.getWidth(), map.getHeight());
    Civ2WholeMap::forEachTileWithin(map, x, y, reach, [&](int tx, int ty, int distance) {
        if (found < 0 && distance > 0 && others(tx, ty))
            found = distance;
    });
    return found;
}

// Every tile of map storing a city site's fertility, best first, ties row by
// row from the top (the order forEachTile visits, kept by a stable sort).
std::vector<Site> citySites(const Civ2Map& map)
{
    std::vector<Site> sites;
    Civ2WholeMap::forEachTile(map, [&](int x, int y) {
        const int fertility = map.getFertility(x, y);
        // Only fertility above HIGHEST_NON_SITE_FERTILITY counts as a city site.
        if (fertility > Civ2Map::HIGHEST_NON_SITE_FERTILITY)
            sites.push_back(Site{x, y, fertility});
    });
    std::stable_sort(sites.begin(), sites.end(),
                     [](const Site& a, const Site& b) { return a.fertility > b.fertility; });
    return sites;
}

} // namespace

bool isSet(const Civ2SavedGame::StartPositions& starts, int slot)
{
    // A slot with either coordinate EMPTY counts as unset.
    return starts.x[slot] != EMPTY && starts.y[slot] != EMPTY;
}

int clearOffMap(Civ2SavedGame::StartPositions& starts, int width, int height)
{
    int cleared = 0;
    for (int slot = 0; slot < SLOTS; ++slot)
        if (isSet(starts, slot) && !Civ2WholeMap::holdsTile(width, height, starts.x[slot], starts.y[slot])) {
            empty(starts, slot);
            ++cleared;
        }
    return cleared;
}

std::vector<Slot> listSlots(Civ2SavedGame& mapOnly)
{
    const Civ2SavedGame::StartPositions& starts = mapOnly.getCivStart();
    const Civ2Map& map = *mapOnly.getMap(0);
    std::vector<Slot> slots(SLOTS);
    // startsOnTile counts the starts on each tile, to find two starts that share a tile.
    Civ2WholeMap::TileTable<int> startsOnTile(map, 0);
    for (int slot = 0; slot < SLOTS; ++slot) {
        Slot& entry = slots[slot];
        entry.slot = slot;
        entry.set = isSet(starts, slot);
        entry.x = starts.x[slot];
        entry.y = starts.y[slot];
        entry.onMap = entry.set && onMap(map, entry.x, entry.y);
        // Slots that are unset or off the map skip terrain, fertility, the tile count and the
        // distance.
        if (!entry.onMap)
            continue;
        entry.onLand = !isOceanCode(map.getTerrainType(entry.x, entry.y));
        entry.fertility = map.getFertility(entry.x, entry.y);
        ++startsOnTile(entry.x, entry.y);
    }
    for (Slot& entry : slots) {
        if (!entry.onMap)
            continue;
        // Another start on the same tile lies at distance 0.
        if (startsOnTile(entry.x, entry.y) > 1) {
            entry.nearest = 0;
            continue;
        }
        // others marks every other on-map start and is rebuilt for each slot, since each slot
        // leaves out only itself; nearest is -1 when no other start is on the map.
        Civ2WholeMap::TileTable<bool> others(map, false);
        for (const Slot& other : slots)
            if (other.onMap && other.slot != entry.slot)
                others(other.x, other.y) = true;
        entry.nearest = nearestDistance(map, entry.x, entry.y, others);
    }
    return slots;
}

void printSlots(Civ2SavedGame& mapOnly, std::ostream& out)
{
    const std::vector<Slot> slots = listSlots(mapOnly);
    out << "Slot  Tile       Terrain  Site  Nearest start\n";
    for (const Slot& slot : slots) {
        out << std::setw(4) << slot.slot << "  ";
        if (!slot.set) {
            out << "empty\n";
            continue;
        }
        // std::left pads the tile column, and std::right is set back so the next columns' numbers
        // align right.
        out << std::left << std::setw(9) << tileName(slot.x, slot.y) << std::right << "  ";
        if (!slot.onMap) {
            out << "off the map\n";
            continue;
        }
        out << std::left << std::setw(7) << (slot.onLand ? "land" : "water") << std::right << "  " << std::setw(4)
            << slot.fertility << "  ";
        // nearest -1 means no other start lies on the map.
        if (slot.nearest < 0)
            out << "none\n";
        else
            out << slot.nearest << "\n";
    }
}

void setSlot(Civ2SavedGame& mapOnly, int slot, int x, int y)
{
    requireSlot(slot);
    Civ2SavedGame::StartPositions& starts = mapOnly.getCivStart();
    // The map's own check of the tile, with its messages.
    mapOnly.getMap(0)->XYtoOffset(x, y);
    // The onMap test throws Civ2Failure for a tile that passes XYtoOffset but that holdsTile
    // rejects.
    if (!onMap(*mapOnly.getMap(0), x, y))
        throw Civ2Failure(Civ2Failure::Kind::TILE_OFF_MAP, "Invalid x,y coordinates: out of bounds.");
    starts.x[slot] = static_cast<unsigned short>(x);
    starts.y[slot] = static_cast<unsigned short>(y);
}

void clearSlot(Civ2SavedGame& mapOnly, int slot)
{
    requireSlot(slot);
    empty(mapOnly.getCivStart(), slot);
}

std::vector<Site> place(Civ2SavedGame& mapOnly, int count, int apart)
{
    if (count < 1 || count > SLOTS)
        throw std::runtime_error("place takes 1 to " + std::to_string(SLOTS) + " starts");
    if (apart < 1)
        throw std::runtime_error("the minimum distance is at least 1");
    Civ2SavedGame::StartPositions& starts = mapOnly.getCivStart();
    const Civ2Map& map = *mapOnly.getMap(0);

    std::vector<Site> chosen;
    // tooClose marks the tiles within apart - 1 of each chosen site: apart 1 marks only the site
    // itself, apart 3 a radius of 2, so every chosen site lies at least apart from the others.
    Civ2WholeMap::TileTable<bool> tooClose(map, false);
    // The choice is greedy: sites come best fertility first, and each one is taken unless it is
    // marked too close.
    for (const Site& site : citySites(map)) {
        if (static_cast<int>(chosen.size()) == count)
            break;
        if (tooClose(site.x, site.y))
            continue;
        chosen.push_back(site);
        Civ2WholeMap::forEachTileWithin(map, site.x, site.y, apart - 1,
                                        [&](int x, int y, int) { tooClose(x, y) = true; });
    }
    // With fewer sites than count, this throws before any slot changes.
    if (static_cast<int>(chosen.size()) < count)
        throw std::runtime_error("only " + std::to_string(chosen.size()) + " city sites (fertility above " +
                                 std::to_string(Civ2Map::HIGHEST_NON_SITE_FERTILITY) + ") lie at least " +
                                 std::to_string(apart) + " apart; " + std::to_string(count) + " asked");
    // Every slot is emptied, then slots 0 to count - 1 get the chosen sites in fertility order.
    for (int slot = 0; slot < SLOTS; ++slot)
        empty(starts, slot);
    for (std::size_t slot = 0; slot < chosen.size(); ++slot) {
        starts.x[slot] = static_cast<unsigned short>(chosen[slot].x);
        starts.y[slot] = static_cast<unsigned short>(chosen[slot].y);
    }
    return chosen;
}

} // namespace StartPositions
