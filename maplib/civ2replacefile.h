// Writing a file so that a failure never destroys the file it replaces: the
// new content goes to a temporary file beside the target, which is flushed to
// disk and then renamed over the target in one step. Until that rename the
// target keeps its old bytes; after it, the target holds the whole new file.
#ifndef CIV2REPLACEFILE_H
#define CIV2REPLACEFILE_H

#include <functional>
#include <ostream>
#include <string>

#include "civ2failure.h"

namespace Civ2ReplaceFile {

// True when target names something that exists and is not a regular file
// once symbolic links are followed: a device (/dev/stdout, /dev/full), a
// pipe, a directory. Renaming a file over such a target would remove it
// rather than write into it, so replace() refuses it; a caller that may
// write into it opens it and writes directly. False for a regular file, a
// link to one, a name that does not exist yet (a link to such a name
// included), and a name whose kind cannot be found out (the caller's
// attempt to write then reports the failure). Throws nothing.
bool isSpecialFile(const std::string& target);

// Told the temporary file's name as soon as that file exists, before
// anything is written into it, so that a caller can remove it should the
// process be stopped before the replacement ends. What it throws ends the
// replacement as a failure of write does.
using TemporaryWatch = std::function<void(const std::string& temporary)>;

// Gives target a new content without ever leaving it half-written.
//
// target is a regular file, a name that does not exist yet, or a symbolic
// link to either; a link is followed (on POSIX) and the file it points to is
// replaced, so the link stays a link. In order:
//   1. A target that isSpecialFile() is refused with
//      "Could not replace " + target + ": not a regular file"
//      (Civ2Failure::Kind::NOT_REGULAR_FILE). An existing target that this
//      process may not write is refused with "Could not open file: " + target
//      (CANNOT_OPEN), as opening it would have been.
//   2. An empty temporary file of a fresh name is created in the directory of
//      the file to replace (".NAME.XXXXXXXX.tmp", created exclusively, so it
//      never takes over a file that exists). If none can be created:
//      "Could not open file: " + target (CANNOT_OPEN).
//   3. write(temporary) writes the whole content into that file by its name.
//      If it throws a std::exception, the replacement ends with a
//      std::runtime_error whose message is the thrown one with every
//      occurrence of the temporary file's name replaced by target, so that
//      messages name the file the caller asked for; a Civ2Failure stays one,
//      with its kind and system error. Any other exception passes through
//      unchanged.
//   4. The temporary file takes the permission bits of the file it replaces
//      (on POSIX also its owner and group, where the process may set them;
//      a new file keeps the permissions the process creates files with), is
//      flushed to disk (fsync on POSIX, FlushFileBuffers on Windows) and
//      renamed over the file it replaces (rename on POSIX, MoveFileExW with
//      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH on Windows). If the
//      permissions cannot be set, the flush or the rename fails:
//      "File: " + target + " Write Error." (CANNOT_WRITE).
//   5. On POSIX the directory is flushed too, so that the rename survives a
//      crash; the target has been replaced by then, so a failure of this
//      last step is not reported.
// Every failure is a std::runtime_error, and each failure of the system is a
// Civ2Failure of the kind named above whose systemError() is the error of the
// call that failed (running out of memory before the temporary file exists
// is reported as "Could not open file: " + target).
// After any failure the target is byte for byte as it was (or still does not
// exist) and the temporary file has been removed.
//
// The replaced file is a new file under the old name: other hard links to
// the old file keep the old content, and a directory that the process may
// not write cannot hold the temporary file, even where the target itself
// is writable. File names are narrow strings; on Windows they are in the
// console's code page.
// A watch, when given, is told the temporary file's name right after step 2.
void replace(const std::string& target, const std::function<void(const std::string& temporary)>& write,
             const TemporaryWatch& watch = TemporaryWatch());

// replace() for content written to a stream: write(out) writes the whole
// content into an unbuffered binary stream open on the temporary file, so
// that each write reaches the system at once. The temporary file is opened
// once, written, closed, flushed and renamed once. Differences from step 3
// of replace(): an exception of write passes through unchanged (write names
// no temporary file in its messages); the temporary file that cannot be
// opened gives "Could not open file: " + target (CANNOT_OPEN); and a stream
// left failed by write, or a close that fails, gives "File: " + target +
// " Write Error." (CANNOT_WRITE). Every other step, failure and guarantee is
// that of replace().
void replaceWriting(const std::string& target, const std::function<void(std::ostream& out)>& write,
                    const TemporaryWatch& watch = TemporaryWatch());

} // namespace Civ2ReplaceFile

#endif
