// The failures of the library that a caller may need to tell apart: each is
// still a std::runtime_error with the library's fixed message, and carries
// its kind and the system's error code as they were where it happened, so
// that a caller recognises it by kind and never by its text.
#ifndef CIV2FAILURE_H
#define CIV2FAILURE_H

#include <stdexcept>
#include <string>

class Civ2Failure : public std::runtime_error {
public:
    enum class Kind : int {
        CANNOT_OPEN,      // a file could not be opened or created ("Could not open file: " + name)
        CANNOT_WRITE,     // writing, flushing or renaming a file failed ("... Write Error.")
        NOT_REGULAR_FILE, // a file to replace is a directory, device or pipe
        UNKNOWN_VERSION,  // a saved game of a version that is not read
    };

    // Captures errno (and, on Windows, GetLastError()) as they are now: build
    // the message first and construct right after the failed call.
    Civ2Failure(Kind kind, const std::string& message);
    // The same failure under another message, keeping kind and error codes.
    Civ2Failure(const Civ2Failure& cause, const std::string& message);

    Kind kind() const { return failureKind; }
    // errno where the failure happened; 0 when it recorded none.
    int errorNumber() const { return errnoValue; }
    // On Windows, GetLastError() where the failure happened; 0 elsewhere or
    // when none was recorded.
    unsigned long platformError() const { return platformValue; }

private:
    Kind failureKind;
    int errnoValue;
    unsigned long platformValue;
};

#endif
