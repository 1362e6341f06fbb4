#pragma once

// Whole files of a list read ahead, on a few threads of their own, while a pass works on the file
// before them: opened, read, checked for a NUL byte and searched for the pass's text, in the
// list's order and a bounded way ahead. What a reader read is handed out as the caller's use of
// it allows (AheadUse); anything else is left to the caller to read itself, so what a pass does
// never depends on how far the readers got.

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/files.h"

namespace platform {

// What the caller does with the files it takes.
enum class AheadUse {
    // It only reads them, and writes none: a file its reader took up shortly before its turn
    // (FreshFor), with nothing shown to the user since (lookAgainAtTheirTurns), serves as read,
    // as no one could tell that from a read at its turn; any other is looked at again as for a
    // rewrite. Its identity's device is left untold (0) where the host tells it only at a cost
    // (FileState).
    Search,
    // It rewrites them, starting from what the reader found: a file serves only when what its path
    // names at its turn has the identity, size and times the reader saw. Its identity is whole.
    Rewrite,
};

// A file as a reader ahead read it, whole: its lines as TextInput hands them out (its mark left
// out, UTF-16 as UTF-8; as read when not text).
struct AheadFile {
    std::vector<char> bytes;
    FileIdentity identity;        // whole or not, as its use asks
    FileState state;              // as its reader found it, with that identity
    bool foundAsWritten = false;  // its path named it letter for letter, without the case-blind lookup
    TextEncoding encoding = TextEncoding::NotText;
    // The search text in the characters of its lines (empty when they lack one of its characters)
    // and where the case-blind search first finds it in bytes; none: nowhere.
    std::string searched;
    std::optional<std::size_t> firstOccurrence;
};

class ContentReadAhead {
public:
    // At most this many files wait for their turn, in 64 MiB of room; a file larger than the room
    // is never read ahead, and waits for its turn.
    static constexpr std::size_t MostFilesAhead = 512;
    // A file to be rewritten last written this shortly before a reader looks at it may be written
    // again within a step of the file system's clock, unseen by its times: it is left to its turn.
    static constexpr long long RecentNanoseconds = 2'000'000'000;
    // A file read ahead for a search stands for a read at its turn when its reader took it up
    // no longer before: a caller kept longer by its own work, a huge file say, looks again.
    static constexpr std::chrono::milliseconds FreshFor{1000};
    // How long the caller waits for a reader between two calls of what it does meanwhile.
    static constexpr std::chrono::milliseconds WaitStep{10};

    // Starts reading paths (system paths) from the first, each searched for search (in the
    // system's code page, turned into the characters of each file's lines) as CaseBlindMatcher
    // searches, on up to eight threads and never more than the cores but one (none on a single
    // core: every file is then left to its turn), for the use given.
    ContentReadAhead(std::vector<std::string> paths, std::string_view search, AheadUse use);
    // Stops the readers and waits for them: a file being read is read to its end first.
    ~ContentReadAhead();
    ContentReadAhead(const ContentReadAhead&) = delete;
    ContentReadAhead& operator=(const ContentReadAhead&) = delete;

    // The file at index of the paths, when a reader read it, path is still what it was given
    // there and, for a rewrite, what path names now has the identity, size and times the reader
    // saw; none otherwise (not reached, not readable, too large, written meanwhile). Waits while a reader is
    // at it, calling whileWaiting every WaitStep; when that returns false, it waits no more and
    // gives none. The files before index are dropped, and a file not reached yet is left out by
    // the readers, so each call asks for a later index than the one before.
    std::optional<AheadFile> take(std::size_t index, std::string_view path,
                                  const std::function<bool()>& whileWaiting = {});
    // The caller showed the user something (a box answered, its work shown anew), who may have
    // changed files in answer: the files taken up until now are looked at again at their turn, as
    // for a rewrite.
    void lookAgainAtTheirTurns();
    // The bytes of a file taken, done with: a small file's are freed by a reader, as memory
    // another thread took costs the caller a lock of that thread's to free.
    void giveBack(std::vector<char> bytes);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace platform
