#include "OverwriteGuard.h"

#include <filesystem>
#include <system_error>

#include "LoadGame.h"
#include "civ2sav.h"

namespace {

// A regular file (through links) holding at least one byte: what a write
// would destroy. What cannot be examined counts as nothing to keep; the
// writer then reports it.
bool holdsBytes(const std::string& path)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return false;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    return !error && size > 0;
}

bool sameFile(const std::string& one, const std::string& other)
{
    std::error_code error;
    return std::filesystem::equivalent(one, other, error) && !error;
}

// A folder is no file to write: refused like any OUT the command may not
// write, before anything is read or computed.
void refuseFolder(const std::string& target, const std::string& option)
{
    std::error_code error;
    if (std::filesystem::is_directory(target, error))
        throw OverwriteRefusal("refusing to write over " + target + ": it is a directory; name a file for " +
                               option);
}

} // namespace

const OptionSpec FORCE_OPTION{"--force", false, false,
                              "    --force          let OUT replace an existing game other than FILE\n"};

void requirePictureTarget(const std::string& png, const std::vector<std::string>& inputs)
{
    refuseFolder(png, "--png");
    for (const std::string& input : inputs)
        if (sameFile(png, input))
            throw OverwriteRefusal("refusing to write the picture over " + png + ": it is the file read (" + input +
                                   "); name another file for --png");
    if (holdsBytes(png) && !isPngPicture(png))
        throw OverwriteRefusal("refusing to write the picture over " + png +
                               ": it exists and is not a PNG picture; name another file for --png");
}

void requireGameTarget(const std::string& out, const std::string& file, bool force)
{
    refuseFolder(out, "OUT");
    if (sameFile(out, file) || !holdsBytes(out))
        return;
    Civ2SavedGame game;
    try {
        loadGame(game, out);
    } catch (const std::exception& error) {
        throw OverwriteRefusal("refusing to write over " + out +
                               ": it exists and civ2maps cannot read it as a game (" + error.what() +
                               "); name another OUT or remove that file first");
    }
    if (force)
        return;
    // A command that makes a new game (make) reads none to name.
    if (file.empty())
        throw OverwriteRefusal("refusing to write the new map over " + out +
                               ": it is an existing game; give --force to replace it, or name another OUT");
    throw OverwriteRefusal("refusing to write " + file + "'s game over " + out + ": it is another game, not " + file +
                           "; give --force to replace it, or name another OUT");
}
