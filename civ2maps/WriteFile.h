// How civ2maps writes every file it makes: through the library's
// replace-a-file module, with failures told in a designer's terms.
#ifndef CIV2MAPS_WRITEFILE_H
#define CIV2MAPS_WRITEFILE_H

#include <functional>
#include <string>

#include "civ2failure.h"
#include "civ2sav.h"

// Gives target the content that write(temporary) writes into a temporary
// file, as Civ2ReplaceFile::replace does: target keeps its old bytes (or
// stays missing) on any failure, and no temporary file is left.
// A target that cannot be created, written or replaced is reported as
// std::runtime_error writeFailureText(target, failure); any other failure
// of write passes through with its own message. Stopped by a signal (see
// Interruption.h) while it writes, it removes the temporary file.
void writeReplacing(const std::string& target, const std::function<void(const std::string& temporary)>& write);

// What a designer is told when the system refuses to write target:
// "cannot write TARGET: " + the system's reason, or "not a regular file" for
// a directory, device or pipe. The temporary file that replaces target is
// made in target's folder, so a refusal to create it names that folder
// ("... the folder F lets no new file be made (REASON)"): the folder, not
// the file, is what to fix. Throws nothing but std::bad_alloc.
std::string writeFailureText(const std::string& target, const Civ2Failure& failure);

// Writes game to target through one temporary file, which is written once,
// flushed and renamed over target (Civ2ReplaceFile::replaceWriting); a
// map-only file loaded by loadGame keeps the bytes that followed its
// terrain block. Fails as writeReplacing does, with Civ2SavedGame::saveTo's
// messages for what is not a failure of the system.
void writeGame(Civ2SavedGame& game, const std::string& target);

#endif
