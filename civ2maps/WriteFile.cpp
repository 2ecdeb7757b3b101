/*
 * Wraps the library's replace-a-file calls for this program: writeReplacing for any file produced
 * by a callback into a temporary path, and writeGame for streaming a saved game straight into the
 * temporary. Both register the temporary with Interruption::WriteInProgress and turn system
 * failures (open, write, not a regular file) into std::runtime_error worded by writeFailureText;
 * failures about the content pass through unchanged.
 */
#include "WriteFile.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "Interruption.h"
#include "SystemReason.h"
#include "civ2replacefile.h"

namespace {

// Rethrows a failure of the system to create, write or replace target in a
// designer's terms: what could not be written and the system's reason.
[[noreturn]] void rethrowForDesigner(const Civ2Failure& failure, const std::string& target)
{
    // System kinds become a designer's message; content kinds fall through to rethrow the original
    // exception.
    switch (failure.kind()) {
    case Civ2Failure::Kind::NOT_REGULAR_FILE:
    case Civ2Failure::Kind::CANNOT_OPEN:
    case Civ2Failure::Kind::CANNOT_WRITE:
        throw std::runtime_error(writeFailureText(target, failure));
    case Civ2Failure::Kind::UNKNOWN_VERSION:
    case Civ2Failure::Kind::ENDS_EARLY:
    case Civ2Failure::Kind::TILE_OFF_GRID:
    case Civ2Failure::Kind::TILE_OFF_MAP:
        break;
    }
    // A bare throw rethrows the exception currently handled, which is only valid inside a catch.
    throw; // called only while failure is being handled
}

} // namespace

std::string writeFailureText(const std::string& target, const Civ2Failure& failure)
{
    const std::string written = "cannot write " + target + ": ";
    // No system reason exists for this kind, so the text stands alone.
    if (failure.kind() == Civ2Failure::Kind::NOT_REGULAR_FILE)
        return written + "not a regular file";
    const std::string reason = SystemReason::of(failure);
    // Only a permission-denied open names the folder: "maps/out.sav" gives "cannot write
    // maps/out.sav: the folder maps lets no new file be made (REASON)", and "out.sav" names "the
    // current folder".
    if (failure.kind() != Civ2Failure::Kind::CANNOT_OPEN ||
        failure.systemError() != std::make_error_condition(std::errc::permission_denied))
        return written + reason;
    const std::string folder = std::filesystem::path(target).parent_path().string();
    return written + (folder.empty() ? std::string("the current folder") : "the folder " + folder) +
           " lets no new file be made (" + reason + ")";
}

void writeReplacing(const std::string& target, const std::function<void(const std::string& temporary)>& write)
{
    // Created before replacing starts so the callback can hand it the temporary file's name.
    Interruption::WriteInProgress progress(target);
    try {
        // The third argument reports the temporary's name to progress as soon as it exists.
        Civ2ReplaceFile::replace(target, write, [&](const std::string& temporary) { progress.watch(temporary); });
    } catch (const Civ2Failure& failure) {
        rethrowForDesigner(failure, target);
    }
}

void writeGame(Civ2SavedGame& game, const std::string& target)
{
    // The game goes straight into the one temporary file that replaces target.
    Interruption::WriteInProgress progress(target);
    try {
        Civ2ReplaceFile::replaceWriting(
            target, [&](std::ostream& out) { game.saveTo(out, target); },
            [&](const std::string& temporary) { progress.watch(temporary); });
    } catch (const Civ2Failure& failure) {
        rethrowForDesigner(failure, target);
    }
}
