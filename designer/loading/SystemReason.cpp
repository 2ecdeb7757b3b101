#include "SystemReason.h"

#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

namespace SystemReason {

namespace {

const char* const NO_REASON = "the system gave no reason";

#ifdef _WIN32
// Calls of the Windows API record their failure there rather than in errno.
std::string windowsReason(unsigned long error)
{
    if (error == 0)
        return std::string();
    char text[512] = {};
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                        static_cast<DWORD>(error), 0, text, sizeof text, nullptr);
    std::string reason(text, length);
    // The system's text ends with a full stop and a line break.
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == '.'))
        reason.pop_back();
    return reason;
}
#endif

} // namespace

std::string of(const Civ2Failure& failure)
{
    const std::error_code code = failure.systemError();
    if (!code)
        return NO_REASON;
#ifdef _WIN32
    if (code.category() == std::system_category()) {
        const std::string reason = windowsReason(static_cast<unsigned long>(code.value()));
        return reason.empty() ? NO_REASON : reason;
    }
#endif
    return code.message();
}

} // namespace SystemReason
