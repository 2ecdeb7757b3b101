/*
 * Creates a directory in the system's temporary directory named stem plus a random number, trying
 * up to 100 names before it throws.
 */
#include "temporary_directory.h"

#include <filesystem>
#include <random>
#include <stdexcept>
#include <system_error>

namespace fixture {

namespace {

const int ATTEMPTS = 100;

} // namespace

std::string makeTemporaryDirectory(const std::string& stem)
{
    const std::filesystem::path parent = std::filesystem::temp_directory_path();
    std::random_device device;
    std::mt19937 generator(device());
    for (int attempt = 0; attempt < ATTEMPTS; ++attempt) {
        const std::filesystem::path candidate = parent / (stem + "-" + std::to_string(generator()));
        std::error_code error;
        // False without an error: the name is taken already.
        if (std::filesystem::create_directory(candidate, error))
            return candidate.string();
        // Any error other than a taken name ends the tries at once instead of trying another name.
        if (error)
            break;
    }
    throw std::runtime_error("cannot create a temporary directory in " + parent.string());
}

} // namespace fixture
