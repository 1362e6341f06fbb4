/*
 * Copies, links, appends, cuts and removes files through the host hooks, handing failures back as
 * FileError values or empty optionals. New copies go through copyOpened, while changes to an
 * existing target go through withCheckedTarget, which holds the file and judges its state before
 * anything is written; both kinds of copy share copyAll. Handles are closed by hand, and copies
 * and checked changes also report a failed close unless an earlier failure is already being
 * reported. Folder trees can be handed to one background thread, whose queue a mutex guards.
 * RecordFile keeps a handle and a path that are set and cleared together.
 */
#include "platform/file_keeping.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/files_common.h"
#include "platform/keeping_host.h"

// The half of the keeping operations that every host shares, over the host hooks.

namespace platform {

namespace fc = files_common;

namespace {

constexpr std::size_t CopyBufferSize = 256 * 1024;

FileError refused(std::string_view reason) { return fc::makeError(ErrPathFileAccess, reason); }

// Copies to the end of input and cuts output to what was copied.
FileError copyAll(host::FileHandle input, host::FileHandle output) {
    // Left uninitialised on purpose: only the got bytes that readSome has just filled are written
    // out.
    const auto buffer = std::make_unique_for_overwrite<char[]>(CopyBufferSize);
    std::uint64_t copied = 0;
    for (;;) {
        std::size_t got = 0;
        auto failure = host::readSome(input, buffer.get(), CopyBufferSize, got);
        if (failure.failed()) return failure;
        // A read of zero bytes is the end of input. The cut matters when output held more before:
        // 10 bytes copied over a file of 25 leave 10, not 10 new ones followed by 15 old ones.
        if (got == 0) return host::cutToLength(output, copied);
        if (failure = fc::writeAll(output, buffer.get(), got); failure.failed()) return failure;
        copied += got;
    }
}

FileError copyOpened(host::FileHandle input, const std::string& target) {
    const auto output = host::createNew(target, input);
    if (output.error.failed()) return output.error;
    auto failure = copyAll(input, output.file);
    // Closed before the removal below, and its result counts: a copy whose close fails is treated
    // as failed and removed. The first failure is the one returned.
    const auto closed = host::close(output.file);
    if (!failure.failed()) failure = closed;
    if (failure.failed()) host::removeEntry(target);
    return failure;
}

FileError changedMeanwhile() { return fc::makeError(ErrPathFileAccess, "Changed meanwhile"); }

// Opens target, which must exist, for writing in place, held against other rewrites, and hands it
// to write only when accept takes its state.
template <class Write>
FileError withCheckedTarget(const std::string& target, const StateCheck& accept, Write write) {
    const auto output = host::openForWriting(target, host::ExistingContent::Overwrite, host::WhenMissing::Refuse);
    if (output.error.failed()) return output.error;
    // The hold comes before the state is read, and the state comes from the open handle, so what
    // accept judges is the very file that write then changes.
    auto failure = host::holdForRewrite(output.file);
    if (!failure.failed()) {
        const auto state = host::stampOf(output.file);
        // A state that cannot be read counts as changed, so write is not called.
        failure = state && accept(*state) ? write(output.file) : changedMeanwhile();
    }
    const auto closed = host::close(output.file);
    return failure.failed() ? failure : closed;
}

// Takes over the opened handle and closes it. An empty file gives an empty string, whereas a
// failed opening or read gives no value, even if part of the content had already been read.
std::optional<std::string> readAll(host::Opened input) {
    if (input.error.failed()) return std::nullopt;
    std::string content;
    char buffer[4096];
    std::size_t got = 0;
    FileError failure;
    while (!(failure = host::readSome(input.file, buffer, sizeof buffer, got)).failed() && got > 0) {
        content.append(buffer, got);
    }
    host::close(input.file);
    if (failure.failed()) return std::nullopt;
    return content;
}

// Everything before the last separator of either kind: "\a\b\c.txt" gives "\a\b". A bare name
// gives an empty text, which linkOrCopy takes as no folder to make.
std::string folderOf(const std::string& path) {
    const auto cut = path.find_last_of("\\/");
    return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

// The folders handed to removeTreesAside, removed by one thread that waits while there are none.
class RemovalsAside {
public:
    void add(std::vector<std::string> folders) {
        const std::lock_guard lock(mutex_);
        for (auto& folder : folders) waiting_.push_back(std::move(folder));
        // Tested under the lock, so calls from several threads still start a single worker, and
        // none is started before there is a folder to remove.
        if (!started_) {
            started_ = true;
            std::thread([this] { work(); }).detach();
        }
        // Worker and awaiting callers share one condition variable; waking just one thread could
        // reach an awaiting caller and leave the worker asleep.
        changed_.notify_all();
    }

    void await() {
        std::unique_lock lock(mutex_);
        // An empty queue is not enough: the folder being removed has already left it, and
        // removing_ stands for that one.
        changed_.wait(lock, [this] { return waiting_.empty() && !removing_; });
    }

private:
    [[noreturn]] void work() {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return !waiting_.empty(); });
            const auto folder = std::move(waiting_.front());
            waiting_.pop_front();
            removing_ = true;
            // The removal runs unlocked so that add does not block for its length. removing_ is
            // set before the unlock, leaving no moment at which await could see the work as
            // finished.
            lock.unlock();
            (void)host::removeTree(folder);  // what stays is found again by its name
            lock.lock();
            removing_ = false;
            changed_.notify_all();
        }
    }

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

FileError copyToNewFile(const std::string& source, const std::string& target) {
    // The source is opened before the target's name is touched, so an unreadable source leaves
    // whatever stands at target in place.
    const auto input = host::openForReading(source);
    if (input.error.failed()) return input.error;
    auto failure = copyOpened(input.file, target);
    host::close(input.file);
    return failure;
}

FileError linkOrCopy(const std::string& source, const std::string& target) {
    bool unsupported = false;
    auto failure = host::makeLink(source, target, unsupported);
    // Most targets go to a folder made for an earlier one: the folders are made only when missing.
    if (failure.code == ErrPathNotFound || failure.code == ErrFileNotFound) {
        if (const auto folder = folderOf(target); !folder.empty()) {
            if (auto made = host::makeFolders(folder); made.failed()) return made;
        }
        // One second try, now that the folders exist; its failure is final unless it sets
        // unsupported.
        failure = host::makeLink(source, target, unsupported);
    }
    // Without unsupported the link's own result stands, success or failure. Only a link that
    // cannot be made here falls through to a copy.
    if (!unsupported) return failure;
    // copyToNewFile would replace an entry standing at target, so the refusal of existing names
    // has to be made before it.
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

std::optional<std::string> readWholeFile(const std::string& path) { return readAll(host::openForReading(path)); }

std::optional<std::string> readOwnFile(const std::string& path, FileError* failure) {
    auto input = host::openOwnForReading(path);
    if (failure != nullptr) *failure = input.error;
    return readAll(std::move(input));
}

std::optional<FileState> stateOf(const std::string& path, Reach reach) {
    const auto input = reach == Reach::OwnFile ? host::openOwnForReading(path) : host::openForReading(path);
    if (input.error.failed()) return std::nullopt;
    auto state = host::stampOf(input.file);
    host::close(input.file);
    return state;
}

bool hasOtherNames(const std::string& path) { return host::hasOtherNames(path); }

FileError copyOverChecked(const std::string& source, const FileState& sourceState, const std::string& target,
                          const StateCheck& accept) {
    const auto input = host::openOwnForReading(source);
    if (input.error.failed()) return input.error;
    const auto sourceNow = host::stampOf(input.file);
    // The source is checked first; if its writes differ from sourceState, or its state cannot be
    // read, the target is not even opened.
    auto failure = sourceNow && sourceNow->sameWritesAs(sourceState) ? FileError{} : changedMeanwhile();
    if (!failure.failed()) {
        failure =
            withCheckedTarget(target, accept, [&](host::FileHandle output) { return copyAll(input.file, output); });
    }
    host::close(input.file);
    return failure;
}

FileError cutChecked(const std::string& path, std::uint64_t length, const StateCheck& accept) {
    // Shares the hold, the check and the close with copyOverChecked; only the action on the
    // accepted file differs.
    return withCheckedTarget(path, accept,
                             [length](host::FileHandle output) { return host::cutToLength(output, length); });
}

FileError removeFile(const std::string& path) { return host::removeEntry(path); }
FileError removeTree(const std::string& folder) { return host::removeTree(folder); }
FileError makeFolders(const std::string& folder) { return host::makeFolders(folder); }

void removeTreesAside(std::vector<std::string> folders) {
    // An empty list returns before removalsAside is called, so it neither creates the queue nor
    // starts its thread.
    if (!folders.empty()) removalsAside().add(std::move(folders));
}

void awaitRemovalsAside() { removalsAside().await(); }

FileError renameEntry(const std::string& path, const std::string& newPath) { return host::renameEntry(path, newPath); }

std::vector<std::string> subfolderNames(const std::string& folder) {
    std::vector<std::string> names;
    auto* open = host::openFolder(folder);
    if (open == nullptr) return names;
    // An empty name ends the listing. lastKind takes no name, so it has to be asked before the
    // next call of nextName.
    for (auto name = host::nextName(open); !name.empty(); name = host::nextName(open)) {
        if (!fc::isDotOrDotDot(name) && host::lastKind(open) == host::EntryKind::Folder) names.emplace_back(name);
    }
    host::closeFolder(open);
    return names;
}

bool existsAsWritten(const std::string& path) { return host::existsAsWritten(path); }

std::string pathBelow(const std::string& folder, const std::string& path) { return placeBelow(folder, path).below; }

// For folder "D:\keep" and a full path "C:\a\b.txt", below becomes "D:\keep\C\a\b.txt". Dropping
// the colon turns the drive into an ordinary folder name, so equal paths on two drives get
// different places. shown is taken before this rewriting and keeps the host's form.
KeptPlace placeBelow(const std::string& folder, const std::string& path) {
    auto shown = host::absolutePath(path);
    auto full = systemPath(shown);
    // "C:\x" lies below as "\C\x".
    if (fc::hasDrivePrefix(full)) full = "\\" + full.substr(0, 1) + full.substr(2);
    // Without a leading backslash the path would run into the last name of folder.
    if (!full.starts_with('\\')) full.insert(0, "\\");
    return {folder + full, std::move(shown)};
}

std::string hostShownPath(const std::string& path) { return host::absolutePath(path); }

// The file goes with the object unless close was called before; after that, remove finds nothing
// open and does nothing.
RecordFile::~RecordFile() { remove(); }

FileError RecordFile::open(const std::string& path) {
    // Reopening discards the previous record, its file included. A caller that wants to keep that
    // file calls close first.
    remove();
    const auto opened = host::createNew(path, host::NoFile);
    if (opened.error.failed()) return opened.error;
    // An older file reused at the name must not lend its content to the new record.
    if (auto cut = host::cutToLength(opened.file, 0); cut.failed()) {
        host::close(opened.file);
        return cut;
    }
    // Set only once the file is open and empty, so after a failed opening isOpen stays false and
    // later writes are refused.
    handle_ = static_cast<long long>(opened.file);
    path_ = path;
    return {};
}

// Nothing is cut: writing "abc" over "12345" leaves "abc45".
FileError RecordFile::writeAtStart(std::string_view bytes) {
    if (!isOpen()) return refused("File not open");
    return host::writeAt(host::FileHandle(handle_), 0, bytes.data(), bytes.size());
}

void RecordFile::close() {
    if (!isOpen()) return;
    host::close(host::FileHandle(handle_));
    handle_ = -1;
    path_.clear();
}

void RecordFile::remove() {
    if (!isOpen()) return;
    // Copied because close clears path_, and the handle is closed before the entry is removed.
    const auto path = path_;
    close();
    host::removeEntry(path);
}

}  // namespace platform
