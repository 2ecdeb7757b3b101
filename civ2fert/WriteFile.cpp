#include "WriteFile.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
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

// The library writes a map-only file as header, start positions and terrain
// block and drops whatever followed the terrain block in the file it read.
// Appends those bytes of input to output, so that the written file differs
// from the input only where the game was edited.
void keepBytesAfterMap(const std::string& input, const std::string& output)
{
    std::error_code error;
    const std::uintmax_t inputSize = std::filesystem::file_size(input, error);
    const std::uintmax_t outputSize = error ? 0 : std::filesystem::file_size(output, error);
    const std::string failure = "Could not copy the bytes after the map from " + input;
    if (error)
        throw std::runtime_error(failure);
    if (inputSize <= outputSize)
        return;

    std::ifstream in(input, std::ios::binary);
    std::ofstream out(output, std::ios::binary | std::ios::app);
    if (!in.is_open() || !out.is_open() || !in.seekg(static_cast<std::streamoff>(outputSize)))
        throw std::runtime_error(failure);
    char buffer[65536];
    std::uintmax_t left = inputSize - outputSize;
    while (left > 0) {
        const std::streamsize wanted =
            static_cast<std::streamsize>(left < sizeof buffer ? left : sizeof buffer);
        if (!in.read(buffer, wanted) || !out.write(buffer, wanted))
            throw std::runtime_error(failure);
        left -= static_cast<std::uintmax_t>(wanted);
    }
    out.close();
    if (out.fail())
        throw std::runtime_error(failure);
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

void writeGame(Civ2SavedGame& game, const std::string& readFrom, const std::string& target)
{
    writeReplacing(target, [&](const std::string& temporary) {
        game.save(temporary);
        if (game.isMapOnly())
            keepBytesAfterMap(readFrom, temporary);
    });
}
