#include "civ2replacefile.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <exception>
#include <fstream>
#include <new>
#include <random>
#include <stdexcept>
#include <system_error>

#include "civ2failure.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#endif

namespace Civ2ReplaceFile {

namespace {

const int RESERVE_ATTEMPTS = 100;
// More links in a row than this are taken as a loop, as the system does.
const int MAX_LINKS_FOLLOWED = 40;

enum class Kind { MISSING, REGULAR, SPECIAL };
enum class Creation { CREATED, EXISTS, FAILED };

[[noreturn]] void fail(Civ2Failure::Kind kind, const std::string& message,
                       std::error_code systemError = std::error_code())
{
    throw Civ2Failure(kind, message, systemError);
}

// The error of the C library call that failed last.
std::error_code lastCError()
{
    return std::error_code(errno, std::generic_category());
}

// ---------------------------------------------------------------------------
// The operations that differ between platforms. Each reports failure by its
// result, leaves the system's reason where lastSystemError() finds it, and
// throws nothing but std::bad_alloc.

#ifdef _WIN32

std::error_code lastSystemError()
{
    return std::error_code(static_cast<int>(GetLastError()), std::system_category());
}

// Names reach us in the console's code page; the wide API takes UTF-16.
std::wstring toWide(const std::string& name)
{
    const int length = MultiByteToWideChar(CP_ACP, 0, name.c_str(), -1, nullptr, 0);
    if (length <= 0)
        return std::wstring();
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, name.c_str(), -1, &wide[0], length);
    wide.resize(static_cast<std::size_t>(length - 1));
    return wide;
}

Kind kindOf(const std::string& name)
{
    const HANDLE handle = CreateFileW(toWide(name).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? Kind::MISSING : Kind::REGULAR;
    }
    Kind kind = Kind::SPECIAL;
    BY_HANDLE_FILE_INFORMATION information;
    if (GetFileType(handle) == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &information) &&
        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        kind = Kind::REGULAR;
    CloseHandle(handle);
    return kind;
}

// Links are left to the system: the name itself is replaced.
bool followLinks(const std::string& name, std::string& followed)
{
    followed = name;
    return true;
}

std::string::size_type directoryEnd(const std::string& name)
{
    const std::string::size_type separator = name.find_last_of("/\\");
    if (separator != std::string::npos)
        return separator + 1;
    return name.size() >= 2 && name[1] == ':' ? 2 : 0;
}

Creation createExclusively(const std::string& name)
{
    const HANDLE handle = CreateFileW(toWide(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_FILE_EXISTS ? Creation::EXISTS : Creation::FAILED;
    if (CloseHandle(handle))
        return Creation::CREATED;
    // The file exists now; it must not stay behind.
    const DWORD error = GetLastError();
    DeleteFileW(toWide(name).c_str());
    SetLastError(error);
    return Creation::FAILED;
}

// Windows has no permission bits beyond the read-only attribute, and a
// target that is replaced has been found writable.
bool copyPermissions(const std::string&, const std::string&)
{
    return true;
}

bool flushToDisk(const std::string& name)
{
    const HANDLE handle = CreateFileW(toWide(name).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    if (!FlushFileBuffers(handle)) {
        const DWORD error = GetLastError();
        CloseHandle(handle);
        SetLastError(error);
        return false;
    }
    return CloseHandle(handle) != 0;
}

bool moveOver(const std::string& from, const std::string& to)
{
    return MoveFileExW(toWide(from).c_str(), toWide(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

// A directory's entries reach the disk with the MOVEFILE_WRITE_THROUGH move.
void flushDirectory(const std::string&) {}

#else

std::error_code lastSystemError()
{
    return lastCError();
}

Kind kindOf(const std::string& name)
{
    struct stat status;
    if (::stat(name.c_str(), &status) != 0)
        return errno == ENOENT || errno == ENOTDIR ? Kind::MISSING : Kind::REGULAR;
    return S_ISREG(status.st_mode) ? Kind::REGULAR : Kind::SPECIAL;
}

std::string::size_type directoryEnd(const std::string& name)
{
    const std::string::size_type separator = name.rfind('/');
    return separator == std::string::npos ? 0 : separator + 1;
}

// The file a chain of symbolic links ends at, which need not exist yet;
// false for a loop or a link that cannot be read.
bool followLinks(const std::string& name, std::string& followed)
{
    followed = name;
    for (int links = 0; links <= MAX_LINKS_FOLLOWED; ++links) {
        struct stat status;
        if (::lstat(followed.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            return true;
        std::string destination(PATH_MAX, '\0');
        const ssize_t length = ::readlink(followed.c_str(), &destination[0], destination.size());
        if (length < 0 || static_cast<std::size_t>(length) >= destination.size())
            return false;
        destination.resize(static_cast<std::size_t>(length));
        // A relative link is relative to the directory that holds it.
        followed = destination[0] == '/' ? destination : followed.substr(0, directoryEnd(followed)) + destination;
    }
    return false;
}

Creation createExclusively(const std::string& name)
{
    const int descriptor = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor < 0)
        return errno == EEXIST ? Creation::EXISTS : Creation::FAILED;
    if (::close(descriptor) == 0)
        return Creation::CREATED;
    // The file exists now, whatever close reported; it must not stay behind.
    const int error = errno;
    ::unlink(name.c_str());
    errno = error;
    return Creation::FAILED;
}

// Owner and group first: changing them may clear the set-id bits, which the
// permissions then set again. Only a privileged process may give a file away,
// so a refused change of owner is no failure.
bool copyPermissions(const std::string& from, const std::string& to)
{
    struct stat status;
    if (::stat(from.c_str(), &status) != 0)
        return errno == ENOENT; // a new file keeps the permissions it was created with
    if (::chown(to.c_str(), status.st_uid, status.st_gid) != 0) {
        // Not ours to give away; the group may still be one of ours.
        if (::chown(to.c_str(), static_cast<uid_t>(-1), status.st_gid) != 0) {
            // Keep the temporary file's own owner and group.
        }
    }
    return ::chmod(to.c_str(), status.st_mode & 07777) == 0;
}

bool flushToDisk(const std::string& name)
{
    const int descriptor = ::open(name.c_str(), O_WRONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    if (::fsync(descriptor) != 0) {
        const int error = errno;
        ::close(descriptor);
        errno = error;
        return false;
    }
    return ::close(descriptor) == 0;
}

bool moveOver(const std::string& from, const std::string& to)
{
    return std::rename(from.c_str(), to.c_str()) == 0;
}

// The rename is an entry of the directory: only flushing the directory makes
// it survive a crash.
void flushDirectory(const std::string& directory)
{
    const int descriptor = ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    if (::fsync(descriptor) != 0) {
        // The new file is in place already; nothing is left to undo.
    }
    ::close(descriptor);
}

#endif

// ---------------------------------------------------------------------------

unsigned long randomSeed()
{
    try {
        std::random_device device;
        return device();
    } catch (const std::exception&) {
        return static_cast<unsigned long>(std::chrono::steady_clock::now().time_since_epoch().count());
    }
}

std::string toHex(unsigned long value)
{
    static const char DIGITS[] = "0123456789abcdef";
    std::string text;
    for (int i = 0; i < 8; ++i, value >>= 4)
        text.insert(text.begin(), DIGITS[value & 0x0f]);
    return text;
}

// Opening for appending writes nothing and empties nothing, but fails
// exactly where opening the file to write it would.
bool isWritable(const std::string& name)
{
    std::FILE* file = std::fopen(name.c_str(), "ab");
    if (file == nullptr)
        return false;
    std::fclose(file);
    return true;
}

// Creates an empty file of a name nobody else holds, beside destination,
// and returns its name.
std::string reserveTemporaryBeside(const std::string& destination, const std::string& target)
{
    const std::string::size_type nameStart = directoryEnd(destination);
    const std::string name = destination.substr(nameStart);
    if (name.empty() || name == "." || name == "..")
        fail(Civ2Failure::Kind::CANNOT_OPEN, "Could not open file: " + target,
             std::make_error_code(std::errc::is_a_directory));

    std::mt19937 generator(static_cast<std::mt19937::result_type>(randomSeed()));
    for (int attempt = 0; attempt < RESERVE_ATTEMPTS; ++attempt) {
        const std::string candidate =
            destination.substr(0, nameStart) + "." + name + "." + toHex(generator()) + ".tmp";
        const Creation creation = createExclusively(candidate);
        if (creation == Creation::CREATED)
            return candidate;
        if (creation == Creation::FAILED)
            fail(Civ2Failure::Kind::CANNOT_OPEN, "Could not open file: " + target, lastSystemError());
    }
    fail(Civ2Failure::Kind::CANNOT_OPEN, "Could not open file: " + target,
         std::make_error_code(std::errc::file_exists));
}

// The file that is replaced: target, or the file its links lead to.
std::string destinationOf(const std::string& target)
{
    std::string destination;
    if (!followLinks(target, destination))
        fail(Civ2Failure::Kind::CANNOT_OPEN, "Could not open file: " + target,
             std::make_error_code(std::errc::too_many_symbolic_link_levels));
    const Kind kind = kindOf(destination);
    if (kind == Kind::SPECIAL)
        fail(Civ2Failure::Kind::NOT_REGULAR_FILE, "Could not replace " + target + ": not a regular file");
    if (kind == Kind::REGULAR && !isWritable(destination))
        fail(Civ2Failure::Kind::CANNOT_OPEN, "Could not open file: " + target, lastCError());
    return destination;
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to)
{
    if (from.empty())
        return text;
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

void removeQuietly(const std::string& name)
{
    if (std::remove(name.c_str()) != 0) {
        // Nothing more can be done about it; the caller's failure matters more.
    }
}

[[noreturn]] void failWriting(const std::string& target, std::error_code systemError)
{
    fail(Civ2Failure::Kind::CANNOT_WRITE, "File: " + target + " Write Error.", systemError);
}

// The steps every replacement shares: reserve the temporary file, let fill
// write it (removing it again if fill throws), give it the old file's
// permissions, flush it, rename it over the old file and flush the directory.
void replaceThrough(const std::string& target, const std::function<void(const std::string& temporary)>& fill,
                    const TemporaryWatch& watch)
{
    std::string destination;
    std::string temporary;
    try {
        destination = destinationOf(target);
        temporary = reserveTemporaryBeside(destination, target);
    } catch (const std::bad_alloc&) {
        fail(Civ2Failure::Kind::CANNOT_OPEN, "Could not open file: " + target,
             std::make_error_code(std::errc::not_enough_memory));
    }

    try {
        if (watch)
            watch(temporary);
        fill(temporary);
    } catch (...) {
        removeQuietly(temporary);
        throw;
    }

    if (!copyPermissions(destination, temporary) || !flushToDisk(temporary) || !moveOver(temporary, destination)) {
        // Read before removing the temporary file can change it.
        const std::error_code error = lastSystemError();
        removeQuietly(temporary);
        failWriting(target, error);
    }
    flushDirectory(destination.substr(0, directoryEnd(destination)));
}

// Writes into the temporary file through an unbuffered stream, so that every
// write the caller makes reaches the system at once and a failing one shows
// at the write that caused it.
void writeThroughStream(const std::string& temporary, const std::string& target,
                        const std::function<void(std::ostream& out)>& write)
{
    std::ofstream out;
    out.rdbuf()->pubsetbuf(nullptr, 0);
    errno = 0;
    out.open(temporary.c_str(), std::ios::out | std::ios::binary | std::ios::trunc);
    if (!out.is_open())
        fail(Civ2Failure::Kind::CANNOT_OPEN, "Could not open file: " + target, lastCError());
    write(out);
    // A writer that went on past a failed write has not written the file.
    if (out.fail())
        failWriting(target, lastCError());
    errno = 0;
    out.close();
    if (out.fail())
        failWriting(target, lastCError());
}

} // namespace

bool isSpecialFile(const std::string& target)
{
    try {
        std::string destination;
        return followLinks(target, destination) && kindOf(destination) == Kind::SPECIAL;
    } catch (const std::exception&) {
        return false;
    }
}

void replace(const std::string& target, const std::function<void(const std::string& temporary)>& write,
             const TemporaryWatch& watch)
{
    replaceThrough(target, [&](const std::string& temporary) {
        try {
            write(temporary);
        } catch (const Civ2Failure& error) {
            throw Civ2Failure(error.kind(), replaceAll(error.what(), temporary, target), error.systemError());
        } catch (const std::exception& error) {
            throw std::runtime_error(replaceAll(error.what(), temporary, target));
        }
    }, watch);
}

void replaceWriting(const std::string& target, const std::function<void(std::ostream& out)>& write,
                    const TemporaryWatch& watch)
{
    replaceThrough(
        target, [&](const std::string& temporary) { writeThroughStream(temporary, target, write); }, watch);
}

} // namespace Civ2ReplaceFile
