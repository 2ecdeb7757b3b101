#include "WriteFile.h"

#include <stdexcept>

#include "SystemReason.h"
#include "civ2failure.h"
#include "civ2replacefile.h"

namespace {

// The picture writer's own failure to write target, told by its text; the
// library's failures to open or write a file are told by their kind.
bool isPictureWriteFailure(const std::string& message, const std::string& target)
{
    const std::string failure = "Could not write picture: " + target;
    return message.compare(0, failure.size(), failure) == 0;
}

// The system's reason for failure, read where the library captured it at
// the failing call, else from what the system recorded last.
std::string reasonOf(const std::runtime_error& error)
{
    if (const Civ2Failure* failure = dynamic_cast<const Civ2Failure*>(&error)) {
        if (failure->systemError())
            return failure->systemError().message();
    }
    return SystemReason::last();
}

// Rethrows a failure of writing target in a designer's terms: what could
// not be written and the system's reason; other failures pass unchanged.
[[noreturn]] void rethrowForDesigner(const std::runtime_error& error, const std::string& target)
{
    // Read before anything else can call the system again.
    const std::string reason = reasonOf(error);
    if (const Civ2Failure* failure = dynamic_cast<const Civ2Failure*>(&error)) {
        if (failure->kind() == Civ2Failure::Kind::NOT_REGULAR_FILE)
            throw std::runtime_error("cannot write " + target + ": not a regular file");
        if (failure->kind() == Civ2Failure::Kind::CANNOT_OPEN || failure->kind() == Civ2Failure::Kind::CANNOT_WRITE)
            throw std::runtime_error("cannot write " + target + ": " + reason);
    }
    if (isPictureWriteFailure(error.what(), target))
        throw std::runtime_error("cannot write " + target + ": " + reason);
    throw;
}

} // namespace

void writeReplacing(const std::string& target, const std::function<void(const std::string& temporary)>& write)
{
    SystemReason::clear();
    try {
        Civ2ReplaceFile::replace(target, write);
    } catch (const std::runtime_error& error) {
        rethrowForDesigner(error, target);
    }
}

void writeGame(Civ2SavedGame& game, const std::string& target)
{
    // The game goes straight into the one temporary file that replaces target.
    SystemReason::clear();
    try {
        Civ2ReplaceFile::replaceWriting(target, [&](std::ostream& out) { game.saveTo(out, target); });
    } catch (const std::runtime_error& error) {
        rethrowForDesigner(error, target);
    }
}
