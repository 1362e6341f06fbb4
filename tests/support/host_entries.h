#pragma once

// What tests make on the disk that each host makes its own way.

#include <filesystem>
#include <memory>
#include <string>

#include "tests/support/temp_dir.h"

namespace testing_support {

// Entries below tree that the scan must neither list nor enter: on POSIX FIFOs named
// "pipe.txt" and "fifo folder", a link "sub/up" back up the tree and a link "link.txt" to
// "a.txt" (which must exist); on Windows a file "pipe.txt" and a folder "fifo folder" holding
// "inside.txt" marked system or hidden, and "link.txt" hidden.
void makeSystemEntries(const TempDir& tree);

// A file below tree that cannot be created or emptied, failing with an error number other than
// 75 and 76, for as long as what comes back lives: on POSIX a link into a missing folder (53, as
// the link's own folder exists), on Windows a file this process holds open sharing no writing
// (70).
std::shared_ptr<void> makeUnwritableFile(const TempDir& tree, const std::string& name);

// Whether the host hides an entry whose name begins with "." (POSIX); Windows hides entries by
// their attributes alone.
bool hidesDotNames();
// Hides an entry whose name begins with "." on a host that does not hide it by its name.
void hideDotEntry(const std::filesystem::path& entry);

// Makes link a symbolic link to the folder target; false where the host makes none (a Windows
// without the right to, Wine without support for it).
bool makeFolderLink(const std::filesystem::path& link, const std::filesystem::path& target);

// Makes link a symbolic link to the file target; false where the host makes none.
bool makeFileLink(const std::filesystem::path& link, const std::filesystem::path& target);
// Makes link a symbolic link to the file target as a Linux user's disk holds one: under Wine a
// Unix link, made by the Unix ln, which Wine shows as a plain file; elsewhere as makeFileLink.
bool makeUnixFileLink(const std::filesystem::path& link, const std::filesystem::path& target);
// Removes a link made so, and the link alone: under Wine a file's removal by a Unix link's name
// removes its target and leaves the link.
void removeFileLink(const std::filesystem::path& link);

// Gives the file at existing a second name, a hard link.
void makeHardLink(const std::filesystem::path& existing, const std::filesystem::path& link);

// A mark a rewritten file must keep: its permission bits (0640) on POSIX, its hidden attribute
// on Windows, which a file created afresh would lose.
void setKeptMark(const std::filesystem::path& file);
bool hasKeptMark(const std::filesystem::path& file);

}  // namespace testing_support
