/*
 * Copies, checks, restores and removes files on top of host functions that do the system's part.
 * New files are made by fillNewFile, which fills, stamps and closes them and removes them on
 * failure; changes in place go through withCheckedTarget, which writes only once the caller's
 * check accepts the file's state. putBack leads from the kept copy to either recreate or
 * putBackOpened and returns the outcome as a value. RecordFile owns its file until close is
 * called, and removeTreesAside feeds one background thread through a shared queue. Where several
 * steps can fail, the earliest failure is the one returned.
 */
#include "platform/files/file_keeping.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/files/internal/files_common.h"
#include "platform/files/internal/host_journal.h"
#include "platform/files/internal/keeping_host.h"
#include "platform/messages/messages.h"

// The half of the keeping operations that every host shares, over the host hooks.

namespace platform {

namespace fc = files_common;

namespace {

// 262144 bytes a round: a file of 600000 bytes takes three reads that fill what they can, then one
// that gives zero and ends the loop.
constexpr std::size_t CopyBufferSize = 256 * 1024;

FileError refused(std::string_view reason) { return fc::makeError(ErrPathFileAccess, reason); }

// Copies to the end of input and cuts output to what was copied.
FileError copyAll(host::FileHandle input, host::FileHandle output) {
    // The buffer starts uninitialised, so only the bytes that the last read reported may be used.
    const auto buffer = std::make_unique_for_overwrite<char[]>(CopyBufferSize);
    std::uint64_t copied = 0;
    for (;;) {
        const auto got = host::readSome(input, buffer.get(), CopyBufferSize);
        if (got.failed()) return got.error();
        // The output may have held more: 100 bytes copied over a file of 150 leave 50 old ones
        // until this cut. An empty input cuts it to nothing.
        if (*got == 0) return host::cutToLength(output, copied);
        if (auto failure = fc::writeAll(output, buffer.get(), *got); failure.failed()) return failure;
        copied += *got;
    }
}

// Makes a new file at target (createNew, with the access of like at most), has fill write its
// content and gives it facts: the source's time and owner, with its owner's access alone, where
// the file system allows; one that keeps no owner or time (a FAT disk) still holds the backup,
// made with no more access than its source. With made, the new file's state once it is whole,
// read from its own handle. On failure the new file is removed again.
// With length, fill writes that many bytes from the start and cuts nothing: an older file reused
// at the name that was longer, as its state then tells, is cut and given its facts again, as the
// cut moves its time.
template <class Fill>
FileError fillNewFile(const std::string& target, host::FileHandle like, const std::optional<FileFacts>& facts,
                      Fill fill, std::optional<FileState>* made, host::NameSeen seen = host::NameSeen::Unknown,
                      std::optional<std::uint64_t> length = std::nullopt) {
    // Failing here returns before the removal below, so a target that could not be taken is left
    // as it stands.
    const auto output = host::createNew(target, like, seen);
    if (output.error.failed()) return output.error;
    auto failure = fill(output.file);
    // giveFacts and stamp do nothing once failure is set, so they can be called in a row and the
    // first failure is kept.
    const auto giveFacts = [&] {
        if (!failure.failed() && facts)
            ignoreFailure(host::giveFacts(output.file, *facts, host::FactsGiven::OwnerOnly),
                          "the copy holds the content without them");
    };
    const auto stamp = [&] {
        if (!failure.failed() && made != nullptr) {
            *made = host::stampOf(output.file);
            if (!*made) failure = fc::stateUnknown();
        }
    };
    // The facts go first because they set the file's time, which the stamp then has to show.
    giveFacts();
    stamp();
    // With 100 bytes written into a reused file of 150, the stamp says 150: the file is cut to
    // 100, then gets its facts and its stamp again, so the state handed back is that of the
    // finished file. made is known to hold a value here, as a missing stamp would have set
    // failure.
    if (!failure.failed() && length && made != nullptr && (*made)->size > *length) {
        failure = host::cutToLength(output.file, *length);
        giveFacts();
        stamp();
    }
    const auto closed = host::close(output.file);
    // Closing can be the first step to tell of a failed write, so it counts when nothing failed
    // before it.
    if (!failure.failed()) failure = closed;
    if (failure.failed()) ignoreFailure(host::removeEntry(target), "the failed copy is the one reported");
    return failure;
}

// Reads input from where it stands and leaves it open for the caller to close. No length is passed
// on, as copyAll cuts the new file itself.
FileError copyOpened(host::FileHandle input, const std::string& target, std::optional<FileState>* made = nullptr) {
    return fillNewFile(
        target, input, host::factsOf(input), [input](host::FileHandle output) { return copyAll(input, output); }, made);
}

// Stands for a state that was refused and also for one that could not be read: an unknown state
// counts as changed.
FileError changedMeanwhile() { return fc::makeError(ErrPathFileAccess, platform::messages::ChangedMeanwhile); }

// Opens target, which must exist, for writing in place, held against other rewrites, and hands it
// to write only when accept takes its state.
template <class Write>
FileError withCheckedTarget(const std::string& target, const StateCheck& accept, Write write) {
    const auto output = host::openForWriting(target, host::ExistingContent::Overwrite, host::WhenMissing::Refuse);
    if (output.error.failed()) return output.error;
    // The hold is taken before the state is read; the other way round, another rewrite could come
    // between the check and the write.
    auto failure = host::holdForRewrite(output.file);
    if (!failure.failed()) {
        // The state comes from the open handle and not from the path, so the file that is checked
        // is the one written to, even if the name is given to another file meanwhile.
        const auto state = host::stampOf(output.file);
        failure = state && accept(*state) ? write(output.file) : changedMeanwhile();
    }
    // What replaces a record's file must be on the disk before the record goes.
    if (!failure.failed()) failure = host::syncData(output.file);
    const auto closed = host::close(output.file);
    return failure.failed() ? failure : closed;
}

// Takes the result of an opening as it is, failed or not, and closes the file it was given. An
// empty file gives an empty text and no failure; a read that fails midway discards what was
// already read.
Result<std::string> readAll(const host::Opened& input) {
    if (input.error.failed()) return input.error;
    std::string content;
    char buffer[4096];
    FileError failure;
    for (;;) {
        const auto got = host::readSome(input.file, buffer, sizeof buffer);
        if (got.failed()) failure = got.error();
        if (got.failed() || *got == 0) break;
        content.append(buffer, *got);
    }
    fc::closeAfterReading(input.file);
    if (failure.failed()) return failure;
    return content;
}

// "C:\a\b.txt" gives "C:\a", without the last separator, and a bare "b.txt" gives an empty text.
std::string folderOf(const std::string& path) {
    const auto cut = path.find_last_of("\\/");
    return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

// The mark of the open file that stamp describes, read from where it stands to its end.
std::optional<ContentMark> markOf(host::FileHandle file, const host::FileStamp& stamp) {
    const auto buffer = std::make_unique_for_overwrite<char[]>(CopyBufferSize);
    // The size is counted from the bytes that go into the hash; the stamp lends only its time.
    // Size and hash therefore describe the same bytes even if the file grew after the stamp was
    // taken.
    ContentMark mark{0, stamp.modified, HashStart};
    for (;;) {
        const auto got = host::readSome(file, buffer.get(), CopyBufferSize);
        // A mark of part of a file would pass for that of a shorter one, so a failed read gives
        // none.
        if (got.failed()) return std::nullopt;
        if (*got == 0) return mark;
        mark.hash = continueHash(mark.hash, {buffer.get(), *got});
        mark.size += *got;
    }
}

PutBackResult failed(FileError error) { return {PutBack::Failed, std::move(error)}; }

// Copies the open kept copy into output from its start and gives it facts; closes output.
FileError writeKept(host::FileHandle kept, host::FileHandle output, const FileFacts& facts) {
    auto failure = copyAll(kept, output);
    // Given after the content, because writing moves the time that the facts restore.
    if (!failure.failed()) failure = host::giveFacts(output, facts, host::FactsGiven::All);
    const auto closed = host::close(output);
    return failure.failed() ? failure : closed;
}

FileError aboutTheKeptCopy(FileError error) {
    error.description = platform::messages::KeptCopyPrefix + error.description;
    return error;
}

// The kept copy open for reading, checked to be of the original's size.
host::Opened openKeptCopy(const KeptOriginal& original) {
    // On failure the result holds NoFile, so the caller has nothing to close.
    auto kept = host::openWithoutLinks(original.keptFolder, original.keptBelow, host::NoLinkAccess::Read);
    if (kept.error.failed()) return {host::NoFile, aboutTheKeptCopy(kept.error)};
    const auto facts = host::factsOf(kept.file);
    // For an original of 500 bytes a kept copy of 480 is refused here, before the target is even
    // opened.
    if (!facts || facts->size != original.facts.size) {
        fc::closeAfterReading(kept.file);
        return {host::NoFile, refused(platform::messages::KeptCopyOtherSize)};
    }
    return kept;
}

// Whether the open file, marked so, holds the bytes of the open kept copy; the copy is read
// from its start and left at its start again.
bool holdsTheKeptBytes(host::FileHandle kept, const ContentMark& file) {
    const auto stamp = host::stampOf(kept);
    // Differing sizes settle the answer without reading the copy, which then still stands at its
    // start.
    if (!stamp || stamp->size != file.size) return false;
    const auto mark = markOf(kept, *stamp);
    // The rewind is evaluated first, so it also happens when no mark could be made. Without it a
    // later copyAll would start at the copy's end, read nothing and cut the target to zero bytes.
    return !host::rewind(kept).failed() && mark && holdsTheBytesOf(*mark, file);
}

PutBackResult recreate(host::FileHandle kept, const KeptOriginal& original, PutBackRun run) {
    // A dry run stops before the file is made, so a failure that only making it would show is not
    // found.
    if (run == PutBackRun::DryRun) return {PutBack::Recreated, {}};
    const auto made = host::openWithoutLinks({}, original.target, host::NoLinkAccess::MakeNew);
    // Something that took the name since it was found missing is another program's.
    if (made.error.code == ErrFileAlreadyExists) return {PutBack::Changed, {}};
    if (made.error.failed()) return failed(made.error);
    if (auto failure = writeKept(kept, made.file, original.facts); failure.failed()) return failed(failure);
    return {PutBack::Recreated, {}};
}

// The target open for reading and writing: checked, then written over from its start.
PutBackResult putBackOpened(host::FileHandle kept, host::FileHandle target, const KeptOriginal& original, bool force,
                            PutBackRun run) {
    // Held before the first read, so the bytes that are checked and those overwritten belong to
    // one hold.
    if (auto held = host::holdForRewrite(target); held.failed()) return failed(held);
    const auto before = host::stampOf(target);
    // Without a stamp there is no mark either, and both cases end in the one failure below.
    const auto mark = before ? markOf(target, *before) : std::nullopt;
    if (!mark) return failed(refused(platform::messages::ReadFailed));
    // Without an expected mark this is false, and the target then needs force or the kept copy's
    // own bytes to go on.
    const bool asThePassLeftIt = original.expected && holdsTheBytesOf(*mark, *original.expected);
    // Overwriting is allowed when the target is as expected, when force is given, or when it
    // already holds the kept bytes, so that nothing is lost. The conditions run from cheap to
    // costly: the copy is read only when the first two do not decide.
    if (!asThePassLeftIt && !force && !holdsTheKeptBytes(kept, *mark)) return {PutBack::Changed, {}};
    // The dry run leaves only after the checks, so it reports Changed for the same contents as a
    // real run.
    if (run == PutBackRun::DryRun) return {PutBack::Restored, {}};
    // Another program that wrote to it meanwhile made it its own.
    const auto now = host::stampOf(target);
    // Reading the whole target takes time, so its state is compared once more just before the
    // first byte is written. From here on the old content is lost.
    if (!now || !now->sameAs(*before)) return {PutBack::Changed, {}};
    // Making the mark left the target at its end, and the copy must start at byte 0.
    if (auto failure = host::rewind(target); failure.failed()) return failed(failure);
    auto failure = copyAll(kept, target);
    if (!failure.failed()) failure = host::giveFacts(target, original.facts, host::FactsGiven::All);
    if (failure.failed()) return failed(failure);
    return {PutBack::Restored, {}};
}

PutBackResult putBackFrom(host::FileHandle kept, const KeptOriginal& original, bool force, PutBackRun run) {
    const auto target = host::openWithoutLinks({}, original.target, host::NoLinkAccess::ReadWrite);
    // The code of the opening picks the path: a missing file is made anew, while a missing folder
    // is an outcome of its own and no folder is created for it. Codes not listed become Failed
    // with their error.
    switch (target.error.code) {
    case 0: break;
    case ErrFileAlreadyExists: return {PutBack::Linked, {}};
    case ErrFileNotFound: return recreate(kept, original, run);
    case ErrPathNotFound: return {PutBack::NoFolder, {}};
    default: return failed(target.error);
    }
    auto result = putBackOpened(kept, target.file, original, force, run);
    const auto closed = host::close(target.file);
    // A failed close only overrides Restored; Changed and Failed already say that the file was not
    // put back.
    if (result.outcome == PutBack::Restored && closed.failed()) return failed(closed);
    return result;
}

// The folders handed to removeTreesAside, removed by one thread that waits while there are none.
class RemovalsAside {
public:
    void add(std::vector<std::string> folders) {
        const std::lock_guard lock(mutex_);
        for (auto& folder : folders) waiting_.push_back(std::move(folder));
        // The thread starts with the first folders and only once. It is detached because work
        // never returns and could not be joined.
        if (!started_) {
            started_ = true;
            std::thread([this] { work(); }).detach();
        }
        // The worker and the callers of await wait on the same variable, so all are woken: waking
        // just one could pick a caller of await and leave the worker asleep.
        changed_.notify_all();
    }

    void await() {
        std::unique_lock lock(mutex_);
        // An empty queue is not enough, as the folder being removed has already left it.
        changed_.wait(lock, [this] { return waiting_.empty() && !removing_; });
    }

private:
    // Runs for the rest of the program, one folder at a time in the order they were added. The
    // lock is held except while waiting and during the removal itself.
    [[noreturn]] void work() {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return !waiting_.empty(); });
            const auto folder = std::move(waiting_.front());
            waiting_.pop_front();
            // Set under the same lock as the pop, so await cannot see an empty queue before the
            // removal is marked as running.
            removing_ = true;
            // Removing a tree may take long; without the lock, add can queue more folders
            // meanwhile.
            lock.unlock();
            ignoreFailure(host::removeTree(folder), "what stays is found again by its name");
            lock.lock();
            removing_ = false;
            changed_.notify_all();
        }
    }

