/*
 * Starts a program as a child process, waits for it, and returns what it wrote to standard output
 * and standard error along with its exit status. On Windows the command line is rebuilt with
 * C-runtime quoting, and the output goes to inheritable files that are read back after the child
 * exits. Elsewhere the program is forked and exec'd with a pipe for each stream, and both pipes
 * are drained together until the child closes them. runProgram then drops the CR of each CRLF, on
 * Windows only.
 */
#include "run_program.h"

#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace fixture {

#ifdef _WIN32

namespace {

// One argument as the C runtime's command-line parser reads it back:
// quoted when it holds blanks or quotes (or is empty), with the backslashes
// before a quote doubled.
std::string quoted(const std::string& argument)
{
    // An argument with no blank or quote passes unchanged; an empty one is quoted so that it still
    // counts as an argument.
    if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string::npos)
        return argument;
    std::string text = "\"";
    std::size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        text.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        backslashes = 0;
        text += c;
    }
    text.append(2 * backslashes, '\\');
    return text + "\"";
}

// A file the child inherits as a standard handle; removed when closed.
class CaptureFile {
public:
    explicit CaptureFile(const std::string& existing = "")
    {
        // The TRUE makes the handle inheritable, which the child needs to receive it as a standard
        // handle.
        SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        if (existing.empty()) {
            char directory[MAX_PATH + 1];
            char name[MAX_PATH + 1];
            if (GetTempPathA(sizeof directory, directory) == 0 || GetTempFileNameA(directory, "out", 0, name) == 0)
                throw std::runtime_error("cannot name a capture file");
            // Read access lets contents() read back what the child wrote. Delete-on-close removes
            // the file once the handle closes.
            handle = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 &inherited, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE,
                                 nullptr);
        } else {
            // Opened write-only and never created, so a path that does not exist throws.
            handle = CreateFileA(existing.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        }
        if (handle == INVALID_HANDLE_VALUE)
            throw std::runtime_error("cannot open a capture file");
    }
    ~CaptureFile() { CloseHandle(handle); }
    CaptureFile(const CaptureFile&) = delete;
    CaptureFile& operator=(const CaptureFile&) = delete;

    std::string contents() const
    {
        std::string text;
        // Rewinds first, because the child's writes through the inherited handle leave the
        // position at their end.
        SetFilePointer(handle, 0, nullptr, FILE_BEGIN);
        char buffer[4096];
        DWORD got = 0;
        while (ReadFile(handle, buffer, sizeof buffer, &got, nullptr) && got > 0)
            text.append(buffer, got);
        return text;
    }

    HANDLE handle;
};

} // namespace

RunResult runProgramVerbatim(const std::string& program, const std::vector<std::string>& args,
                             const std::string& standardOutput)
{
    std::string commandLine = quoted(program);
    for (const std::string& argument : args)
        commandLine += " " + quoted(argument);

    // Files rather than pipes: nothing to drain while the child runs.
    CaptureFile out(standardOutput);
    CaptureFile err;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = out.handle;
    startup.hStdError = err.handle;
    PROCESS_INFORMATION process{};
    // Under Wine on a busy machine a start now and then fails for no reason
    // of the program's; a few tries tell that from a program that cannot run.
    const int START_TRIES = 3;
    bool started = false;
    for (int attempt = 0; attempt < START_TRIES && !started; ++attempt) {
        if (attempt > 0)
            Sleep(200);
        // CreateProcessA may write into the command-line buffer, so it gets the string's mutable
        // storage. The TRUE passes the inheritable handles on.
        started = CreateProcessA(program.c_str(), &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                 &startup, &process) != 0;
    }
    if (!started)
        throw std::runtime_error("cannot start " + program);
    // Waits with no timeout, so a program that never exits blocks the test.
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD exitCode = 0;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);

    RunResult result;
    // A named output file was opened write-only, so it is not read back.
    if (standardOutput.empty())
        result.out = out.contents();
    result.err = err.contents();
    // Exception codes such as an access violation's have the top bits set.
    result.status = exitCode >= 0xc0000000u ? -1 : static_cast<int>(exitCode);
    return result;
}

#else

namespace {

// Reads both pipes until both are closed, so that neither can fill and stall
// the child.
void drain(int outFd, int errFd, std::string& out, std::string& err)
{
    // poll ignores entries with a negative descriptor, so setting fd to -1 retires a closed
    // stream.
    pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    std::string* sinks[2] = {&out, &err};
    int open = 2;
    char buffer[4096];
    while (open > 0) {
        if (poll(fds, 2, -1) < 0)
            break;
        for (int i = 0; i < 2; ++i) {
            // POLLHUP and POLLERR count too, so the read that follows returns 0 or -1, and the
            // stream is closed.
            if (fds[i].fd < 0 || (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0)
                continue;
            ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(got));
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
}

} // namespace

RunResult runProgramVerbatim(const std::string& program, const std::vector<std::string>& args,
                             const std::string& standardOutput)
{
    int outPipe[2];
    int errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0)
        throw std::runtime_error("pipe failed");

    std::vector<char*> argv;
    // execv takes non-const pointers. The strings outlive the call, and program is used as a path,
    // with no search of PATH.
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    pid_t child = fork();
    if (child < 0)
        throw std::runtime_error("fork failed");
    if (child == 0) {
        // The named file is opened without O_CREAT, so it must exist. If it cannot be opened, the
        // child exits with 127, the same status as a failed execv.
        const int outFd = standardOutput.empty() ? outPipe[1] : open(standardOutput.c_str(), O_WRONLY);
        if (outFd < 0)
            _exit(127);
        dup2(outFd, STDOUT_FILENO);
        dup2(errPipe[1], STDERR_FILENO);
        close(outPipe[0]);
        close(outPipe[1]);
        close(errPipe[0]);
        close(errPipe[1]);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    // Unless the parent closes its write ends, drain would never see end of file.
    close(outPipe[1]);
    close(errPipe[1]);

    RunResult result;
    // Draining comes before waitpid: a child blocked on a full pipe would never exit.
    drain(outPipe[0], errPipe[0], result.out, result.err);
    int status = 0;
    waitpid(child, &status, 0);
    // A child ended by a signal gives -1.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

#endif

namespace {

std::string withNewlineEndings(std::string text)
{
#ifdef _WIN32
    std::string::size_type at = 0;
    // Each CRLF loses its CR, and the search resumes at the LF. So "a\r\nb\r\n" becomes "a\nb\n",
    // and a lone CR stays.
    while ((at = text.find("\r\n", at)) != std::string::npos)
        text.erase(at, 1);
#endif
    return text;
}

} // namespace

RunResult runProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::string& standardOutput)
{
    RunResult result = runProgramVerbatim(program, args, standardOutput);
    result.out = withNewlineEndings(result.out);
    result.err = withNewlineEndings(result.err);
    return result;
}

} // namespace fixture
