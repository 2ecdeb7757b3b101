#include "SystemReason.h"

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#endif

namespace SystemReason {

namespace {

const char* const NO_REASON = "the system gave no reason";

#ifdef _WIN32
// Calls of the Windows API record their failure here rather than in errno.
std::string lastWindowsError()
{
    const DWORD error = GetLastError();
    if (error == 0)
        return std::string();
    char text[512] = {};
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                                        0, text, sizeof text, nullptr);
    std::string reason(text, length);
    // The system's text ends with a full stop and a line break.
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == '.'))
        reason.pop_back();
    return reason;
}
#endif

} // namespace

void clear()
{
    errno = 0;
#ifdef _WIN32
    SetLastError(0);
#endif
}

std::string last()
{
    const int error = errno;
    if (error != 0)
        return std::strerror(error);
#ifdef _WIN32
    const std::string windowsReason = lastWindowsError();
    if (!windowsReason.empty())
        return windowsReason;
#endif
    return NO_REASON;
}

} // namespace SystemReason