    // Guards the queue and both flags below.
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::string> waiting_;
    bool removing_ = false;
    bool started_ = false;
};

// Never destroyed: its thread may be at work while the program ends.
RemovalsAside& removalsAside() {
    static auto* removals = new RemovalsAside;
    return *removals;
}

}  // namespace

// Empty both when the file cannot be opened and when the host gives no facts for it.
std::optional<FileFacts> factsOf(const std::string& path) {
    const auto input = host::openForReading(path);
    if (input.error.failed()) return std::nullopt;
    auto facts = host::factsOf(input.file);
    fc::closeAfterReading(input.file);
    return facts;
}

// Folds bytes into a running hash, wrapping at 64 bits. The result does not depend on how the
// content is split: "ab" and then "c" give the same as "abc", which lets markOf hash a file buffer
// by buffer.
std::uint64_t continueHash(std::uint64_t hash, std::string_view bytes) {
    for (const char byte : bytes) {
        // The cast keeps a byte such as 0xE9 at 233; where char is signed it would be widened as a
        // negative number and flip the upper bits too.
        hash ^= static_cast<unsigned char>(byte);
        hash *= 1099511628211ULL;
    }
    return hash;
}

std::optional<ContentMark> contentMarkOf(const std::string& path) {
    host::Found found;
    const auto input = host::openForReading(path, &found);
    if (input.error.failed()) return std::nullopt;
    // The mark's time is the one found at the opening, before the content is read.
    auto mark = markOf(input.file, found.stamp);
    fc::closeAfterReading(input.file);
    return mark;
}

