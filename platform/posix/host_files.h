#pragma once

// The POSIX half of the file layer's path model and of opening files, shared by the enumeration,
// the text files and the copy. System paths come in; host paths stay inside.

#include <cerrno>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace platform::posix {

// The host form of a system path, by its letters alone: a leading drive prefix is dropped, "\"
// and "/" both separate folders, repeated separators count once. An empty path is ".".
std::string hostPath(std::string_view systemPath);

// A host path whose entries do not all exist as written, resolved one folder at a time without
// regard to letter case: an entry that exists as written is kept, otherwise the one entry whose
// name differs only in case is taken; where there is none or more than one, the rest of the path
// stays as written.
std::string resolveNoCase(const std::string& hostPath);

// Runs op (a system call on a host path: -1 with errno on failure) on the host form of
// systemPath and, when that finds no such entry, once more on its case-blind resolution.
// used receives the host path of the last try.
template <class Op>
int onHostPath(std::string_view systemPath, std::string& used, Op op) {
    used = hostPath(systemPath);
    const int first = op(used.c_str());
    if (first >= 0 || (errno != ENOENT && errno != ENOTDIR)) return first;
    const int firstErrno = errno;
    auto resolved = resolveNoCase(used);
    if (resolved == used) {
        errno = firstErrno;
        return first;
    }
    used = std::move(resolved);
    return op(used.c_str());
}

// The error for errno after an operation on hostPath. A missing entry is 53 when its folder
// exists and 76 when the folder itself is missing (or a part of the path is no folder); a refused
// permission (EACCES, EPERM) is 70; a full volume, a quota or the size limit is 61; EIO is 57; too
// many open files is 67; everything else, a read-only volume among it, is 75.
FileError errorFor(int errnoValue, const std::string& hostPath);

// An open file descriptor, or -1 with the reason.
struct Opened {
    int fd = -1;
    FileError error;
};

// Opens an existing regular file for reading. A folder or a system entry (socket, FIFO, device)
// is refused with 75 before it is opened, so nothing blocks.
Opened openForReading(std::string_view systemPath);

// What opening for writing does with the content of an existing file. Overwrite keeps it until
// the writer cuts the file to what it wrote (truncateTo): a backup written again and again under
// one name is spared the forced flush that some file systems make of a file emptied and refilled.
enum class ExistingContent { Empty, Overwrite };

// Opens a regular file for writing, created when missing; an existing file keeps its permissions
// and its identity. A name that does not exist as written but differs only in case from one
// existing file names that file. Folders and system entries are refused with 75.
Opened openForWriting(std::string_view systemPath, ExistingContent existing);

// Reads up to size bytes; got is 0 at the end of the file.
FileError readSome(int fd, char* buffer, std::size_t size, std::size_t& got);
// Writes all bytes, resuming after partial writes.
FileError writeAll(int fd, const char* data, std::size_t size);
// Cuts the file to size bytes, dropping whatever an earlier, longer content left behind.
FileError truncateTo(int fd, std::size_t size);
// Closes fd; a failure of the close itself is reported.
FileError closeFile(int fd);

}  // namespace platform::posix
