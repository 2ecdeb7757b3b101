#include "WriteFile.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "SystemReason.h"
#include "civ2replacefile.h"

namespace {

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
    try {
        Civ2ReplaceFile::replace(target, write);
    } catch (const Civ2Failure& failure) {
        switch (failure.kind()) {
        case Civ2Failure::Kind::NOT_REGULAR_FILE:
            throw std::runtime_error("cannot write " + target + ": not a regular file");
        case Civ2Failure::Kind::CANNOT_OPEN:
        case Civ2Failure::Kind::CANNOT_WRITE:
            throw std::runtime_error("cannot write " + target + ": " + SystemReason::of(failure));
        case Civ2Failure::Kind::UNKNOWN_VERSION:
            break;
        }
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
