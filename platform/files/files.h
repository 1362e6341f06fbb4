#pragma once

// The file layer: directory enumeration, attributes, copy, line-by-line text input and output,
// and the clock. Every path the core hands in is in the system's form (Windows rules: "\" or "/"
// separate folders, an optional drive prefix "X:", letter case ignored where a name does not
// exist as written). The layer is written once over a few host hooks (files_host.h); each host
// adds only those. Failures come back as values: an error number with a description, never an
// exception.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/file_error.h"
#include "platform/files/text_encoding.h"

namespace platform {

inline constexpr int FolderAttribute = 16;

struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t node = 0;

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// What tells whether a file stayed as it was since it was looked at: another program writing it
// meanwhile changes its size or its times, replacing it changes its identity.
// The identity's device is 0 where the host cannot tell it at no cost (under Wine, Windows asks
// another process for a volume's serial number): identityOf then tells the whole identity.
struct FileState {
    FileIdentity identity;
    std::uint64_t size = 0;
    std::int64_t modified = 0;  // the last write, in nanoseconds since 1970 (UTC)
    std::int64_t changed = 0;   // the last change of the file or its entry (POSIX ctime); 0 where none is kept

    bool hasWholeIdentity() const { return identity.device != 0; }
    // The same file, whatever its content, where a device left untold is taken to be the same.
    bool sameFileAs(const FileState& other) const {
        return identity.node == other.identity.node &&
               (!hasWholeIdentity() || !other.hasWholeIdentity() || identity.device == other.identity.device);
    }
    // The same file with the same writes: what changes only its entry (a new name, a new
    // owner) leaves it so.
    bool sameWritesAs(const FileState& other) const {
        return sameFileAs(other) && size == other.size && modified == other.modified;
    }
    // The same file as it was.
    bool sameAs(const FileState& other) const { return sameWritesAs(other) && changed == other.changed; }
};

// What a file carries besides its bytes, as a kept original brings it back: on POSIX its mode
// (permission, set-id and sticky bits), owner and group; on Windows its attributes (read-only,
// hidden, system, archive) and no owner (-1). Times in nanoseconds since 1970 (UTC).
struct FileFacts {
    std::uint32_t mode = 0;
    std::int64_t owner = -1;
    std::int64_t group = -1;
    std::uint64_t size = 0;
    std::int64_t modified = 0;
};

// A step of a checked rewrite (TextOutput::rewrite), told before it is taken and once it is done.
struct RewriteStep {
    enum class Kind {
        Writing,  // bytes are about to be written; end is where they end
        Wrote,    // they are written
        Cutting,  // every line is written; the file is about to be cut to end bytes
        Cut,      // it is cut: the file is its result
    };
    Kind kind = Kind::Writing;
    std::uint64_t end = 0;
    FileState state;  // the file before the step (Writing, Cutting) or after it (Wrote, Cut)
    // Wrote: the last write left the file at its length, so no cut follows and the file is its result.
    bool toItsEnd = false;
    // Writing: the bytes about to be written, which end at end, and whether they are the last (the
    // file is then cut to end, where it is longer).
    std::string_view bytes;
    bool last = false;
    // Makes what the rewrite wrote so far durable (on the disk, not only handed to the system).
    std::function<FileError()> makeDurable;
};
using RewriteWatch = std::function<FileError(const RewriteStep&)>;

enum class EntryKinds { NormalFiles, NormalFilesAndFolders };

// How a line ended in its file: CR LF is one end, never a CR line followed by an empty LF line.
// None is the last line of a file that does not end with a line end.
enum class LineEnd { None, Lf, Cr, CrLf };

struct AheadFile;

// A text file read line by line, a byte string. A line ends at CR LF, at a lone CR or at a lone
// LF. Memory is bounded by the longest line, never by the size of the file, unless the file was
// read whole before.
class TextInput {
public:
    TextInput();
    ~TextInput();
    TextInput(const TextInput&) = delete;
    TextInput& operator=(const TextInput&) = delete;

