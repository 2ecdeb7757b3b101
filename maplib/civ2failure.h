// Failures of the library that a caller may need to tell apart, and act on,
// without reading their text: a file that cannot be opened, written or
// replaced, a saved game of a version the library does not read, a file
// that ends early, or a tile that is not on a map. Each is
// a std::runtime_error with exactly the message the library always gives for
// it, so a caller that only reports what() sees no difference; a caller that
// handles the failure reads kind() and, for a failure of the system,
// systemError().
#ifndef CIV2FAILURE_H
#define CIV2FAILURE_H

#include <stdexcept>
#include <string>
#include <system_error>

class Civ2Failure : public std::runtime_error {
public:
    enum class Kind : int {
        // The file to read, the file to write or the temporary file beside
        // it could not be opened or created.
        CANNOT_OPEN,
        // Writing the file failed: a write, closing it, flushing it to disk,
        // giving it its permissions, or renaming it over the file it replaces.
        CANNOT_WRITE,
        // A file is to be replaced where a directory, device or pipe stands.
        NOT_REGULAR_FILE,
        // A saved game of a version that the load was not asked to read.
        UNKNOWN_VERSION,
        // The file ends before a record or block that its version, header
        // or map dimensions promise ("Read error.", "Read Error.", "Error
        // reading pre-Map data from file.", "Error reading post-Map data
        // from file.").
        ENDS_EARLY,
        // A tile named by x, y with x + y odd, which no map holds ("Invalid
        // x,y coordinates, x+y must be even.").
        TILE_OFF_GRID,
        // A tile on the grid but outside the map ("Invalid x,y coordinates:
        // out of bounds.").
        TILE_OFF_MAP,
    };

    // systemError is the system's own report of the call that failed, or an
    // empty code when no system call failed or the system gave no reason.
    Civ2Failure(Kind kind, const std::string& message, std::error_code systemError = std::error_code())
        : std::runtime_error(message), failureKind(kind), systemCode(systemError)
    {
    }

    Kind kind() const noexcept { return failureKind; }
    // The error of the failing system call: errno (generic category) for C and
    // POSIX calls, GetLastError (system category) for Windows calls; its
    // message() is the system's text. Empty (value 0) when there is none.
    std::error_code systemError() const noexcept { return systemCode; }

private:
    Kind failureKind;
    std::error_code systemCode;
};

#endif
