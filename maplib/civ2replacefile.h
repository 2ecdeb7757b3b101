// Writing a file so that a failure never destroys the file it replaces: the
// new content goes to a temporary file beside the target, which is flushed to
// disk and then renamed over the target in one step. Until that rename the
// target keeps its old bytes; after it, the target holds the whole new file.
#ifndef CIV2REPLACEFILE_H
#define CIV2REPLACEFILE_H

#include <functional>
#include <string>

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

// Gives target a new content without ever leaving it half-written.
//
// target is a regular file, a name that does not exist yet, or a symbolic
// link to either; a link is followed (on POSIX) and the file it points to is
// replaced, so the link stays a link. In order:
//   1. A target that isSpecialFile() is refused with
//      "Could not replace " + target + ": not a regular file".
//      An existing target that this process may not write is refused with
//      "Could not open file: " + target, as opening it would have been.
//   2. An empty temporary file of a fresh name is created in the directory of
//      the file to replace (".NAME.XXXXXXXX.tmp", created exclusively, so it
//      never takes over a file that exists). If none can be created:
//      "Could not open file: " + target.
//   3. write(temporary) writes the whole content into that file by its name.
//      If it throws a std::exception, the replacement ends with a
//      std::runtime_error whose message is the thrown one with every
//      occurrence of the temporary file's name replaced by target, so that
//      messages name the file the caller asked for. Any other exception
//      passes through unchanged.
//   4. The temporary file takes the permission bits of the file it replaces
//      (on POSIX also its owner and group, where the process may set them;
//      a new file keeps the permissions the process creates files with), is
//      flushed to disk (fsync on POSIX, FlushFileBuffers on Windows) and
//      renamed over the file it replaces (rename on POSIX, MoveFileExW with
//      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH on Windows). If the
//      permissions cannot be set, the flush or the rename fails:
//      "File: " + target + " Write Error.".
//   5. On POSIX the directory is flushed too, so that the rename survives a
//      crash; the target has been replaced by then, so a failure of this
//      last step is not reported.
// Every failure is a std::runtime_error (running out of memory before the
// temporary file exists is reported as "Could not open file: " + target).
// Its own are Civ2Failure (civ2failure.h) of kind NOT_REGULAR_FILE (step 1),
// CANNOT_OPEN ("Could not open file: ") or CANNOT_WRITE (step 4); a
// Civ2Failure thrown by write keeps its kind and error codes in step 3.
// After any failure the target is byte for byte as it was (or still does not
// exist) and the temporary file has been removed.
//
// The replaced file is a new file under the old name: other hard links to
// the old file keep the old content, and a directory that the process may
// not write cannot hold the temporary file, even where the target itself
// is writable. File names are narrow strings; on Windows they are in the
// console's code page.
void replace(const std::string& target, const std::function<void(const std::string& temporary)>& write);

} // namespace Civ2ReplaceFile

#endif
