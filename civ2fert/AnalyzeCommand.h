// civ2fert analyze: a map checked as the game's map editor checks it, with
// a one-line verdict naming every limit it breaks.
#ifndef CIV2FERT_ANALYZECOMMAND_H
#define CIV2FERT_ANALYZECOMMAND_H

#include <ostream>
#include <string>

#include "civ2sav.h"

// How many of the largest land bodies are listed with their city sites.
const int LISTED_LAND_BODIES = 10;

// Prints the analysis of map mapIndex of a loaded game read from fileName.
// A broken limit is printed, never thrown. Throws the library's
// std::runtime_error (a map not in the file: "Cannot get map, ..."); nothing
// is printed then.
void printAnalysis(std::ostream& out, const std::string& fileName, Civ2SavedGame& game, int mapIndex);

#endif