// The time is left out on purpose: a file that was only given another time still matches. Equality
// rests on size and hash, not on a comparison byte by byte.
bool holdsTheBytesOf(const ContentMark& file, const ContentMark& mark) {
    return file.size == mark.size && file.hash == mark.hash;
}

Result<FileFacts> keptCopyFacts(const std::string& keptFolder, const std::string& keptBelow) {
    const auto kept = host::openWithoutLinks(keptFolder, keptBelow, host::NoLinkAccess::Read);
    if (kept.error.failed()) return kept.error;
    const auto facts = host::factsOf(kept.file);
    fc::closeAfterReading(kept.file);
    if (!facts) return refused(platform::messages::NotAFile);
    return *facts;
}

PutBackResult putBack(const KeptOriginal& original, bool force, PutBackRun run) {
    // The kept copy is opened and checked before the target, so a missing or mismatched copy fails
    // while the target is still untouched. The handle is lent to the functions below and closed
    // here.
    const auto kept = openKeptCopy(original);
    if (kept.error.failed()) return failed(kept.error);
    auto result = putBackFrom(kept.file, original, force, run);
    fc::closeAfterReading(kept.file);
    return result;
}

FileError giveTimeChecked(const std::string& path, std::int64_t modified, const StateCheck& accept) {
    return withCheckedTarget(path, accept, [modified](host::FileHandle output) {
        // TimeOnly asks for the time alone, so modified is the one value that counts here.
        return host::giveFacts(output, FileFacts{0, -1, -1, 0, modified}, host::FactsGiven::TimeOnly);
    });
}

