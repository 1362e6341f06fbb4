#pragma once

// File operations that keep copies of the user's files safe: backups made as new files with no
// more access than their originals, second names (hard links) for kept originals, a small record
// rewritten in place, and the folders that hold them. Paths in the system's form, resolved as
// every operation of the file layer resolves them; failures come back as values.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/files.h"

namespace platform {

// The facts of the file at path (links followed, resolved as the other operations resolve it);
// empty when it names no regular file.
std::optional<FileFacts> factsOf(const std::string& path);

// A 64-bit FNV-1a hash of bytes, continued from an earlier part's value.
inline constexpr std::uint64_t HashStart = 14695981039346656037ULL;
std::uint64_t continueHash(std::uint64_t hash, std::string_view bytes);

// What a file holds: its size, the time of its last write, the hash of its bytes.
struct ContentMark {
    std::uint64_t size = 0;
    std::int64_t modified = 0;
    std::uint64_t hash = HashStart;

    friend bool operator==(const ContentMark&, const ContentMark&) = default;
};

// Which states of a file a caller still takes for the file it knows.
using StateCheck = std::function<bool(const FileState&)>;

// Reads the file at path whole to mark it; empty when it cannot be read.
std::optional<ContentMark> contentMarkOf(const std::string& path);

// Whether a file marked so holds what mark says: the same size and the same hash of its bytes.
// Its time is not asked: a time alone tells nothing of what a file holds.
bool holdsTheBytesOf(const ContentMark& file, const ContentMark& mark);

// How putting a kept original back over a file went.
enum class PutBack {
    Restored,   // the file holds the original again
    Recreated,  // the file was gone and its folder was there: made anew
    Changed,    // the file is neither what expected says nor the original: left as it is
    NoFolder,   // the file and its folder are gone: nothing made
    Linked,     // a symbolic link (a reparse point) stands at its name or on its path: left alone
    Failed,     // see the error; the file may be left as it was or, after a failed write, cut short
};
struct PutBackResult {
    PutBack outcome = PutBack::Failed;
    FileError error;
};

// A kept original and the file it goes back to. The kept copy is a regular file at keptBelow
// inside keptFolder (its pass's own folder of copies), the target an absolute path; both are
// reached without going through a link (file_keeping's openWithoutLinks rules), taken as written.
struct KeptOriginal {
    std::string keptFolder;               // system path
    std::string keptBelow;                // the copy's path below keptFolder, in the system's form
    std::string target;                   // system path
    FileFacts facts;                      // what the file gets back besides its bytes; the original's size
    std::optional<ContentMark> expected;  // what the pass left in the file; none: unknown
};

// The facts of the kept copy at keptBelow inside keptFolder, reached as putBack reaches it, or
// why it cannot be taken (a link on its way: 58 "A link in the path").
Result<FileFacts> keptCopyFacts(const std::string& keptFolder, const std::string& keptBelow);

// Whether putBack writes, or only goes through every step of it short of writing (a dry run
// opens what the run opens and tells what the run would do).
enum class PutBackRun { DryRun, Write };

// Puts the bytes of the kept copy back into the target in place, and gives it the facts (mode,
// time; the owner and group where the process may give them: as the superuser a refused owner is
// a failure, otherwise it is left). Written only while the file holds what expected says, or the
// original already, or, with force, anything. What is checked is what is written: the target is
// opened once, for reading and writing, held against rewrites, and must not change between the
// check and the write. A missing target is made anew, with the facts, inside its folder where
// that folder exists. A kept copy not of the original's size fails.
PutBackResult putBack(const KeptOriginal& original, bool force, PutBackRun run);

// Gives the file at path back the modification time modified, only when accept takes its state
// once it is open, held as copyOverChecked holds it; 75 "Changed meanwhile" otherwise.
FileError giveTimeChecked(const std::string& path, std::int64_t modified, const StateCheck& accept);

// copyToNewFileWithStates for a source read whole before, still as it was read: bytes are its
// whole content and facts what it carries besides, told by the file itself. Gives the new file's
// state once it is whole. Free: the caller has just found no entry at target by any letter case,
// so the file is made there at once.
enum class TargetSeen { Unknown, Free };
Result<FileState> writeToNewFile(const std::string& target, std::string_view bytes, const FileFacts& facts,
                                 TargetSeen seen = TargetSeen::Unknown);

// Copies source into a new file at target. Whatever stands at target's name (an older backup, a
// symbolic link, another file) is removed first and never written through; a folder there is
// refused with 75, and so is a target that is the source itself. The new file gets the source's
// permission bits at most and, where the file system allows, only its owner's access (on POSIX
// the source's owner bits alone), the source's modification time and, where the process may give
// them, its owner and group. On failure the new file is removed again, so a failed copy
// leaves no half file behind.
FileError copyToNewFile(const std::string& source, const std::string& target);

// copyToNewFile telling the source's state as it was opened for the copy and the new file's once
// it is whole, each read from the copy's own handle.
struct CopyStates {
    FileState source;
    FileState copy;
};
Result<CopyStates> copyToNewFileWithStates(const std::string& source, const std::string& target);

// Gives the file at source a second name at target (a hard link) where the file system allows it,
// otherwise copies it there as copyToNewFile does; makes the folders leading to target. Target is
// a new name of the program's own, taken as written; one that exists already is refused with 58.
FileError linkOrCopy(const std::string& source, const std::string& target);

// Appends bytes at the end of a file of the program's own (taken as written), made when missing;
// never through a symbolic link; a file it makes is readable by its owner only.
FileError appendToFile(const std::string& path, std::string_view bytes);

// The whole content of a file; empty when it cannot be read.
std::optional<std::string> readWholeFile(const std::string& path);
// The same for a file of the program's own, never read through a symbolic link, or why it could
// not be opened or read (a link there: 58, "A symbolic link").
Result<std::string> readOwnFile(const std::string& path);

// How a path is taken: as the user's, links followed; or as a file of the program's own, where a
// symbolic link is no file.
enum class Reach { ThroughLinks, OwnFile };

// The state of the regular file the path names now, told by the file itself once it is open;
// empty when there is none or it cannot be opened. A device left untold is 0 (FileState).
std::optional<FileState> stateOf(const std::string& path, Reach reach);

// Whether the entry at the path is a symbolic link or a file with more names than one (hard
// links): then its name alone does not tell which file it is.
bool hasOtherNames(const std::string& path);

// Copies source, a file of the program's own, over target in place, held as a rewrite holds it
// (TextOutput::rewrite), cut to the copy's length and made durable, only when the opened source still has the
// writes of sourceState (a backup given another name since is still itself) and accept takes the
// opened target's state; otherwise nothing is written and 75 "Changed meanwhile" comes back. A
// missing target is refused as missing, never made.
FileError copyOverChecked(const std::string& source, const FileState& sourceState, const std::string& target,
                          const StateCheck& accept);

// Cuts the file at path to length bytes and makes that durable, only when accept takes its state
// once it is open, held as copyOverChecked holds it; 75 "Changed meanwhile" otherwise.
FileError cutChecked(const std::string& path, std::uint64_t length, const StateCheck& accept);

// Makes what was written to the file at path durable (on the disk, not only handed to the system).
FileError syncFile(const std::string& path);
// The same for each of the files, and for the entries of each of the folders, all at once.
FileError syncAll(const std::vector<std::string>& files, const std::vector<std::string>& folders = {});
// Makes the entries of the folder durable: the names made, renamed or removed in it.
FileError syncFolder(const std::string& folder);
// The same for the folder that holds path.
FileError syncFolderOf(const std::string& path);

// Up to size bytes of a file of the program's own from offset on (fewer at its end), never read
// through a symbolic link.
Result<std::string> readOwnPart(const std::string& path, std::uint64_t offset, std::size_t size);

// Removes a file; one that is missing is no failure.
FileError removeFile(const std::string& path);
// Removes a folder with everything in it; symbolic links inside are removed, never followed.
FileError removeTree(const std::string& folder);
// Removes each folder with everything in it, as removeTree does, on a thread of the layer's own,
// one after the other, while the caller goes on. Nothing is reported: a folder that could not be
// removed, or was not reached before the program ended, stays, and the caller's names tell it so
// that a later call can hand it over again.
void removeTreesAside(std::vector<std::string> folders);
// Waits until every folder handed to removeTreesAside so far is removed or could not be. The
// program never waits; its tests do, before they look at what is left or remove their folders.
void awaitRemovalsAside();
// Gives an entry of the program's own a new name (taken as written); an entry standing at the new
// name is refused with 58 and left as it is.
FileError renameEntry(const std::string& path, const std::string& newPath);
// Makes a folder of the program's own (taken as written) and the missing folders leading to it.
FileError makeFolders(const std::string& folder);
// The names of the folders directly inside folder (not "." or ".."), in no particular order;
// empty when it cannot be read.
std::vector<std::string> subfolderNames(const std::string& folder);

// Whether path names an existing entry exactly as written, letter case included, without the
// case-blind resolution the other operations make.
bool existsAsWritten(const std::string& path);

// With one look at the file: where a copy of the file at path is kept below folder (folder, "\",
// then the full path of the file path names, resolved, made absolute and without its leading
// separator; on a host with drives, the drive letter as a folder of its own), so the copies of a
// whole tree of files lie below folder as they lie below the root; and the absolute path of the
// file in the form its host shows it to its user (on POSIX "/home/ada/note.txt"), for texts meant
// to be read outside the program.
struct KeptPlace {
    std::string below;
    std::string shown;
};
KeptPlace placeBelow(const std::string& folder, const std::string& path);

// A small file rewritten in place by one write at its start, with no file made or removed and
// nothing cut on the way. Opened empty, as copyToNewFile opens its target.
class RecordFile {
public:
    RecordFile() = default;
    ~RecordFile();
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    FileError open(const std::string& path);
    bool isOpen() const { return handle_ >= 0; }
    // Writes bytes over the file's start; what lies after them stays, so the content must tell
    // where it ends. It reaches the system before this returns (a killed program loses none of
    // it), with no wait for the disk.
    FileError writeAtStart(std::string_view bytes);
    // The same at offset.
    FileError writeAt(std::uint64_t offset, std::string_view bytes);
    // Makes what was written durable, on the disk.
    FileError sync();
    // Closes the file and leaves it as it is.
    void close();
    // Closes the file and removes it.
    void remove();

private:
    long long handle_ = -1;
    std::string path_;
};

}  // namespace platform
