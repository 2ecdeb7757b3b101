#include "WriteFile.h"

#include <stdexcept>

#include "SystemReason.h"
#include "civ2replacefile.h"

namespace {

bool startsWith(const std::string& text, const std::string& start)
{
    return text.compare(0, start.size(), start) == 0;
}

// The messages with which creating, writing or renaming the file fails, as
// the library and the picture writer give them once the temporary file's
// name has been replaced by target's.
bool isWriteFailure(const std::string& message, const std::string& target)
{
    return message == "Could not open file: " + target || message == "File: " + target + " Write Error." ||
           startsWith(message, "Could not write picture: " + target);
}

} // namespace

void writeReplacing(const std::string& target, const std::function<void(const std::string& temporary)>& write)
{
    SystemReason::clear();
    try {
        Civ2ReplaceFile::replace(target, write);
    } catch (const std::runtime_error& error) {
        // Read before anything else can call the system again.
        const std::string reason = SystemReason::last();
        const std::string message = error.what();
        if (message == "Could not replace " + target + ": not a regular file")
            throw std::runtime_error("cannot write " + target + ": not a regular file");
        if (isWriteFailure(message, target))
            throw std::runtime_error("cannot write " + target + ": " + reason);
        throw;
    }
}