FileError copyToNewFile(const std::string& source, const std::string& target) {
    const auto input = host::openForReading(source);
    if (input.error.failed()) return input.error;
    auto failure = copyOpened(input.file, target);
    fc::closeAfterReading(input.file);
    return failure;
}

Result<CopyStates> copyToNewFileWithStates(const std::string& source, const std::string& target) {
    const auto input = host::openForReading(source);
    if (input.error.failed()) return input.error;
    std::optional<FileState> copy;
    // Taken before the copying and from the handle that is copied, so a write to the source during
    // the copy shows up against a later state. If it cannot be had, no target is made.
    const auto original = host::stampOf(input.file);
    auto failure = original ? copyOpened(input.file, target, &copy) : fc::stateUnknown();
    fc::closeAfterReading(input.file);
    if (failure.failed()) return failure;
    // Both states hold a value here: the original's was tested above, and a copy without one would
    // have been a failure.
    return CopyStates{*original, *copy};
}

Result<FileState> writeToNewFile(const std::string& target, std::string_view bytes, const FileFacts& facts,
                                 TargetSeen seen) {
    std::optional<FileState> made;
    // The size goes along as the length because writeAll, unlike copyAll, cuts nothing: an older,
    // longer file reused at the name would keep its tail.
    const auto failure = fillNewFile(
        target, host::NoFile, facts,
        [bytes](host::FileHandle output) { return fc::writeAll(output, bytes.data(), bytes.size()); }, &made,
        seen == TargetSeen::Free ? host::NameSeen::Free : host::NameSeen::Unknown, bytes.size());
    if (failure.failed()) return failure;
    return *made;
}

