#include "civ2wholemap.h"

namespace Civ2WholeMap {

void rateWithSimpleModel(Civ2Map& map)
{
    // Lowering acts on the stored rating, so every tile is rated first.
    forEachTile(map, [&](int x, int y) { map.calcFertility(x, y); });
    forEachTile(map, [&](int x, int y) { map.adjustFertility(x, y); });
}

} // namespace Civ2WholeMap