    // Opens the file with one open, looking at it only when that fails.
    FileError open(const std::string& path);
    // Reads the lines of a file read whole before (files_content_ahead.h) as the file's own would
    // be read, and skips without searching again where the reader found its text nowhere.
    void open(AheadFile&& file);
    // Reads the file opened by path as text of that encoding (text_encoding.h): its mark is
    // passed over and UTF-16 handed out as UTF-8, so line ends are its CR and LF units; half a
    // unit at its end is a read failure. Told before the first read; until then the bytes are
    // handed out as they are, which suits UTF-8 without a mark and the code page. A file read
    // whole before is in the form its reader gave.
    void readAs(TextEncoding encoding);
    bool isOpen() const;
    // Whether its path named the open file letter for letter, without the case-blind lookup
    // (false also where the host cannot tell).
    bool foundAsWritten() const;
    // Whether the open file is the one of that identity (FileSystem::identity), told by the open
    // file itself, so it holds for the very bytes being read.
    bool isFile(const FileIdentity& identity) const;
    // True when no line is left to read.
    bool atEnd();
    // The next line without its end; end tells which end it had. A read failure is reported,
    // never taken for the end of the file.
    FileError readLine(std::string& line, LineEnd& end);
    FileError readLine(std::string& line);
    // The whole lines buffered from the next line on, line ends included, read on when none is
    // whole yet: empty at the end of the file and before a line longer than the buffer, which the
    // next readLine reads whole. A read failure is reported as by readLine. They stay valid until
    // the next read.
    Result<std::string_view> wholeLines();
    // Takes the first count bytes of the lines last handed out by wholeLines as read; they end
    // a line.
    void passOver(std::size_t count);
    // For a file read whole before: where in the lines wholeLines hands out next the reader ahead
    // found text first (their size and more: nowhere in them). None when it searched the file for
    // another text, or the next line lies past that place.
    std::optional<std::size_t> foundAhead(std::string_view text) const;

    // A line read through in pieces, never held whole: where its bytes lie in the file and the
    // end it had.
    struct LineInPieces {
        std::uint64_t start = 0;
        std::uint64_t size = 0;
        LineEnd end = LineEnd::None;
    };
    // The bytes of the line buffered, from where the last piece left them on, and whether the
    // line ends after them; gives how many of them to let go, the rest being handed again at the
    // front of the next piece (fewer than a quarter of a piece that does not end the line).
    using LinePiece = std::function<std::size_t(std::string_view bytes, bool last)>;
    // Whether the next line is longer than the buffer and can be read in pieces: read from its
    // file as it is (no UTF-16). Reads on to tell.
    bool nextLineIsLong();
    // Reads that line through, handing it to piece as it is read: memory stays the buffer's. A
    // read failure is reported as by readLine.
    Result<LineInPieces> readLineInPieces(const LinePiece& piece);
    // Reads the bytes of a line read in pieces again from the file, handing them to take in
    // pieces of at most 1 MiB. Fails, with what was handed over already, when the file was
    // written meanwhile (its size or time is not what it was when the line was read).
    FileError readAgain(const LineInPieces& line, const std::function<void(std::string_view piece)>& take);
    void close();
    // The same, handing over the bytes of a file read whole before (AheadFile), empty for any
    // other, so the thread that took them can free them.
    std::vector<char> closeTakingBytes();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// A text file written line by line. Each line is followed by the end it is given: a file read
// with TextInput and written back line by line with the ends it had comes back byte for byte. A
// line written without naming an end ends with CR LF, the format of the log.
class TextOutput {
public:
    TextOutput();
    ~TextOutput();
    TextOutput(const TextOutput&) = delete;
    TextOutput& operator=(const TextOutput&) = delete;
    TextOutput(TextOutput&&) noexcept;
    TextOutput& operator=(TextOutput&&) noexcept;