// Tries a link first, makes the target's folder and tries again if something was missing, and
// copies only where the host made no link without calling it a failure.
FileError linkOrCopy(const std::string& source, const std::string& target) {
    auto linked = host::makeLink(source, target);
    // Most targets go to a folder made for an earlier one: the folders are made only when missing.
    if (linked.failed() && (linked.error().code == ErrPathNotFound || linked.error().code == ErrFileNotFound)) {
        if (const auto folder = folderOf(target); !folder.empty()) {
            if (auto made = host::makeFolders(folder); made.failed()) return made;
        }
        // When it was the source that was missing, this second attempt fails again, and that
        // failure is the one returned.
        linked = host::makeLink(source, target);
    }
    if (linked.failed()) return linked.error();
    if (*linked == host::Linking::Made) return {};
    // A target that already exists is reported here and not passed on to the copy.
    if (host::existsAsWritten(target)) return fc::makeError(ErrFileAlreadyExists);
    return copyToNewFile(source, target);
}

FileError appendToFile(const std::string& path, std::string_view bytes) {
    const auto output = host::openForAppending(path);
    if (output.error.failed()) return output.error;
    const auto failure = fc::writeAll(output.file, bytes.data(), bytes.size());
    const auto closed = host::close(output.file);
    return failure.failed() ? failure : closed;
}

