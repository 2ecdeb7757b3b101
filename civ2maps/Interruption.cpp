#include "Interruption.h"

#include <csignal>
#include <cstddef>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace Interruption {

namespace {

// Room for the longest path either system takes, and its terminating NUL.
const std::size_t NAME_CAPACITY = 4097;

// What a handler reads: fixed buffers, filled before `writing` is set and
// while the stop signals are held back, so that a handler never sees them
// half-written.
char temporaryName[NAME_CAPACITY];
char targetName[NAME_CAPACITY];
volatile std::sig_atomic_t writing = 0; // temporaryName is a file to remove

const char* const INTERRUPTED = "civ2maps: interrupted";
const char* const NOTHING_WRITTEN = "; nothing was written to ";

bool record(char (&into)[NAME_CAPACITY], const std::string& name)
{
    if (name.size() >= NAME_CAPACITY)
        return false;
    name.copy(into, name.size());
    into[name.size()] = '\0';
    return true;
}

std::size_t lengthOf(const char* text)
{
    std::size_t length = 0;
    while (text[length] != '\0')
        ++length;
    return length;
}

#ifdef _WIN32

// How long a write is given to notice the stop and remove its file.
const DWORD WRITE_STOP_WAIT_MS = 5000;
const DWORD WAIT_STEP_MS = 50;
volatile LONG requestedStatus = 0; // the status asked for; 0: none

void say(const char* text)
{
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), text, static_cast<DWORD>(lengthOf(text)), &written, nullptr);
}

void endNow(int status)
{
    if (writing) {
        DeleteFileA(temporaryName);
        say(INTERRUPTED);
        say(NOTHING_WRITTEN);
        say(targetName);
        say("\r\n");
    } else {
        say(INTERRUPTED);
        say("\r\n");
    }
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(status));
}

// Runs on a thread of its own. The writing thread holds its temporary file
// open, which Windows will not delete: it is asked to stop, and ends the
// process itself once its file is gone; only if it does not in time does
// the process end here.
BOOL WINAPI onConsoleEvent(DWORD event)
{
    int status = 0;
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        status = STOPPED_BY_INTERRUPT;
        break;
    case CTRL_CLOSE_EVENT:
        status = STOPPED_BY_HANGUP;
        break;
    default:
        return FALSE;
    }
    if (writing) {
        InterlockedExchange(&requestedStatus, status);
        for (DWORD waited = 0; waited < WRITE_STOP_WAIT_MS; waited += WAIT_STEP_MS)
            Sleep(WAIT_STEP_MS);
    }
    endNow(status);
    return TRUE;
}

#else

sigset_t heldBack;     // the stop signals
sigset_t maskBefore;   // the mask a WriteInProgress restores

void say(const char* text)
{
    if (::write(STDERR_FILENO, text, lengthOf(text)) < 0) {
        // Nothing else can be told; the process ends all the same.
    }
}

int statusFor(int signalNumber)
{
    switch (signalNumber) {
    case SIGHUP:
        return STOPPED_BY_HANGUP;
    case SIGTERM:
        return STOPPED_BY_TERMINATION;
    default:
        return STOPPED_BY_INTERRUPT;
    }
}

extern "C" void onStopSignal(int signalNumber)
{
    if (writing) {
        ::unlink(temporaryName);
        say(INTERRUPTED);
        say(NOTHING_WRITTEN);
        say(targetName);
        say("\n");
    } else {
        say(INTERRUPTED);
        say("\n");
    }
    ::_exit(statusFor(signalNumber));
}

#endif

} // namespace

void install()
{
#ifdef _WIN32
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
#else
    sigemptyset(&heldBack);
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&heldBack, signalNumber);
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    action.sa_mask = heldBack; // one stop at a time
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
        // A signal ignored when civ2maps started (nohup, a background job)
        // stays ignored.
        struct sigaction before {};
        if (sigaction(signalNumber, nullptr, &before) == 0 && before.sa_handler == SIG_IGN)
            continue;
        sigaction(signalNumber, &action, nullptr);
    }
#endif
}

void throwIfRequested()
{
#ifdef _WIN32
    const LONG status = InterlockedCompareExchange(&requestedStatus, 0, 0);
    if (status != 0)
        throw Interrupted(std::string("interrupted") + NOTHING_WRITTEN + targetName, static_cast<int>(status));
#endif
}

WriteInProgress::WriteInProgress(const std::string& target)
{
#ifndef _WIN32
    sigprocmask(SIG_BLOCK, &heldBack, &maskBefore);
#endif
    record(targetName, target);
}

void WriteInProgress::watch(const std::string& temporary)
{
    if (record(temporaryName, temporary))
        writing = 1;
#ifndef _WIN32
    sigprocmask(SIG_SETMASK, &maskBefore, nullptr);
#endif
}

WriteInProgress::~WriteInProgress()
{
#ifndef _WIN32
    sigprocmask(SIG_BLOCK, &heldBack, nullptr);
#endif
    writing = 0;
#ifndef _WIN32
    sigprocmask(SIG_SETMASK, &maskBefore, nullptr);
#endif
}

} // namespace Interruption
