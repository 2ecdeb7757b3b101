// civ2maps: shows the stored fertility of a map of a saved game, scenario or
// map-only file, draws it as a picture, refreshes it after the terrain has
// been edited or sets it on tiles a designer chooses, shows what one tile
// holds, and checks a map's land and water. See Civ2Maps.h.

#include <iostream>
#include <string>
#include <vector>

#include "Civ2Maps.h"
#include "Interruption.h"

int main(int argc, char** argv)
{
    Interruption::install();
    // The library logs its progress only at a level nobody enables here.
    return runCiv2Maps(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc), std::cout, std::cerr);
}