std::optional<std::string> readWholeFile(const std::string& path) {
    // Whatever went wrong, the caller only learns that there is no content; readOwnFile is the one
    // that hands on the error.
    auto content = readAll(host::openForReading(path));
    if (content.failed()) return std::nullopt;
    return std::move(*content);
}

Result<std::string> readOwnFile(const std::string& path) { return readAll(host::openOwnForReading(path)); }

std::optional<FileState> stateOf(const std::string& path, Reach reach) {
    const auto input = reach == Reach::OwnFile ? host::openOwnForReading(path) : host::openForReading(path);
    if (input.error.failed()) return std::nullopt;
    auto state = host::stampOf(input.file);
    fc::closeAfterReading(input.file);
    return state;
}

bool hasOtherNames(const std::string& path) { return host::hasOtherNames(path); }

// Checks both ends: the source must still be in the state the caller knew, and accept must take
// the target's.
FileError copyOverChecked(const std::string& source, const FileState& sourceState, const std::string& target,
                          const StateCheck& accept) {
    const auto input = host::openOwnForReading(source);
    if (input.error.failed()) return input.error;
    const auto sourceNow = host::stampOf(input.file);
    // Settled before the target is opened, so a source that has changed leaves the target alone.
    auto failure = sourceNow && sourceNow->sameWritesAs(sourceState) ? FileError{} : changedMeanwhile();
    if (!failure.failed()) {
        // copyAll also cuts, so a target that was longer than the source ends up at the source's
        // length.
        failure =
            withCheckedTarget(target, accept, [&](host::FileHandle output) { return copyAll(input.file, output); });
    }
    fc::closeAfterReading(input.file);
    return failure;
}

FileError cutChecked(const std::string& path, std::uint64_t length, const StateCheck& accept) {
    return withCheckedTarget(path, accept,
                             [length](host::FileHandle output) { return host::cutToLength(output, length); });
}

FileError syncFile(const std::string& path) { return host::syncFileAt(path); }
FileError syncAll(const std::vector<std::string>& files, const std::vector<std::string>& folders) {
    // With nothing to sync the call succeeds without reaching the host.
    return files.empty() && folders.empty() ? FileError{} : host::syncAllAt(files, folders);
}
FileError syncFolder(const std::string& folder) { return host::syncFolder(folder); }
FileError syncFolderOf(const std::string& path) {
    const auto folder = folderOf(path);
    // A bare file name has no folder part and lies in the current folder, hence ".".
    return host::syncFolder(folder.empty() ? std::string(".") : folder);
}

Result<std::string> readOwnPart(const std::string& path, std::uint64_t offset, std::size_t size) {
    const auto input = host::openOwnForReading(path);
    if (input.error.failed()) return input.error;
    std::string part(size, '\0');
    const auto got = host::readAt(input.file, offset, part.data(), size);
    fc::closeAfterReading(input.file);
    if (got.failed()) return got.error();
    // Fewer bytes than asked for is no failure: if 100 are wanted and 40 come, the text is cut to
    // 40 and shows none of the zeros it was filled with.
    part.resize(*got);
    return part;
}

FileError removeFile(const std::string& path) { return host::removeEntry(path); }
FileError removeTree(const std::string& folder) { return host::removeTree(folder); }
FileError makeFolders(const std::string& folder) { return host::makeFolders(folder); }

