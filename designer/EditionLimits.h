// Which editions of the game take a map, for analyze, map making and the
// page: a view by game (CIC, FW, MGE, ToT) of the library's edition table
// (civ2editions.h), which holds the limits.
#ifndef DESIGNER_EDITIONLIMITS_H
#define DESIGNER_EDITIONLIMITS_H

#include <string>
#include <vector>

namespace EditionLimits {

// One edition's limits on a file's maps.
struct Edition {
    const char* name;
    long maxTiles; // tiles of one map: width / 2 x height
    int maxMaps;   // maps in one file
};

// CIC, FW, MGE and ToT, oldest first, with the limits of the library's
// rows of each. Never fails.
const std::vector<Edition>& editions();

// One edition's answer for a map of tiles tiles in a file of maps maps:
// whether it fits, and if not why ("12000 tiles, at most 10000").
struct Fit {
    const Edition* edition;
    bool fits;
    std::string why; // "" when it fits
};

// Every edition's answer, in the table's order.
std::vector<Fit> fits(long tiles, int maps);

// One line for a report: "Editions: fits every edition (CIC, FW, MGE, ToT)"
// or "Editions: fits ToT; not CIC, FW, MGE (12000 tiles, at most 10000)".
std::string fitsLine(long tiles, int maps);

} // namespace EditionLimits

#endif
