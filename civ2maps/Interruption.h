// What civ2maps does when it is stopped from outside (Ctrl+C, kill, a closed
// terminal): a file being written is never left behind half-made. The
// temporary file of a write in progress is removed, the file it was to
// replace keeps its old bytes, and the program ends with a message and the
// status a shell gives a process stopped by that signal (128 + its number).
#ifndef CIV2MAPS_INTERRUPTION_H
#define CIV2MAPS_INTERRUPTION_H

#include <string>

namespace Interruption {

// Exit statuses: 128 + SIGHUP, SIGINT, SIGTERM. On Windows, Ctrl+C and
// Ctrl+Break give STOPPED_BY_INTERRUPT, closing the console STOPPED_BY_HANGUP.
const int STOPPED_BY_HANGUP = 129;
const int STOPPED_BY_INTERRUPT = 130;
const int STOPPED_BY_TERMINATION = 143;

// Thrown where a write notices that the process was asked to stop (Windows,
// where the request comes in on a thread of its own). Not a std::exception,
// so that nothing on the way turns it into a failure of the write: the
// replacement removes its temporary file and lets it pass; runCiv2Maps says
// message() and returns exitStatus().
class Interrupted {
public:
    Interrupted(const std::string& message, int exitStatus) : text(message), status(exitStatus) {}
    const std::string& message() const { return text; }
    int exitStatus() const { return status; }

private:
    std::string text;
    int status;
};

// Takes SIGINT, SIGTERM and SIGHUP (on Windows the console's Ctrl+C,
// Ctrl+Break and close events) for the rest of the process. On POSIX the
// handler removes the temporary file of the write in progress, says on
// standard error that civ2maps was interrupted, and ends the process at once
// with 128 + the signal's number, doing nothing that is unsafe in a signal
// handler. On Windows a write in progress is asked to stop (see
// throwIfRequested) and given a few seconds to remove its file; otherwise the
// process ends as on POSIX. Call once, from main; changes nothing else.
void install();

// Throws Interrupted when the process was asked to stop and is still
// running (only on Windows, where the request does not stop the writing
// thread); otherwise does nothing. Writers call it between pieces of work.
void throwIfRequested();

// The write of one file in progress, from before its temporary file exists
// until the replacement ended: while it lives, a stop removes the temporary
// file that watch() was given. The stop signals are held back from
// construction until watch() has recorded the name, so that no temporary
// file can be made and escape. Throws nothing; a name too long to record
// (beyond the system's longest path) is not removed on a stop.
class WriteInProgress {
public:
    explicit WriteInProgress(const std::string& target);
    ~WriteInProgress();
    WriteInProgress(const WriteInProgress&) = delete;
    WriteInProgress& operator=(const WriteInProgress&) = delete;

    // Records temporary as the file to remove on a stop and lets the stop
    // signals in again.
    void watch(const std::string& temporary);
};

} // namespace Interruption

#endif