    // Opens the file created or emptied.
    FileError create(const std::string& path);
    // The same for a file of the program's own, never through a link: a symbolic link or a file
    // with another name there is refused with 58 and left as it is.
    FileError createOwn(const std::string& path);
    // Opens the file to be written over in place: its old content stays until new lines cover it,
    // and close cuts the file to what was written. A file rewritten so never shrinks before its
    // new content is written, so putting it back needs no more room than it already holds.
    FileError overwrite(const std::string& path);
    // Opens the file to be written over in place as overwrite does, and holds it against every
    // other rewrite of it while it is open: one from another window gets 70. Before each write
    // and before the cut the file must still have the size and times that this output's own
    // writes left; when another program has written, appended or cut meanwhile, the write fails,
    // nothing more is written (never past the file's end) and changedMeanwhile tells why. watch
    // is told of every step, before and after it; a failure it returns fails that step.
    FileError rewrite(const std::string& path, RewriteWatch watch);
    // From now until close, the lines are held in memory and none is written: close writes them
    // all at once. held gives them meanwhile.
    void holdWhole();
    std::string_view held() const;
    // The rewritten file as it was when rewrite opened it.
    std::optional<FileState> openedState() const;
    // What it carried besides its bytes then.
    std::optional<FileFacts> openedFacts() const;
    // What the rewrite left, once closed with no failure: the file's state and facts as its last
    // write or cut left them; empty otherwise.
    std::optional<FileState> stateLeft() const;
    std::optional<FileFacts> factsLeft() const;
    // Whether the last rewrite stopped because another program changed the file; it stays told
    // after the close, until the next opening.
    bool changedMeanwhile() const;
    bool isOpen() const;
    // Writes the lines that follow in that encoding (text_encoding.h), with its mark first: the
    // lines TextInput read from a file in it come back as they were. Told before the first line.
    void writeAs(TextEncoding encoding);
    FileError writeLine(std::string_view line, LineEnd end = LineEnd::CrLf);
    // Hands the lines written so far to the system (not to the disk): a program killed after it
    // loses none of them.
    FileError flush();
    // Flushes what is left; a failed flush is reported.
    FileError close();
    // Closes the file with neither what is buffered written nor the cut of a rewrite: it stays as
    // it is, for the caller to put back.
    void discard();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The path model, the one place where system paths and host paths meet. hostPath maps a system
// path onto the host by its letters alone (on POSIX: the drive prefix is dropped, "\" and "/"
// both become "/", repeated separators count once, an empty path is "."). systemPath gives a
// host path in the system's form (on POSIX: "/" becomes "\", no drive: "/opt/tool" is
// "\opt\tool").
std::string hostPath(std::string_view systemPath);
std::string systemPath(std::string_view hostPath);

// The host path of the folder a system path names, found as every operation of this layer finds
// it (a name in another letter case included); empty when the path names no folder.
std::optional<std::string> existingFolder(std::string_view systemPath);

// While one lives, a folder in which a name is looked up without regard to letter case is read
// once, not at every look-up: what this layer makes there meanwhile is added to what was read,
// and a name read is checked to exist still before it is taken, so a look-up costs the same
// whatever the folder holds. A name that another program makes meanwhile in another letter case
// is seen only once the last of them has ended. A pass holds one for its length; they nest.
class CaseBlindNames {
public:
    CaseBlindNames();
    ~CaseBlindNames();
    CaseBlindNames(const CaseBlindNames&) = delete;
    CaseBlindNames& operator=(const CaseBlindNames&) = delete;
};

class FileSystem {
public:
    FileSystem();
    ~FileSystem();
    FileSystem(const FileSystem&) = delete;
    FileSystem& operator=(const FileSystem&) = delete;

    // Directory enumeration with one cursor: firstEntry ends any enumeration under way and
    // starts one for pattern (a folder followed by "*.*"); each call gives one name without its
    // folder, in the file system's order, and an empty name at the end. Hidden and system
    // entries never come back; with NormalFilesAndFolders folders come too, "." and ".." among
    // them. A folder that does not exist or cannot be read yields no names. A name given stays
    // as it is until the next call of either.
    const std::string& firstEntry(const std::string& pattern, EntryKinds kinds);
    const std::string& nextEntry();

    // While listings are reused (a load turns it on for its length and off at its end), an
    // enumeration that runs to its end keeps what it read of its folder, and the enumeration
    // right after it, when it is of the same folder with the same pattern, gives its names from
    // what was kept: the same entries in the same order, with the same attributes, as the first
    // one saw them. Any other enumeration drops what was kept, and so does turning reuse off.
    // Meanwhile the listings of the folders below the first one enumerated are read ahead, in the
    // order of a depth-first scan, and an enumeration of such a folder gives what was read.
    void reuseListings(bool reuse);

    // Whether path names a folder at this moment, not a link to one nor a hidden or system folder:
    // asked of the file system each time, never from what an enumeration gave.
    bool isFolderNow(const std::string& path) const;

    // Attributes of a path; FolderAttribute is set for a folder. Empty when they cannot be read.
    std::optional<int> attributes(const std::string& path) const;

    // What tells one existing file from another, however its path is spelled; empty when the
    // path names no existing entry.
    std::optional<FileIdentity> identity(const std::string& path) const;

    // The encoding of the file's bytes (text_encoding.h), read to its end or to the byte that
    // makes it not text; none when it cannot be read.
    std::optional<TextEncoding> encodingOf(const std::string& path) const;

    // The clock: "mm-dd-yyyy" and "hh:mm:ss" (24-hour), worked out once a second.
    std::string currentDate() const;
    std::string currentTime() const;

private:
    struct Cursor;
    struct Clock;
    std::unique_ptr<Cursor> cursor_;
    std::unique_ptr<Clock> clock_;
};

}  // namespace platform
