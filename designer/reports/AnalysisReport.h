// A map checked as the game's map editor checks it, with a one-line verdict
// naming every limit it breaks: the text civ2maps analyze prints and the
// page shows.
#ifndef CIV2MAPS_ANALYSISREPORT_H
#define CIV2MAPS_ANALYSISREPORT_H

#include <string>

#include "civ2sav.h"

// How many of the largest land bodies are listed with their city sites.
const int LISTED_LAND_BODIES = 10;

// The most city sites --sites lists: as many as a map can have tiles.
const int MAX_LISTED_SITES = 65535;

// The analysis of map mapIndex of a loaded game read from fileName, with
// the sites best city sites listed when sites is above 0. A broken limit is
// reported in the text, never thrown. Throws the library's
// std::runtime_error (a map not in the file: "Cannot get map, ...").
std::string analysisReport(const std::string& fileName, Civ2SavedGame& game, int mapIndex, int sites = 0);

// The last line of analysisReport: "Verdict: OK, ..." or "Verdict: breaks
// N limits: ...", with its newline. Never fails (but std::bad_alloc).
std::string analysisVerdict(const Civ2Map& map);

#endif
