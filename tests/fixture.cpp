/*
 * Supplies the fixture helpers that move built layouts through the library. TempDir owns a fresh
 * temporary directory for one test. A layout is written into it as a file and loaded through
 * Civ2SavedGame, and a game saved there is read back as bytes for comparison. failureOf turns a
 * thrown std::runtime_error into its message, so tests compare failures as text.
 */
#include "fixture.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "civ2sav.h"
#include "temporary_directory.h"

namespace fixture {

TempDir::TempDir()
{
    dir = makeTemporaryDirectory("civ2maps-test");
}

TempDir::~TempDir()
{
    // The error_code overload of remove_all keeps a failed removal from throwing out of the
    // destructor; a directory that cannot be removed is left behind.
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

std::string TempDir::path(const std::string& name) const
{
    return dir + "/" + name;
}

std::string writeLayout(const TempDir& dir, const std::string& name, const FileLayout& layout)
{
    std::string path = dir.path(name);
    writeFile(path, build(layout));
    return path;
}

Civ2SavedGame::LoadOptions loadOptionsFor(int version)
{
    Civ2SavedGame::LoadOptions options;
    // Only the ToT version 51 turns the option on; every other version gets the default options.
    options.acceptVersion51 = version == TOT11_V51;
    return options;
}

std::vector<std::string> listDirectory(const std::string& directory)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void loadLayout(Civ2SavedGame& game, const TempDir& dir, const FileLayout& layout)
{
    game.load(writeLayout(dir, layout.version == MAP_ONLY ? "in.mp" : "in.sav", layout),
              loadOptionsFor(layout.version));
}

Bytes saveAndRead(Civ2SavedGame& game, const TempDir& dir)
{
    const std::string path = dir.path("out.bin");
    game.save(path);
    return readFile(path);
}

std::string failureOf(const std::function<void()>& action)
{
    // Only std::runtime_error and its subclasses are caught; any other exception passes on to the
    // test.
    try {
        action();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "(no failure)";
}

} // namespace fixture
