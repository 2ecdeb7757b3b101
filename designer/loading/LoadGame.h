// How every civ2maps command reads a file and finds the map it works on.
#ifndef CIV2MAPS_LOADGAME_H
#define CIV2MAPS_LOADGAME_H

#include <istream>
#include <string>

#include "civ2sav.h"

// Whether file starts with the PNG signature. Reads at most its first 8
// bytes; a file that cannot be read is no picture. Throws nothing but
// std::bad_alloc.
bool isPngPicture(const std::string& file);

// Loads file into game, reading version 51 (a patched ToT 1.1) besides the
// versions every load reads, and keeping the bytes after a map-only file's
// terrain block so that writeGame writes them back. Fails as
// Civ2SavedGame::load does, with its message, except where a designer needs
// more: a file that cannot be opened is reported as "cannot read FILE: " +
// the system's reason (or that it is a directory), a refused version's
// message ends with what the file looks like (a PNG picture, a map-only
// file not named .mp) or else a hint naming the versions civ2maps reads,
// and any other failure has added in parentheses what civ2maps sees, when it
// sees something: a directory, an empty file, a saved game named .mp, or
// (for a failure of kind ENDS_EARLY) a file shorter than its header says. A
// file named .mp that loads as a map of no tiles but reads as a saved game
// is refused as "File: FILE holds no map (" + that reason + ")". Every
// reason but the directory is worked out from the file's bytes, as
// loadGameFrom works it out, so both tell the same bytes alike.
// A failure leaves game fit only to be loaded again.
void loadGame(Civ2SavedGame& game, const std::string& file);

// Reads the whole of in as loadGame reads the file named file (which only
// names the game in messages and tells a map-only .mp file by its ending):
// the same versions, the same kept bytes, the same messages, reasons and
// hint, worked out from the bytes of in, which must be able to seek. The
// page passes the file's name without its folder (all a browser tells of
// it), so its messages name the file where civ2maps names the path typed.
// Fails as Civ2SavedGame::loadFrom does otherwise; a failure leaves game fit
// only to be loaded again.
void loadGameFrom(Civ2SavedGame& game, std::istream& in, const std::string& file);

// Throws UsageError (a map that does not exist is asked for, as a value out
// of range is) unless game, read from file, has a map mapIndex: "FILE has maps 0 to 1; there is no map 2" (or "FILE has only
// map 0; ..." for a file of one map). Changes nothing.
void requireMap(const Civ2SavedGame& game, const std::string& file, int mapIndex);

#endif
