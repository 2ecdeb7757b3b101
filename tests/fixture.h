// Test fixtures: the files of fixture_file.h written into a temporary
// directory and loaded or saved through the library.
#ifndef TESTS_FIXTURE_H
#define TESTS_FIXTURE_H

#include <functional>
#include <string>
#include <vector>

#include "civ2sav.h"
#include "fixture_file.h"

namespace fixture {

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object ends.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string path(const std::string& name) const;
    const std::string& root() const { return dir; }

private:
    std::string dir;
};

// The names in directory, sorted: shows a file left behind.
std::vector<std::string> listDirectory(const std::string& directory);

// Writes the layout's file into dir under name and returns its path.
std::string writeLayout(const TempDir& dir, const std::string& name, const FileLayout& layout);

// The options that load a file of the version: version 51 is asked for, the
// others load as they do without options.
Civ2SavedGame::LoadOptions loadOptionsFor(int version);

// Loads the layout's file, written into dir, with loadOptionsFor its version;
// the name's extension (".mp" for map-only layouts) decides how it is read.
void loadLayout(Civ2SavedGame& game, const TempDir& dir, const FileLayout& layout);

// Saves game into dir and returns the bytes written.
Bytes saveAndRead(Civ2SavedGame& game, const TempDir& dir);

// The message of the std::runtime_error that action throws, or
// "(no failure)" when it throws none.
std::string failureOf(const std::function<void()>& action);

} // namespace fixture

#endif