void removeTreesAside(std::vector<std::string> folders) {
    // An empty list neither starts the thread nor wakes it.
    if (!folders.empty()) removalsAside().add(std::move(folders));
}

// Waits for folders added during the wait as well, and returns at once if none were ever handed
// over.
void awaitRemovalsAside() { removalsAside().await(); }

FileError renameEntry(const std::string& path, const std::string& newPath) { return host::renameEntry(path, newPath); }

std::vector<std::string> subfolderNames(const std::string& folder) {
    std::vector<std::string> names;
    auto* open = host::openFolder(folder);
    // A folder that cannot be opened gives the same empty list as one without subfolders.
    if (open == nullptr) return names;
    for (auto name = host::nextName(open); !name.empty(); name = host::nextName(open)) {
        // lastKind speaks of the entry that nextName gave last, so it has to be asked before the
        // loop moves on.
        if (!fc::isDotOrDotDot(name) && host::lastKind(open) == host::EntryKind::Folder) names.emplace_back(name);
    }
    host::closeFolder(open);
    return names;
}

bool existsAsWritten(const std::string& path) { return host::existsAsWritten(path); }

KeptPlace placeBelow(const std::string& folder, const std::string& path) {
    auto shown = host::absolutePath(path);
    auto full = systemPath(shown);
    // "C:\x" lies below as "\C\x".
    if (fc::hasDrivePrefix(full)) full = "\\" + full.substr(0, 1) + full.substr(2);
    if (!full.starts_with('\\')) full.insert(0, "\\");
    // With folder "D:\b" and full "C:\x\y.txt" the place is "D:\b\C\x\y.txt"; the drive letter
    // keeps equal paths of two drives apart. The second value is the absolute path as it was
    // before systemPath.
    return {folder + full, std::move(shown)};
}

// A record still open is deleted with the object; one that is to outlive it needs close first.
RecordFile::~RecordFile() { remove(); }

FileError RecordFile::open(const std::string& path) {
    // An object holds one record at a time: the previous one is closed and its file deleted, even
    // if the new opening then fails.
    remove();
    const auto opened = host::createNew(path, host::NoFile);
    if (opened.error.failed()) return opened.error;
    // An older file reused at the name must not lend its content to the new record.
    if (auto cut = host::cutToLength(opened.file, 0); cut.failed()) {
        ignoreFailure(host::close(opened.file), "the failed cut is the one reported");
        return cut;
    }
    // Set only after every step succeeded, so a failed open leaves the object closed and the
    // writes refused.
    handle_ = static_cast<long long>(opened.file);
    path_ = path;
    return {};
}

FileError RecordFile::writeAtStart(std::string_view bytes) { return writeAt(0, bytes); }

FileError RecordFile::writeAt(std::uint64_t offset, std::string_view bytes) {
    if (!isOpen()) return refused(platform::messages::FileNotOpen);
    return host::writeAt(host::FileHandle(handle_), offset, bytes.data(), bytes.size());
}

FileError RecordFile::sync() {
    if (!isOpen()) return refused(platform::messages::FileNotOpen);
    return host::syncData(host::FileHandle(handle_));
}

// Keeps the file on the disk. With the handle and path cleared, a later remove or the destructor
// finds nothing to delete.
void RecordFile::close() {
    if (!isOpen()) return;
    ignoreFailure(host::close(host::FileHandle(handle_)), "each write of a record reports its own failure");
    handle_ = -1;
    path_.clear();
}

void RecordFile::remove() {
    if (!isOpen()) return;
    // Copied because close clears path_, and the file is closed before its entry is removed.
    const auto path = path_;
    close();
    ignoreFailure(host::removeEntry(path), "a record left behind is found again by its name");
}

namespace host {

namespace {
// Null until one is set. The pointer is not owned here, so a journal must stay alive for as long
// as it is the one set.
HostJournal* journalTold = nullptr;
}  // namespace

void setHostJournal(HostJournal* journal) { journalTold = journal; }
HostJournal* hostJournal() { return journalTold; }

}  // namespace host

}  // namespace platform
