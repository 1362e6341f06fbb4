#include "keeping/file_in_progress.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <vector>

#include "keeping/kept_index.h"
#include "keeping/kept_originals.h"
#include "platform/messages/messages.h"
#include "platform/text/text.h"

namespace keeping {

namespace {

using platform::FileState;
using Stage = RewriteRecord::Stage;

// A state of the record: fields each ended by a NUL byte (no path holds one, while a host's names
// may hold any line end), then a checksum of them all. It goes into one of two slots, the other
// keeping the state before, so a state half written on the disk leaves the one before it whole.
constexpr std::string_view Opening = "tessitore rewrite 2";
constexpr std::string_view Closing = "end";
// Room for the states of a group of files (their 4 KB pieces' hashes above all).
constexpr std::size_t SlotSize = 64 * 1024;
// What the block in flight is proved by, piece by piece: a power cut may leave some of its pieces
// written and others not.
constexpr std::uint64_t UnitSize = 4096;

void add(std::string& text, std::string_view field) {
    text += field;
    text += '\0';
}

void add(std::string& text, std::uint64_t number) { add(text, std::to_string(number)); }

void addIdentity(std::string& text, const FileState& state) {
    add(text, state.identity.device);
    add(text, state.identity.node);
}

std::uint64_t hashOf(std::string_view bytes) { return platform::continueHash(platform::HashStart, bytes); }

std::string sealed(std::string text) {
    add(text, hashOf(text));
    add(text, Closing);
    return text;
}

// Reads the fields of a record one after the other; any field missing or malformed fails it.
class Fields {
public:
    explicit Fields(std::string_view text) : text_(text) {}

    std::optional<std::string_view> next() {
        const auto end = text_.find('\0', at_);
        if (end == std::string_view::npos) return std::nullopt;
        const auto field = text_.substr(at_, end - at_);
        at_ = end + 1;
        return field;
    }

    template <class Number>
    bool number(Number& value) {
        const auto field = next();
        if (!field || field->empty()) return false;
        const auto [end, error] = std::from_chars(field->data(), field->data() + field->size(), value);
        return error == std::errc() && end == field->data() + field->size();
    }

    bool text(std::string& value) {
        const auto field = next();
        if (!field || field->empty()) return false;
        value = std::string(*field);
        return true;
    }

    bool identity(FileState& state) { return number(state.identity.device) && number(state.identity.node); }

    bool is(std::string_view expected) { return next() == expected; }

    // A text that may be empty, written after a mark.
    bool maybeEmpty(std::string& value) {
        const auto field = next();
        if (!field || !field->starts_with('=')) return false;
        value = std::string(field->substr(1));
        return true;
    }

