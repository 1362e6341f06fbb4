#pragma once

// What the POSIX hooks of the file layer share: the case-blind resolution of host paths, the
// mapping of errno onto the layer's error numbers, and the file handle's descriptor. Only the
// POSIX hooks include this header.

#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <string_view>

#include "platform/files/files.h"
#include "platform/files/internal/files_host.h"

namespace platform::host {

// A host path just found missing as written, resolved one folder at a time: an entry
// that exists as written is kept, otherwise the one entry whose name differs only in case is
// taken; where there is none or more than one, the rest of the path stays as written.
std::string resolveNoCase(const std::string& path);

// The one name in folder (a host path, "" for the current folder) equal to name without regard to
// case, empty when there is none or more than one. While names are kept (keepNames), the folder
// is read once and what was read is used again, each name checked to exist still before it is
// taken.
std::string uniqueNoCaseMatch(const std::string& folder, const std::string& name);
// Whether the names of folder are kept now: it was read whole while names are kept.
bool namesKeptOf(const std::string& folder);

// Tell the kept names of a new entry the layer has just made at a host path (noteMadeFolders: a
// folder and the folders leading to it), so a later case-blind look-up in its folder finds it.
void noteMade(const std::string& hostPath);
void noteMadeFolders(const std::string& hostPath);

// Counts one reading of a folder for folderListings.
void countListing();

// The numbers the desktop the system comes from gives: a missing entry is 53 when its folder
// exists and 76 when the folder itself is missing (or a part of the path is no folder); a file or
// folder that may not be read or written (its permissions, an immutable file, a read-only volume)
// is 75; a file another program holds (busy, leased, locked) is 70; a full volume, a quota or the
// size limit is 61; EIO is 57; too many open files is 67. The host's reason goes along only where
// it tells more than the number: a quota or a size limit rather than a full volume, and whatever
// else falls under 75.
FileError errorFor(int errnoValue, const std::string& path);

inline int descriptor(FileHandle file) { return static_cast<int>(file); }

// The stamp of what fstat or stat told of a file.
FileStamp stampFrom(const struct stat& info);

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

}  // namespace platform::host
