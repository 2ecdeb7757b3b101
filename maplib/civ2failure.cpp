/*
 * Builds library failures that record errno and, on Windows, GetLastError when constructed, or
 * copy the kind and both codes from an earlier failure under a new message.
 */
#include "civ2failure.h"

#include <cerrno>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

unsigned long currentPlatformError()
{
#ifdef _WIN32
    return GetLastError();
#else
    // Off Windows there is no platform error, so 0 means none.
    return 0;
#endif
}

} // namespace

Civ2Failure::Civ2Failure(Kind kind, const std::string& message)
    : std::runtime_error(message), failureKind(kind), errnoValue(errno), platformValue(currentPlatformError())
{
}

Civ2Failure::Civ2Failure(const Civ2Failure& cause, const std::string& message)
    : std::runtime_error(message), failureKind(cause.failureKind), errnoValue(cause.errnoValue),
      platformValue(cause.platformValue)
{
}
