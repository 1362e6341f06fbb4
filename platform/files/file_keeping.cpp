#include "platform/files/file_keeping.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/files/internal/files_common.h"
#include "platform/files/internal/host_journal.h"
#include "platform/files/internal/keeping_host.h"

// The half of the keeping operations that every host shares, over the host hooks.

namespace platform {

namespace fc = files_common;

namespace {

constexpr std::size_t CopyBufferSize = 256 * 1024;

FileError refused(std::string_view reason) { return fc::makeError(ErrPathFileAccess, reason); }

// Copies to the end of input and cuts output to what was copied.
FileError copyAll(host::FileHandle input, host::FileHandle output) {
    const auto buffer = std::make_unique_for_overwrite<char[]>(CopyBufferSize);
    std::uint64_t copied = 0;
    for (;;) {
        const auto got = host::readSome(input, buffer.get(), CopyBufferSize);
        if (got.failed()) return got.error();
        if (*got == 0) return host::cutToLength(output, copied);
        if (auto failure = fc::writeAll(output, buffer.get(), *got); failure.failed()) return failure;
        copied += *got;
    }
}

// The copy gets the source's time and owner, with its owner's access alone, where the file
// system allows: one that keeps no owner or time (a FAT disk) still holds the backup, made with
// no more access than its source.
void giveFactsOf(host::FileHandle input, host::FileHandle output) {
    if (const auto facts = host::factsOf(input))
        ignoreFailure(host::giveFacts(output, *facts, host::FactsGiven::OwnerOnly),
                      "the copy holds the content without them");
}

// With made, the new file's state once it is whole, read from the copy's own handle.
FileError copyOpened(host::FileHandle input, const std::string& target, std::optional<FileState>* made = nullptr) {
    const auto output = host::createNew(target, input);
    if (output.error.failed()) return output.error;
    auto failure = copyAll(input, output.file);
    if (!failure.failed()) giveFactsOf(input, output.file);
    if (!failure.failed() && made != nullptr) {
        *made = host::stampOf(output.file);
        if (!*made) failure = fc::stateUnknown();
    }
    const auto closed = host::close(output.file);
    if (!failure.failed()) failure = closed;
    if (failure.failed()) ignoreFailure(host::removeEntry(target), "the failed copy is the one reported");
    return failure;
}

FileError changedMeanwhile() { return fc::makeError(ErrPathFileAccess, "Changed meanwhile"); }

// Opens target, which must exist, for writing in place, held against other rewrites, and hands it
// to write only when accept takes its state.
template <class Write>
FileError withCheckedTarget(const std::string& target, const StateCheck& accept, Write write) {
    const auto output = host::openForWriting(target, host::ExistingContent::Overwrite, host::WhenMissing::Refuse);
    if (output.error.failed()) return output.error;
    auto failure = host::holdForRewrite(output.file);
    if (!failure.failed()) {
        const auto state = host::stampOf(output.file);
        failure = state && accept(*state) ? write(output.file) : changedMeanwhile();
    }
    // What replaces a record's file must be on the disk before the record goes.
    if (!failure.failed()) failure = host::syncData(output.file);
    const auto closed = host::close(output.file);
    return failure.failed() ? failure : closed;
}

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

std::string folderOf(const std::string& path) {
    const auto cut = path.find_last_of("\\/");
    return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

// The mark of the open file that stamp describes, read from where it stands to its end.
std::optional<ContentMark> markOf(host::FileHandle file, const host::FileStamp& stamp) {
    const auto buffer = std::make_unique_for_overwrite<char[]>(CopyBufferSize);
    ContentMark mark{0, stamp.modified, HashStart};
    for (;;) {
        const auto got = host::readSome(file, buffer.get(), CopyBufferSize);
        if (got.failed()) return std::nullopt;
        if (*got == 0) return mark;
        mark.hash = continueHash(mark.hash, {buffer.get(), *got});
        mark.size += *got;
    }
}

bool isMissing(const FileError& error) { return error.code == ErrFileNotFound || error.code == ErrPathNotFound; }

PutBackResult failed(FileError error) { return {PutBack::Failed, std::move(error)}; }

// A file that is gone: made anew where its folder stands.
PutBack missingOutcome(const std::string& target) {
    return existingFolder(folderOf(target)) ? PutBack::Recreated : PutBack::NoFolder;
}

// Copies the open kept copy into output from its start and gives it facts; closes output.
FileError writeKept(host::FileHandle kept, host::FileHandle output, const FileFacts& facts) {
    auto failure = copyAll(kept, output);
    if (!failure.failed()) failure = host::giveFacts(output, facts, host::FactsGiven::All);
    const auto closed = host::close(output);
    return failure.failed() ? failure : closed;
}

// The file open for writing is the one read and checked: same file, same size and time.
bool isTheCheckedFile(host::FileHandle output, const host::FileStamp& checked) {
    const auto identity = host::identityOf(output);
    const auto facts = host::factsOf(output);
    return identity && facts && identity->node == checked.identity.node &&
           (!checked.hasWholeIdentity() || identity->device == checked.identity.device) &&
           facts->size == checked.size && facts->modified == checked.modified;
}

PutBackResult putBackOver(host::FileHandle kept, const std::string& target, const FileFacts& facts,
                          const std::optional<ContentMark>& expected, bool force) {
    host::Found found;
    const auto current = host::openForReading(target, &found);
    if (current.error.failed()) {
        if (!isMissing(current.error)) return failed(current.error);
        if (missingOutcome(target) == PutBack::NoFolder) return {PutBack::NoFolder, {}};
        const auto made = host::createOnly(target);
        if (made.error.failed()) return failed(made.error);
        if (auto failure = writeKept(kept, made.file, facts); failure.failed()) return failed(failure);
        return {PutBack::Recreated, {}};
    }
    const auto mark = markOf(current.file, found.stamp);
    const bool unchanged = mark && expected && *mark == *expected;
    if (!unchanged && !force) {
        fc::closeAfterReading(current.file);
        return {PutBack::Changed, {}};
    }
    const auto output = host::openForWriting(found.hostPath, host::ExistingContent::Overwrite);
    fc::closeAfterReading(current.file);
    if (output.error.failed()) return failed(output.error);
    if (!isTheCheckedFile(output.file, found.stamp)) {
        ignoreFailure(host::close(output.file), "opened over another file, it was never written");
        return {PutBack::Changed, {}};
    }
    if (auto failure = writeKept(kept, output.file, facts); failure.failed()) return failed(failure);
    return {PutBack::Restored, {}};
}

// The folders handed to removeTreesAside, removed by one thread that waits while there are none.
class RemovalsAside {
public:
    void add(std::vector<std::string> folders) {
        const std::lock_guard lock(mutex_);
        for (auto& folder : folders) waiting_.push_back(std::move(folder));
        if (!started_) {
            started_ = true;
            std::thread([this] { work(); }).detach();
        }
        changed_.notify_all();
    }

    void await() {
        std::unique_lock lock(mutex_);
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
            lock.unlock();
            ignoreFailure(host::removeTree(folder), "what stays is found again by its name");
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

std::optional<FileFacts> factsOf(const std::string& path) {
    const auto input = host::openForReading(path);
    if (input.error.failed()) return std::nullopt;
    auto facts = host::factsOf(input.file);
    fc::closeAfterReading(input.file);
    return facts;
}

std::uint64_t continueHash(std::uint64_t hash, std::string_view bytes) {
    for (const char byte : bytes) {
        hash ^= static_cast<unsigned char>(byte);
        hash *= 1099511628211ULL;
    }
    return hash;
}

std::optional<ContentMark> contentMarkOf(const std::string& path) {
    host::Found found;
    const auto input = host::openForReading(path, &found);
    if (input.error.failed()) return std::nullopt;
    auto mark = markOf(input.file, found.stamp);
    fc::closeAfterReading(input.file);
    return mark;
}

PutBackResult checkPutBack(const std::string& target, const std::optional<ContentMark>& expected) {
    host::Found found;
    const auto current = host::openForReading(target, &found);
    if (current.error.failed()) {
        return isMissing(current.error) ? PutBackResult{missingOutcome(target), {}} : failed(current.error);
    }
    const auto mark = markOf(current.file, found.stamp);
    fc::closeAfterReading(current.file);
    if (!mark) return failed(refused("Read error"));
    return {expected && *mark == *expected ? PutBack::Restored : PutBack::Changed, {}};
}

PutBackResult putBack(const std::string& kept, const std::string& target, const FileFacts& facts,
                      const std::optional<ContentMark>& expected, bool force) {
    const auto input = host::openForReading(kept);
    if (input.error.failed()) return failed(input.error);
    auto result = putBackOver(input.file, target, facts, expected, force);
    fc::closeAfterReading(input.file);
    return result;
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
    const auto original = host::stampOf(input.file);
    auto failure = original ? copyOpened(input.file, target, &copy) : fc::stateUnknown();
    fc::closeAfterReading(input.file);
    if (failure.failed()) return failure;
    return CopyStates{*original, *copy};
}

FileError linkOrCopy(const std::string& source, const std::string& target) {
    auto linked = host::makeLink(source, target);
    // Most targets go to a folder made for an earlier one: the folders are made only when missing.
    if (linked.failed() && (linked.error().code == ErrPathNotFound || linked.error().code == ErrFileNotFound)) {
        if (const auto folder = folderOf(target); !folder.empty()) {
            if (auto made = host::makeFolders(folder); made.failed()) return made;
        }
        linked = host::makeLink(source, target);
    }
    if (linked.failed()) return linked.error();
    if (*linked == host::Linking::Made) return {};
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

FileError copyOverChecked(const std::string& source, const FileState& sourceState, const std::string& target,
                          const StateCheck& accept) {
    const auto input = host::openOwnForReading(source);
    if (input.error.failed()) return input.error;
    const auto sourceNow = host::stampOf(input.file);
    auto failure = sourceNow && sourceNow->sameWritesAs(sourceState) ? FileError{} : changedMeanwhile();
    if (!failure.failed()) {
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
    return files.empty() && folders.empty() ? FileError{} : host::syncAllAt(files, folders);
}
FileError syncFolder(const std::string& folder) { return host::syncFolder(folder); }
FileError syncFolderOf(const std::string& path) {
    const auto folder = folderOf(path);
    return host::syncFolder(folder.empty() ? std::string(".") : folder);
}

Result<std::string> readOwnPart(const std::string& path, std::uint64_t offset, std::size_t size) {
    const auto input = host::openOwnForReading(path);
    if (input.error.failed()) return input.error;
    std::string part(size, '\0');
    const auto got = host::readAt(input.file, offset, part.data(), size);
    fc::closeAfterReading(input.file);
    if (got.failed()) return got.error();
    part.resize(*got);
    return part;
}

FileError removeFile(const std::string& path) { return host::removeEntry(path); }
FileError removeTree(const std::string& folder) { return host::removeTree(folder); }
FileError makeFolders(const std::string& folder) { return host::makeFolders(folder); }

void removeTreesAside(std::vector<std::string> folders) {
    if (!folders.empty()) removalsAside().add(std::move(folders));
}

void awaitRemovalsAside() { removalsAside().await(); }

FileError renameEntry(const std::string& path, const std::string& newPath) { return host::renameEntry(path, newPath); }

std::vector<std::string> subfolderNames(const std::string& folder) {
    std::vector<std::string> names;
    auto* open = host::openFolder(folder);
    if (open == nullptr) return names;
    for (auto name = host::nextName(open); !name.empty(); name = host::nextName(open)) {
        if (!fc::isDotOrDotDot(name) && host::lastKind(open) == host::EntryKind::Folder) names.emplace_back(name);
    }
    host::closeFolder(open);
    return names;
}

bool existsAsWritten(const std::string& path) { return host::existsAsWritten(path); }

std::string pathBelow(const std::string& folder, const std::string& path) { return placeBelow(folder, path).below; }

KeptPlace placeBelow(const std::string& folder, const std::string& path) {
    auto shown = host::absolutePath(path);
    auto full = systemPath(shown);
    // "C:\x" lies below as "\C\x".
    if (fc::hasDrivePrefix(full)) full = "\\" + full.substr(0, 1) + full.substr(2);
    if (!full.starts_with('\\')) full.insert(0, "\\");
    return {folder + full, std::move(shown)};
}

RecordFile::~RecordFile() { remove(); }

FileError RecordFile::open(const std::string& path) {
    remove();
    const auto opened = host::createNew(path, host::NoFile);
    if (opened.error.failed()) return opened.error;
    // An older file reused at the name must not lend its content to the new record.
    if (auto cut = host::cutToLength(opened.file, 0); cut.failed()) {
        ignoreFailure(host::close(opened.file), "the failed cut is the one reported");
        return cut;
    }
    handle_ = static_cast<long long>(opened.file);
    path_ = path;
    return {};
}

FileError RecordFile::writeAtStart(std::string_view bytes) { return writeAt(0, bytes); }

FileError RecordFile::writeAt(std::uint64_t offset, std::string_view bytes) {
    if (!isOpen()) return refused("File not open");
    return host::writeAt(host::FileHandle(handle_), offset, bytes.data(), bytes.size());
}

FileError RecordFile::sync() {
    if (!isOpen()) return refused("File not open");
    return host::syncData(host::FileHandle(handle_));
}

void RecordFile::close() {
    if (!isOpen()) return;
    ignoreFailure(host::close(host::FileHandle(handle_)), "each write of a record reports its own failure");
    handle_ = -1;
    path_.clear();
}

void RecordFile::remove() {
    if (!isOpen()) return;
    const auto path = path_;
    close();
    ignoreFailure(host::removeEntry(path), "a record left behind is found again by its name");
}

namespace host {

namespace {
HostJournal* journalTold = nullptr;
}  // namespace

void setHostJournal(HostJournal* journal) { journalTold = journal; }
HostJournal* hostJournal() { return journalTold; }

}  // namespace host

}  // namespace platform
