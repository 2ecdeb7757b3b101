#include "civ2wholemap.h"

#include <stdexcept>

namespace Civ2WholeMap {

bool stepWithinMap(Civ2Map::RingIterator& walk)
{
    try {
        ++walk;
    } catch (const std::runtime_error&) {
        // "RingIterator went completely off map.": no tile is left to visit.
        return false;
    }
    return true;
}

void rateWithSimpleModel(Civ2Map& map)
{
    // Lowering acts on the stored rating, so every tile is rated first.
    forEachTile(map, [&](int x, int y) { map.calcFertility(x, y); });
    forEachTile(map, [&](int x, int y) { map.adjustFertility(x, y); });
}

} // namespace Civ2WholeMap
