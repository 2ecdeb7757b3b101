// How civ2fert writes every file it makes: through the library's
// replace-a-file module, with failures told in a designer's terms.
#ifndef CIV2FERT_WRITEFILE_H
#define CIV2FERT_WRITEFILE_H

#include <functional>
#include <string>

#include "civ2sav.h"

// Gives target the content that write(temporary) writes into a temporary
// file, as Civ2ReplaceFile::replace does: target keeps its old bytes (or
// stays missing) on any failure, and no temporary file is left.
// A target that cannot be created, written or replaced is reported as
// std::runtime_error "cannot write TARGET: " + the system's reason (or
// "not a regular file" for a directory, device or pipe); any other failure
// of write passes through with its own message. Stopped by a signal (see
// Interruption.h) while it writes, it removes the temporary file.
void writeReplacing(const std::string& target, const std::function<void(const std::string& temporary)>& write);

// Writes game to target through one temporary file, which is written once,
// flushed and renamed over target (Civ2ReplaceFile::replaceWriting); a
// map-only file loaded by loadGame keeps the bytes that followed its
// terrain block. Fails as writeReplacing does, with Civ2SavedGame::saveTo's
// messages for what is not a failure of the system.
void writeGame(Civ2SavedGame& game, const std::string& target);

#endif
