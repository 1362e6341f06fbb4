#pragma once

// The host hooks behind file_keeping.h, beside those of files_host.h and with the same rules:
// system paths in, resolved without regard to letter case where a name does not exist as
// written, failures as FileError. Only the file layer and the hosts include this header.

#include "platform/internal_only.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/file_keeping.h"
#include "platform/files/internal/files_host.h"

namespace platform::host {

// Opens a file at the name for writing, to be written over from its start and cut to length by the
// caller. An older file there of this user's with no other name (no hard link) is reused, so the
// file system is spared removing one file and making another; anything else standing there (a
// symbolic link, a file with other names, someone else's file) is removed first, never followed,
// and a new file is made. A folder there, or the open file like itself, is refused with 75. The
// file gets the permissions of like (at most), or only its owner's access when like is NoFile.
// With free, the caller has just found no entry at the name by any letter case: the new file is
// made at it as written at once, and the name is looked at only when something took it meanwhile.
enum class NameSeen { Unknown, Free };
Opened createNew(std::string_view systemPath, FileHandle like, NameSeen seen = NameSeen::Unknown);

// Makes a new file at the name, only its owner's access, and opens it for writing; anything
// standing at the name (a link included) makes it fail with 58 and stays as it is.
Opened createOnly(std::string_view systemPath);

// Opens a regular file for writing at its end, made when missing; never through a symbolic link.
// The path is taken as written: it names a file of the program's own.
Opened openForAppending(std::string_view systemPath);

// Opens a regular file of the program's own for reading, or for writing created or emptied, never
// through a symbolic link (or any reparse point): a link at the name is refused with 58, "A
// symbolic link". A name that does not exist as written is resolved as every hook resolves it.
Opened openOwnForReading(std::string_view systemPath);
Opened openOwnCreated(std::string_view systemPath);

// What openWithoutLinks opens the file for: reading, reading and writing in place, or making it
// (only its owner's access; an entry standing there fails with 58).
enum class NoLinkAccess { Read, ReadWrite, MakeNew };

// Opens a regular file reached with no symbolic link (or other reparse point) on its way: from the
// folder start (a system path, followed as given) or, with start empty, from the root of path
// (then absolute), each folder of path and then the file itself opened in turn without following
// a link, each inside the one before. What is opened is then the file at that path, whatever is
// renamed or planted meanwhile. A link at any step fails with 58 "A link in the path"; a part of
// path that is ".", ".." or empty with 75; a missing file whose folder is there with 53, a missing
// or unreachable folder with 76; a folder or a system entry at the name with 75. Taken as written,
// letter case included.
Opened openWithoutLinks(std::string_view start, std::string_view path, NoLinkAccess access);

// Sets the open file's position back to its start, for a second reading or a write over it.
FileError rewind(FileHandle file);

// Whether the entry at the path is a symbolic link (a reparse point) or a file with more names
// than one (hard links): then its name alone does not tell which file it is.
bool hasOtherNames(std::string_view systemPath);

// Writes all size bytes at offset, whatever was read or written before.
FileError writeAt(FileHandle file, std::uint64_t offset, const char* data, std::size_t size);
// Reads up to size bytes from offset, whatever was read before: the number read, fewer only at
// the end of the file. The next readSome reads on where it would have.
Result<std::size_t> readAt(FileHandle file, std::uint64_t offset, char* buffer, std::size_t size);

// Makes the data of the file at the path durable, as syncData does; the path is resolved as every
// hook resolves it, links followed.
FileError syncFileAt(std::string_view systemPath);
// syncFileAt for each of the files and syncFolder for each of the folders, all at once: the
// writing of every file begun before any is waited for, and the waits overlapping where the host
// allows, so the file system commits them together.
FileError syncAllAt(const std::vector<std::string>& files, const std::vector<std::string>& folders);
// Makes the entries of a folder durable: the names made, renamed or removed in it. A host whose
// file system keeps its folders' entries in order with the data synced after them has nothing to do.
FileError syncFolder(std::string_view systemFolder);

// Removes a file or a symbolic link; one that is missing is no failure, a folder is refused.
FileError removeEntry(std::string_view systemPath);

// Whether makeLink gave the file its second name, or the file system (or the pair of them)
// allows no such name: that is no failure, the caller makes a copy instead.
enum class Linking { Made, Unsupported };

// Gives the file source a second name target, a new name taken as written; an entry standing
// there is refused with 58.
Result<Linking> makeLink(std::string_view source, std::string_view target);

// Makes a folder of the program's own and the folders leading to it, taken as written.
FileError makeFolders(std::string_view systemFolder);
// Removes a folder with everything below it; links inside are removed, never followed.
FileError removeTree(std::string_view systemFolder);

// Renames an entry, both paths taken as written; an entry at the new name is refused with 58.
FileError renameEntry(std::string_view systemPath, std::string_view newSystemPath);

// Whether the path names an entry exactly as written, with no case-blind resolution.
bool existsAsWritten(std::string_view systemPath);

// The absolute host path of the entry the path names (resolved; on POSIX its links too), or of the
// path as written.
std::string absolutePath(std::string_view systemPath);

// The facts of an open file (file_keeping.h).
std::optional<FileFacts> factsOf(FileHandle file);

// Both at once, from one look at the open file where the host allows.
struct StampAndFacts {
    FileStamp stamp;
    FileFacts facts;
};
std::optional<StampAndFacts> stampAndFactsOf(FileHandle file);

// Which of a file's facts giveFacts sets.
enum class FactsGiven {
    All,        // mode, owner and group where allowed, the modification time
    OwnerOnly,  // the same, with the access narrowed to the owner's (a kept copy)
    TimeOnly,   // the modification time alone
};

// Gives the open file the facts: owner and group first (a change of owner may clear set-id
// bits), then the mode, then the modification time. A refused owner or group is a failure only
// for the superuser giving All, who may give any; otherwise the file keeps its own. A file of
// another user's, which only its owner may change so, keeps its mode and time.
FileError giveFacts(FileHandle file, const FileFacts& facts, FactsGiven given);

}  // namespace platform::host
