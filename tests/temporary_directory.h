// A fresh directory of the tests' own in the system's temporary directory,
// made the same way on every platform.
#ifndef TESTS_TEMPORARY_DIRECTORY_H
#define TESTS_TEMPORARY_DIRECTORY_H

#include <string>

namespace fixture {

// Creates an empty directory named stem plus a random suffix in the system's
// temporary directory, which nobody else holds, and returns its path.
// Throws std::runtime_error when none can be created.
std::string makeTemporaryDirectory(const std::string& stem);

} // namespace fixture

#endif