    // Whether the checksum that follows is of everything read so far, and the state closes there.
    bool sealedHere() {
        const auto covered = text_.substr(0, at_);
        std::uint64_t checksum = 0;
        return number(checksum) && checksum == hashOf(covered) && is(Closing);
    }

private:
    std::string_view text_;
    std::size_t at_ = 0;
};

// A state of the record: the files in progress, none once they are done with.
struct RecordState {
    std::uint64_t sequence = 0;
    std::vector<RecordEntry> entries;
};

// The pieces of the block from offset to end, cut where a multiple of UnitSize falls.
template <class Each>
void forEachUnit(std::uint64_t offset, std::uint64_t end, Each each) {
    while (offset < end) {
        const auto next = std::min(end, (offset / UnitSize + 1) * UnitSize);
        each(offset, next);
        offset = next;
    }
}

std::size_t piecesOf(std::uint64_t offset, std::uint64_t end) {
    std::size_t count = 0;
    forEachUnit(offset, end, [&count](std::uint64_t, std::uint64_t) { ++count; });
    return count;
}

std::optional<RecordEntry> parseEntry(Fields& fields) {
    RecordEntry entry;
    int last = -1;
    std::size_t units = 0;
    if (!fields.text(entry.listed) || !fields.text(entry.backup) || !fields.maybeEmpty(entry.keptFolder) ||
        !fields.maybeEmpty(entry.log) || !fields.identity(entry.listedState) || !fields.identity(entry.backupState) ||
        !fields.number(entry.backupState.size) || !fields.number(entry.backupHash) || !fields.number(entry.written) ||
        !fields.number(entry.writtenHash) || !fields.number(entry.pendingEnd) || !fields.number(last) || last < 0 ||
        last > 1 || !fields.number(entry.resultHash) || !fields.number(units) || entry.pendingEnd < entry.written ||
        units != piecesOf(entry.written, entry.pendingEnd)) {
        return std::nullopt;
    }
    entry.units.resize(units);
    for (auto& unit : entry.units) {
        if (!fields.number(unit)) return std::nullopt;
    }
    entry.last = last == 1;
    return entry;
}

std::optional<RecordState> parseState(std::string_view text) {
    Fields fields(text);
    RecordState state;
    std::size_t count = 0;
    if (!fields.is(Opening) || !fields.number(state.sequence) || !fields.number(count)) return std::nullopt;
    for (std::size_t i = 0; i < count; ++i) {
        auto entry = parseEntry(fields);
        if (!entry) return std::nullopt;
        state.entries.push_back(std::move(*entry));
    }
    return fields.sealedHere() ? std::optional(state) : std::nullopt;
}

void addEntry(std::string& text, const RecordEntry& entry) {
    add(text, entry.listed);
    add(text, entry.backup);
    add(text, "=" + entry.keptFolder);
    add(text, "=" + entry.log);
    addIdentity(text, entry.listedState);
    addIdentity(text, entry.backupState);
    add(text, entry.backupState.size);
    add(text, entry.backupHash);
    add(text, entry.written);
    add(text, entry.writtenHash);
    add(text, entry.pendingEnd);
    add(text, entry.last ? "1" : "0");
    add(text, entry.resultHash);
    add(text, entry.units.size());
    for (const auto unit : entry.units) add(text, unit);
}

std::string textOf(std::uint64_t sequence, const std::vector<RecordEntry>& entries) {
    std::string text;
    add(text, Opening);
    add(text, sequence);
    add(text, entries.size());
    for (const auto& entry : entries) addEntry(text, entry);
    return sealed(std::move(text));
}

// The hashes of the pieces of bytes, which lie at offset in their file.
std::vector<std::uint64_t> unitHashes(std::uint64_t offset, std::string_view bytes) {
    std::vector<std::uint64_t> units;
    forEachUnit(offset, offset + bytes.size(), [&](std::uint64_t from, std::uint64_t to) {
        units.push_back(hashOf(bytes.substr(from - offset, to - from)));
    });
    return units;
}

// The newest whole state of the two slots; empty when neither holds one.
std::optional<RecordState> newestState(std::string_view text) {
    std::optional<RecordState> newest;
    for (std::size_t slot = 0; slot * SlotSize < text.size() && slot < 2; ++slot) {
        const auto state = parseState(text.substr(slot * SlotSize, SlotSize));
        if (state && (!newest || state->sequence > newest->sequence)) newest = state;
    }
    return newest;
}

std::string errorText(const platform::FileError& failure) {
    return " ERR=" + platform::numberInMessage(failure.code) + " - " + failure.description;
}

// What recovery did, told in one box; a record not acted on is moved aside.
struct Recovered {
    std::string report;  // empty: nothing to tell
    bool actedOn = false;
};

// A file read whole with its state before and after: empty when it is gone, changes while read,
// or cannot be read.
struct ReadFile {
    FileState state;
    std::string bytes;
};
std::optional<ReadFile> readStill(const std::string& path, platform::Reach reach) {
    const auto before = platform::stateOf(path, reach);
    if (!before) return std::nullopt;
    auto bytes = reach == platform::Reach::OwnFile ? platform::readOwnFile(path)
                                                   : platform::Result<std::string>(platform::FileError{});
    if (reach != platform::Reach::OwnFile) {
        auto read = platform::readWholeFile(path);
        if (!read) return std::nullopt;
        bytes = std::move(*read);
    }
    const auto after = platform::stateOf(path, reach);
    if (bytes.failed() || !after || !after->sameAs(*before)) return std::nullopt;
    return ReadFile{*before, std::move(*bytes)};
}

// The original's byte at offset, or the zero a file system leaves in a hole past its end.
char originalAt(std::string_view original, std::uint64_t offset) {
    return offset < original.size() ? original[offset] : '\0';
}

bool isOriginalThere(std::string_view part, std::uint64_t offset, std::string_view original) {
    for (std::size_t i = 0; i < part.size(); ++i) {
        if (part[i] != originalAt(original, offset + i)) return false;
    }
    return true;
}

// Whether the file is the rewrite's whole result, perhaps still longer by the original's tail.
bool holdsTheResult(const RecordEntry& record, std::string_view bytes, std::string_view original) {
    if (!record.last || bytes.size() < record.pendingEnd) return false;
    if (hashOf(bytes.substr(0, record.pendingEnd)) != record.resultHash) return false;
    return bytes.size() == record.pendingEnd ||
           (bytes.size() <= original.size() &&
            bytes.substr(record.pendingEnd) == original.substr(record.pendingEnd, bytes.size() - record.pendingEnd));
}

// Whether every byte of the file is what the rewrite wrote or the original's at the same place:
// the part made durable by its hash, each piece of the block in flight by its own hash or as the
// original, the rest as the original; its length one the rewrite could have left.
bool everyByteAccounted(const RecordEntry& record, std::string_view bytes, std::string_view original) {
    const auto size = static_cast<std::uint64_t>(bytes.size());
    const auto originalSize = static_cast<std::uint64_t>(original.size());
    const bool possibleSize = size == originalSize || (size > originalSize && size <= record.pendingEnd) ||
                              (record.last && size == record.pendingEnd);
    if (!possibleSize || size < record.written) return false;
    if (hashOf(bytes.substr(0, record.written)) != record.writtenHash) return false;
    bool accounted = true;
    std::size_t unit = 0;
    forEachUnit(record.written, record.pendingEnd, [&](std::uint64_t from, std::uint64_t to) {
        const auto expected = record.units[unit++];
        if (!accounted || from >= size) return;
        const auto part = bytes.substr(from, std::min(to, size) - from);
        accounted = (to <= size && hashOf(part) == expected) || isOriginalThere(part, from, original);
    });
    const auto rest = std::max(record.written, record.pendingEnd);
    return accounted && (size <= rest || isOriginalThere(bytes.substr(rest), rest, original));
}

// Accepts the file only while it is as it was read.
platform::StateCheck stillAsRead(const FileState& read) {
    return [read](const FileState& now) { return now.sameWritesAs(read); };
}

// What recovery did goes into the pass's log, at its end, naming the file.
void logRecovery(const RecordEntry& record, const std::string& what) {
    if (record.log.empty() || !platform::stateOf(record.log, platform::Reach::ThroughLinks)) return;
    platform::ignoreFailure(
        platform::appendToFile(record.log, platform::messages::LogRecoveredAtStart + record.listed + " " + what +
                                               platform::messages::LogRecoveredBackup + record.backup + "\r\n"),
        "the box tells the user what was done");
}

// An index whose last lines a power cut took in part (they were not yet synced) is cut back to
// its last whole line: those lines are of files the record still names, kept again after it.
void mendIndex(const std::string& passFolder) {
    const auto path = passFolder + "\\" + KeptIndexName;
    const auto content = platform::readOwnFile(path);
    if (content.failed()) return;
    const auto files = platform::hostPath(passFolder + "\\files");
    if (parseKeptIndex(*content, files).index) return;
    for (auto end = content->rfind("\r\n"); end != std::string::npos && end > 0;
         end = content->rfind("\r\n", end - 1)) {
        if (!parseKeptIndex(std::string_view(*content).substr(0, end + 2), files).index) continue;
        platform::ignoreFailure(platform::cutChecked(path, end + 2, [](const FileState&) { return true; }),
                                "the index stays as the power cut left it");
        return;
    }
}

// A file recovery finishes is kept in its pass's folder, so that undoing the pass puts it back.
void keepFinished(const RecordEntry& record, bool backupWhole) {
    if (record.keptFolder.empty() || !backupWhole) return;
    if (!platform::existsAsWritten(record.keptFolder)) return;
    mendIndex(record.keptFolder);
    const auto kept = keepInPass(record.keptFolder, record.listed, record.backup);
    if (kept.failed()) return;
    // The copy's names, from its folder up to the pass's, and the index's new line, on the disk.
    for (auto folder = *kept; folder.size() > record.keptFolder.size();) {
        folder = folder.substr(0, folder.find_last_of('\\'));
        platform::ignoreFailure(platform::syncFolder(folder), "the copy is made; a power cut now may take its name");
    }
    platform::ignoreFailure(platform::syncFile(record.keptFolder + "\\" + KeptIndexName),
                            "the index is written; a power cut now may take its last line");
}

Recovered recover(const RecordEntry& record) {
    const auto opening = platform::messages::StoppedOnFile + record.listed + "\r\r";
    const auto refused = [&](const std::string& found) {
        return Recovered{opening + platform::messages::FileNotRestored + found + "\r\r" +
                         platform::messages::BackupIsIn + record.backup};
    };
    const auto failed = [&](const platform::FileError& failure) {
        return Recovered{opening + platform::messages::RestoreFailed + record.backup + "\r\r" + errorText(failure)};
    };
    auto finished = Recovered{opening + platform::messages::AlreadyRewrittenWhole + "\r\r" +
                                  platform::messages::OriginalIsInBackup + record.backup,
                              true};
    const auto listedNow = platform::stateOf(record.listed, platform::Reach::ThroughLinks);
    if (!listedNow) return refused(platform::messages::FileGone);
    if (!listedNow->sameFileAs(record.listedState)) return refused(platform::messages::AnotherFileInItsPlace);
    const auto listed = readStill(record.listed, platform::Reach::ThroughLinks);
    if (!listed) return refused(platform::messages::FileChangedSince);
    // Nothing of the rewrite reached the disk: the file is its original, by the backup's hash.
    if (listed->bytes.size() == record.backupState.size && hashOf(listed->bytes) == record.backupHash)
        return {{}, true};
    const auto backupNow = platform::stateOf(record.backup, platform::Reach::OwnFile);
    const auto backup = backupNow && backupNow->sameFileAs(record.backupState)
                            ? readStill(record.backup, platform::Reach::OwnFile)
                            : std::nullopt;
    const bool backupWhole =
        backup && backup->bytes.size() == record.backupState.size && hashOf(backup->bytes) == record.backupHash;
    const std::string_view original = backupWhole ? std::string_view(backup->bytes) : std::string_view();
    const auto finish = [&] {
        keepFinished(record, backupWhole);
        logRecovery(record, platform::messages::LogRecoveredKept);
        return finished;
    };
    if (record.last && listed->bytes.size() == record.pendingEnd && holdsTheResult(record, listed->bytes, original))
        return finish();
    if (backupWhole && holdsTheResult(record, listed->bytes, original)) {
        const auto cut = platform::cutChecked(record.listed, record.pendingEnd, stillAsRead(listed->state));
        return cut.failed() ? failed(cut) : finish();
    }
    if (!backupNow) return refused(platform::messages::BackupGone);
    if (!backupNow->sameFileAs(record.backupState)) return refused(platform::messages::AnotherFileInBackupsPlace);
    if (!backupWhole) return refused(platform::messages::BackupChangedSince);
    if (!everyByteAccounted(record, listed->bytes, original)) {
        return refused(platform::messages::FileChangedSince);
    }
    const auto copied =
        platform::copyOverChecked(record.backup, backup->state, record.listed, stillAsRead(listed->state));
    if (copied.failed()) return failed(copied);
    logRecovery(record, platform::messages::LogRecoveredFromBackup);
    return {opening + platform::messages::RestoredFromBackup + record.backup, true};
}

// A free name beside the record for a record set aside.
std::string asideName(const std::string& path) {
    for (int n = 1;; ++n) {
        auto name = path + "." + std::to_string(n);
        if (!platform::existsAsWritten(name) || n == 1000) return name;
    }
}

// Whether the record holds nothing at all: made, and never written to the disk before the end.
bool holdsNothing(std::string_view text) { return text.find_first_not_of('\0') == std::string_view::npos; }

}  // namespace

bool RewriteRecord::leftByTheRewrite(const FileState& state) const {
    if (state.sameAs(listedState)) return true;
    if (!stepPending || !state.sameFileAs(listedState)) return false;
    const auto [least, most] = std::minmax(listedState.size, pendingEnd);
    return state.size >= least && state.size <= most && state.modified >= listedState.modified;
}

std::string fileInProgressPath(const std::string& programFolder) {
    return programFolder + "\\tessitore-in-progress.rec";
}

platform::FileError FileInProgress::begin(const std::string& listed, const FileState& listedState,
                                          const std::string& backup, const FileState& backupState) {
    record_ = {Stage::BackupMade, listed, backup, listedState, backupState};
    live_ = false;
    written_ = 0;
    return {};
}

platform::FileError FileInProgress::note(const platform::RewriteStep& step) {
    using Kind = platform::RewriteStep::Kind;
    switch (step.kind) {
    case Kind::Writing: record_.stage = Stage::Rewriting; break;
    case Kind::Cutting: record_.stage = Stage::Written; break;
    case Kind::Wrote:
        if (step.toItsEnd) record_.stage = Stage::Written;
        break;
    case Kind::Cut: record_.stage = Stage::Cut; break;
    }
    record_.stepPending = step.kind == Kind::Writing || step.kind == Kind::Cutting;
    // A file written to its end keeps the length of its cut due, which its last write left it at.
    record_.pendingEnd = record_.stepPending || record_.stage == Stage::Written ? step.end : 0;
    if (!record_.stepPending) record_.listedState = step.state;

    const auto offset = step.kind == Kind::Writing ? step.end - step.bytes.size() : step.end;
    switch (step.kind) {
    case Kind::Writing:
    case Kind::Cutting: {
        if (live_) return writePending(step);
        // A block of the original's own bytes at their own place loses nothing, whatever reaches
        // the disk; a cut is due only after a block that changed something.
        if (step.kind == Kind::Cutting) return {};
        const auto there = platform::readOwnPart(record_.backup, offset, step.bytes.size());
        if (!there.failed() && *there == step.bytes) {
            nextHash_ = 0;
            return {};
        }
        return goLive(step, offset);
    }
    case Kind::Wrote:
        if (!live_) return {};
        written_ = step.end;
        writtenHash_ = nextHash_;
        // The file's end must be on the disk before the record may say it is over.
        return step.toItsEnd ? step.makeDurable() : platform::FileError{};
    case Kind::Cut: return live_ ? step.makeDurable() : platform::FileError{};
    }
    return {};
}

// The first block that changes the file: the backup, proved by its hash, and the record naming
// both must be on the disk before it is written.
platform::FileError FileInProgress::goLive(const platform::RewriteStep& step, std::uint64_t offset) {
    // The backup's hash, and that of its part before this block (what was written there is the
    // original's own), read a piece at a time: the file may be large.
    constexpr std::size_t Piece = 1024 * 1024;
    backupHash_ = writtenHash_ = platform::HashStart;
    std::uint64_t read = 0;
    for (;;) {
        const auto part = platform::readOwnPart(record_.backup, read, Piece);
        if (part.failed()) return part.error();
        backupHash_ = platform::continueHash(backupHash_, *part);
        if (read < offset) {
            writtenHash_ = platform::continueHash(writtenHash_, std::string_view(*part).substr(0, offset - read));
        }
        read += part->size();
        if (part->size() < Piece) break;
    }
    if (read != record_.backupState.size) return {platform::ErrPathFileAccess, platform::messages::ChangedMeanwhile};
    written_ = liveFrom_ = offset;
    if (auto failure = openRecord(); failure.failed()) return failure;
    live_ = true;
    if (auto failure = writePending(step); failure.failed()) return failure;
    if (auto failure = platform::syncFile(record_.backup); failure.failed()) return failure;
    // The backup's name and the record's are made in the program folder.
    return platform::syncFolderOf(path_);
}

platform::FileError FileInProgress::openRecord() {
    if (!file_.isOpen()) {
        if (auto failure = file_.open(path_); failure.failed()) return failure;
    }
    // Where a file recovery finishes is kept: the pass keeps this one there.
    if (keptFolder_.empty() && passFolder_) {
        if (const auto folder = passFolder_(); !folder.failed()) keptFolder_ = *folder;
    }
    return {};
}

RecordEntry FileInProgress::entryOf(const RewriteRecord& file, std::uint64_t backupHash) const {
    RecordEntry entry;
    entry.listed = file.listed;
    entry.backup = file.backup;
    entry.keptFolder = keptFolder_;
    entry.log = log_;
    entry.listedState = file.listedState;
    entry.backupState = file.backupState;
    entry.backupHash = backupHash;
    entry.writtenHash = platform::HashStart;
    return entry;
}

// The record's new state, durable, once what was written before it is.
platform::FileError FileInProgress::writePending(const platform::RewriteStep& step) {
    // What this record wrote before is made durable first; what lay before it is the original's.
    if (written_ > liveFrom_ || step.kind == platform::RewriteStep::Kind::Cutting) {
        if (auto failure = step.makeDurable(); failure.failed()) return failure;
    }
    auto entry = entryOf(record_, backupHash_);
    entry.written = written_;
    entry.writtenHash = writtenHash_;
    const bool writing = step.kind == platform::RewriteStep::Kind::Writing;
    entry.pendingEnd = writing ? step.end : written_;
    entry.last = !writing || step.last;
    nextHash_ = writing ? platform::continueHash(writtenHash_, step.bytes) : writtenHash_;
    entry.resultHash = nextHash_;
    if (writing) entry.units = unitHashes(written_, step.bytes);
    return writeState({std::move(entry)});
}

platform::FileError FileInProgress::writeState(const std::vector<RecordEntry>& entries, Durably durably) {
    const auto text = textOf(sequence_ + 1, entries);
    if (text.size() > SlotSize) return {platform::ErrPathFileAccess, platform::messages::TooManyFilesForTheRecord};
    ++sequence_;
    if (auto failure = file_.writeAt((sequence_ % 2) * SlotSize, text); failure.failed()) return failure;
    return durably == Durably::Now ? file_.sync() : platform::FileError{};
}

void FileInProgress::end() {
    if (!live_) return;
    live_ = false;
    // A record that cannot say so must not survive: it would act on a file it no longer owns. On
    // the disk, so the backup's name may serve the next file of that name.
    if (writeState({}).failed()) file_.remove();
}

namespace {

// The hash of the file's backup, none when the backup holds its result already. The hash of the
// bytes it was made of serves where the pass had them: what the backup holds on the disk is proved
// by that hash at the next start, so reading it back would prove nothing more. Only a result of
// that same hash and size is compared byte for byte.
platform::Result<std::optional<std::uint64_t>> hashOfBackup(const FileInProgress::GroupFile& file,
                                                            std::uint64_t resultHash) {
    const auto& known = file.file.backupHash;
    if (known && (*known != resultHash || file.file.backupState.size != file.result.size())) return known;
    const auto backup = platform::readOwnFile(file.file.backup);
    if (backup.failed()) return backup.error();
    if (backup->size() != file.file.backupState.size) {
        return platform::FileError{platform::ErrPathFileAccess, platform::messages::ChangedMeanwhile};
    }
    if (*backup == file.result) return std::optional<std::uint64_t>();
    return std::optional(hashOf(*backup));
}

}  // namespace

platform::Result<bool> FileInProgress::holdGroup(const std::vector<GroupFile>& files, const AlongWith& along) {
    std::vector<RecordEntry> entries;
    std::vector<std::string> backups;
    for (const auto& file : files) {
        // A file rewritten with its own bytes loses nothing, whatever reaches the disk.
        if (!file.changed) continue;
        const auto resultHash = hashOf(file.result);
        const auto backupHash = hashOfBackup(file, resultHash);
        if (backupHash.failed()) return backupHash.error();
        if (!*backupHash) continue;
        if (entries.empty()) {
            if (auto failure = openRecord(); failure.failed()) return failure;
        }
        auto entry = entryOf(file.file, **backupHash);
        entry.pendingEnd = file.result.size();
        entry.last = true;
        entry.resultHash = resultHash;
        entry.units = unitHashes(0, file.result);
        entries.push_back(std::move(entry));
        backups.push_back(file.file.backup);
    }
    // What could not be synced with them (a file held open again, on Windows) stays in the record.
    if (entries.empty()) return !settle(along).failed();
    auto state = awaiting_;
    state.insert(state.end(), entries.begin(), entries.end());
    if (auto failure = writeState(state, Durably::Later); failure.failed()) return failure;
    // The backups, the program folder that names them and what comes along, at once; the record
    // through its own handle, which on Windows shares no writing.
    auto durable = backups;
    durable.insert(durable.end(), along.files.begin(), along.files.end());
    auto folders = along.folders;
    folders.push_back(programFolder_);
    const bool alongDurable = !platform::syncAll(durable, folders).failed();
    if (!alongDurable) {
        if (auto failure = platform::syncAll(backups, {programFolder_}); failure.failed()) return failure;
    }
    if (auto failure = file_.sync(); failure.failed()) return failure;
    if (alongDurable) awaiting_.clear();
    awaiting_.insert(awaiting_.end(), entries.begin(), entries.end());
    return alongDurable;
}

// The state that lets the group go is not waited for: until it reaches the disk, the state before
// names files that are done, which the next start finds finished and keeps again.
platform::FileError FileInProgress::settle(const AlongWith& along) {
    if (auto failure = platform::syncAll(along.files, along.folders); failure.failed()) return failure;
    if (awaiting_.empty()) return {};
    awaiting_.clear();
    return writeState({}, Durably::Later);
}

void FileInProgress::close() {
    if (live_ || !awaiting_.empty()) {
        file_.close();
        return;
    }
    if (!file_.isOpen()) return;
    file_.remove();
    platform::ignoreFailure(platform::syncFolderOf(path_), "every file it named is on the disk already");
}

void recoverInterruptedFile(const std::string& programFolder, const std::function<void(const std::string&)>& tell) {
    const auto path = fileInProgressPath(programFolder);
    const auto text = platform::readOwnFile(path);
    const auto& unread = text.error();
    if (text.failed() && (unread.code == platform::ErrFileNotFound || unread.code == platform::ErrPathNotFound)) return;
    const auto state = text.failed() ? std::nullopt : newestState(*text);
    if (!text.failed() && !state && holdsNothing(*text)) {
        platform::ignoreFailure(platform::removeFile(path), "an empty record left behind tells nothing");
        return;
    }
    if (!state) {
        const auto aside = asideName(path);
        const auto why = text.failed() ? "\r\r" + errorText(unread) : "";
        tell(platform::messages::RecordUnreadable + path + why + "\r\r" + platform::messages::SetAsideIn + aside);
        platform::ignoreFailure(platform::renameEntry(path, aside), "the user has been told where it was to go");
        return;
    }
    // Each file it names is put right or told; all are acted on, or the record is set aside.
    std::string report;
    bool actedOn = true;
    for (const auto& entry : state->entries) {
        const auto recovered = recover(entry);
        if (!recovered.report.empty()) report += (report.empty() ? "" : "\r\r") + recovered.report;
        actedOn = actedOn && recovered.actedOn;
    }
    if (!report.empty()) tell(report);
    if (actedOn) {
        platform::ignoreFailure(platform::removeFile(path), "what it recorded is put right and reported");
    } else {
        platform::ignoreFailure(platform::renameEntry(path, asideName(path)), "the report told what was not done");
    }
}

bool recordNamesAFile(const std::string& programFolder) {
    const auto text = platform::readOwnFile(fileInProgressPath(programFolder));
    if (text.failed()) return false;
    const auto state = newestState(*text);
    return state && !state->entries.empty();
}

}  // namespace keeping
