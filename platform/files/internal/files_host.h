#pragma once

// The host hooks of the file layer: the few operations each host implements in a file of its own
// (platform/posix/files_posix.cpp; one such file per host, chosen by the build), together with
// the two path functions of files.h, hostPath and systemPath. Everything else of the file layer
// (the line reader and writer, the copy, the NUL-byte scan, the enumeration's filter, the
// attributes) is written once over these hooks. Only the file layer, the hosts and their tests include
// this header; the build refuses it elsewhere (platform/internal_only.h).
//
// Every path handed to a hook is in the system's form. A hook maps it onto the host
// (platform::hostPath) and, where the host's names are case-sensitive and the path names nothing
// as written, tries once more with its case-blind resolution, so every operation finds the same
// entry for the same path. Failures come back as a FileError carrying the layer's error numbers
// (files.h), described by files_common::makeError.

#include "platform/internal_only.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files/files.h"

namespace platform::host {

// An open file. The value means something only to the host that gave it; NoFile is none.
// Whoever opened a file owns it and closes it exactly once.
enum class FileHandle : std::intptr_t {};
inline constexpr FileHandle NoFile = FileHandle(-1);

struct Opened {
    FileHandle file = NoFile;
    FileError error;  // set exactly when file is NoFile
};

// What tells whether a file stayed as it was since it was looked at (files.h).
using FileStamp = FileState;

// Where opening for reading found a file, for a caller that asks.
struct Found {
    std::string hostPath;    // the host path opened, resolved as above
    bool asWritten = false;  // the path named it letter for letter; false also where the host cannot tell
    FileStamp stamp;         // of the open file
};

// Opens an existing regular file for reading; found, when given, tells where and what it opened.
// The path is opened first and looked at only when that fails, so a file costs one open. The open
// never blocks (a FIFO, a terminal), and what it opened is then refused with 75 when it is not a
// regular file: a folder or a system entry (anything that is not a regular file or a folder).
Opened openForReading(std::string_view systemPath, Found* found = nullptr);

// The stamp of what stands now at a host path where openForReading found a file, links followed;
// empty when nothing does.
std::optional<FileStamp> stampAt(const std::string& foundHostPath);

// What opening for writing does with the content of an existing file. Overwrite keeps it until
// the writer cuts the file to what it wrote (cutToLength): a backup written again and again under
// one name is spared the forced flush that some file systems make of a file emptied and refilled.
enum class ExistingContent { Empty, Overwrite };

// Whether opening for writing makes a missing file, or refuses it as missing (53 or 76).
enum class WhenMissing { Create, Refuse };

// Opens a regular file for writing, created when missing unless told otherwise. An existing file
// keeps its permissions and its identity; a name that does not exist as written but differs only
// in case from one existing file names that file. A folder or a system entry is refused with 75.
// A write beyond a size limit of the process comes back as the error 61, never ends the program.
Opened openForWriting(std::string_view systemPath, ExistingContent existing, WhenMissing missing = WhenMissing::Create);

// Reads up to size bytes (size > 0) into buffer; gives the number read, 0 only at the end of the
// file. An interrupted read is resumed, not reported.
Result<std::size_t> readSome(FileHandle file, char* buffer, std::size_t size);

// Writes some of the size bytes (size > 0); gives the number taken, at least 1 when nothing
// failed. An interrupted write is resumed, not reported.
Result<std::size_t> writeSome(FileHandle file, const char* data, std::size_t size);

// Cuts the file to size bytes, dropping whatever an earlier, longer content left behind. A file
// already of that size is left as it is.
FileError cutToLength(FileHandle file, std::uint64_t size);

// Makes what was written to the file durable, its length included: on the disk, not only handed
// to the system, so a power cut cannot take it back.
FileError syncData(FileHandle file);

// Closes the file; the handle is then no longer valid, even when the close reports a failure.
FileError close(FileHandle file);

// What a path names.
enum class EntryKind { NormalFile, Folder, SystemEntry };

struct EntryInfo {
    EntryKind kind = EntryKind::SystemEntry;
    FileIdentity identity;
    std::string hostPath;  // where the entry was found, resolved as above
};

// Whether a symbolic link counts as what it leads to or as a system entry of its own.
enum class Links { Followed, NotFollowed };

// The entry a system path names; empty when it names none or cannot be looked at.
std::optional<EntryInfo> lookUp(std::string_view systemPath, Links links);

// The stamp of an open file, from the file itself; empty when the host cannot tell it. Its
// identity's device may be 0, as for Found.
std::optional<FileStamp> stampOf(FileHandle file);

// Holds the open file against every other rewrite of it, by this program or another copy of it,
// until it is closed: 70 when one holds it already, and the host's failure when the hold cannot be
// taken at all, so a rewrite never goes on unheld. A host whose open already shares no writing
// holds it by that open.
FileError holdForRewrite(FileHandle file);

// The kind of the entry a system path names now, a symbolic link not followed, from the host's
// cheapest look (its attributes alone); empty when it names none.
std::optional<EntryKind> kindAt(std::string_view systemPath);

// The identity of an open file; empty when the host cannot tell it.
std::optional<FileIdentity> identityOf(FileHandle file);

// The node part of an open file's identity alone; empty when the host cannot tell it. A host
// that reads the whole identity slowly (the volume's serial on Windows) reads this one quickly.
std::optional<std::uint64_t> nodeOf(FileHandle file);

// A folder open for enumeration, owned by whoever opened it until closeFolder. Opaque: each host
// defines it.
struct OpenFolder;

// Opens a folder for enumeration; null when it does not exist or cannot be read.
OpenFolder* openFolder(std::string_view systemFolder);

// The next name of the folder, in the file system's order, "." and ".." among them; empty at the
// end. The name stays valid until the next call on the same folder.
std::string_view nextName(OpenFolder* folder);

// Whether a name alone hides its entry from an enumeration: on POSIX a name that is not "." or
// ".." and begins with "."; on Windows none, where an entry is hidden by its attributes.
bool isHiddenName(std::string_view name);

// The kind of the entry nextName gave last, looked up only when asked (a symbolic link is a
// system entry). Asked before any name or after the end, it is SystemEntry.
EntryKind lastKind(OpenFolder* folder);

void closeFolder(OpenFolder* folder);

// While kept (each true matched by a false later; they nest), the names of a folder in which a
// name was looked up without regard to letter case are read once and kept, together with what the
// layer itself makes there meanwhile, so a look-up costs the same whatever the folder holds. A
// host whose own names are case-blind has nothing to keep.
void keepNames(bool keep);

// How many folder readings (enumerations, case-blind look-ups) the layer has begun so far.
std::uint64_t folderListings();

// The local date and time.
struct LocalTime {
    int year = 0;
    int month = 0;  // 1 to 12
    int day = 0;    // 1 to 31
    int hour = 0;   // 0 to 23
    int minute = 0;
    int second = 0;
};
LocalTime localNow();

}  // namespace platform::host
