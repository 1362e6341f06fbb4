#include "edit/elabora_files.h"

#include <algorithm>
#include <new>
#include <optional>
#include <set>

#include "common/controls.h"
#include "common/dividi_percorso.h"
#include "edit/editor_controls.h"
#include "edit/modifica_riga.h"
#include "edit/pass_end.h"
#include "edit/range_entries.h"
#include "keeping/file_in_progress.h"
#include "keeping/kept_originals.h"
#include "logfile/elenco_sostituzioni.h"
#include "platform/files/file_keeping.h"
#include "platform/files/files_content_ahead.h"
#include "platform/messages/messages.h"
#include "platform/program/stop_requests.h"
#include "platform/search/line_search.h"
#include "platform/text/text.h"

namespace edit {

namespace {

using keeping::FileInProgress;
using keeping::KeptFacts;
using keeping::RewriteRecord;
using platform::FileError;

enum class Mode { SearchOnly, Replace };

// One listed file while the pass works on it.
struct WorkFile {
    std::string entry;     // as listed: it names the file exactly, letter case included
    std::string fullPath;  // the entry in the chosen case: shown in messages and in the log
    std::string backup;    // Nome_Copia of the file; replace mode only
    Mode mode = Mode::SearchOnly;
    platform::TextEncoding encoding = platform::TextEncoding::Utf8;  // once opened
};

// A path as the pass compares it with others: its spelling and, for an existing file, its identity.
struct KnownPath {
    std::string form;
    std::optional<platform::FileIdentity> identity;
};

// What the pass reads of the window to decide how a file goes. Files read ahead serve only while
// it stays as it was when their readers started.
struct Settings {
    std::string search;
    std::string replacement;
    bool upperCase = false;
    bool confirmation = false;

    friend bool operator==(const Settings&, const Settings&) = default;
};

// A failure met after the file was opened.
struct Failure {
    enum class Phase { Read, Write };
    Phase phase = Phase::Read;
    FileError error;
};

// How the lines of a file went.
struct LinesOutcome {
    std::optional<Failure> failure;
    bool stopped = false;    // a request to end the program came in the middle of the file
    bool changed = false;    // a line was written back other than it was read
    bool untouched = false;  // nothing was written: the file holds its result, its own bytes
};

const FileError OutOfMemory{platform::ErrOutOfMemory, platform::messages::OutOfMemory};

// Files up to this size are rewritten in groups: each one's result held in memory, the group's
// backups and record made durable at once, then all written. A larger file is written as its
// lines come, each block made durable before the next. A group counts only files that change,
// each held open until it is written; one in which nothing changes is done with at once.
constexpr std::uint64_t HeldFileSize = 1024 * 1024;
constexpr std::size_t HeldFiles = 256;
constexpr std::size_t HeldBytes = 16 * 1024 * 1024;

std::string errorCode(const FileError& error) {
    return " ERR= " + std::to_string(error.code) + " - " + error.description;
}

std::string_view withoutLastCharacter(std::string_view text) {
    const auto count = platform::characterCount(text);
    return count == 0 ? text : text.substr(0, platform::advanceCharacters(text, 0, count - 1));
}

class Pass {
public:
    Pass(platform::Toolkit& toolkit, platform::FileSystem& files, const common::PassRange& range)
        : toolkit_(toolkit),
          files_(files),
          log_(toolkit, files),
          entries_(toolkit, files, range.Da_File, range.A_File),
          inProgress_(toolkit.programFolder()),
          kept_(files, toolkit.programFolder(), toolkit.text(controls::Text1), toolkit.text(controls::Text2)),
          firstPosition_(range.Da_File - 1),
          lastPosition_(range.A_File - 1) {}

    PassEnd run() {
        toolkit_.setBusyPointer(true);
        // What a pass throws is shown at the toolkit's edge; the window goes on without files
        // held open or the busy pointer left on.
        platform::undoOnFailure(
            [&] {
                openLog();
                inProgress_.belongsTo([this] { return kept_.folder(); }, log_.isOpen() ? log_.openedPath() : "");
                for (int p = firstPosition_; p <= lastPosition_ && !stop_.requested() && !stoppedByUser_; ++p) {
                    processEntry(p);
                }
                if (stoppedByUser_) log_.writeNote(stoppedRecord(englishCaptionsShowing(toolkit_)));
            },
            [this] { finish(); });
        finish();
        // A request to end the program waited until the file in progress was safe.
        stop_.endIfRequested();
        toolkit_.beep();
        return stoppedByUser_ ? PassEnd::StoppedByUser : PassEnd::Completed;
    }

private:
    // The log must not replace a file the pass is about to work on, by any of its names. One in
    // the program folder is the program's own, never opened through a link.
    void openLog() {
        const auto path = platform::trim(toolkit_.text(controls::txtNOME_FILE_LOG));
        if (entries_.holdsByAnyName(path)) {
            log_.refuseOpening(path, {platform::ErrFileAlreadyExists, platform::messages::AListedFile});
            return;
        }
        log_.Apre_Elenco(path, inProgramFolder(path) ? platform::Reach::OwnFile : platform::Reach::ThroughLinks);
        if (!log_.isOpen()) return;
        logPath_ = known(log_.openedPath());
        logCharacters_ = platform::characterCount(log_.openedPath());
    }

    void processEntry(int position) {
        if (position < 0 || position >= toolkit_.listCount(controls::List1)) return;
        auto entry = toolkit_.listText(controls::List1, position);
        const bool upperCase = toolkit_.value(controls::Option1) == 1;
        auto converted = upperCase ? platform::toUpper(entry) : platform::toLower(entry);
        if (platform::trim(converted).empty()) return;

        // No box may show while the log lags behind the work, nor while files it names wait unwritten.
        EditorControls controls(
            toolkit_,
            [this] {
                writeHeld();
                log_.flush();
            },
            [this] { shownToTheUser(); });
        const auto parts = common::Dividi_Percorso(converted);
        WorkFile file;
        file.entry = std::move(entry);
        file.fullPath = parts.folder + parts.name;
        file.mode = controls.searchOnly() ? Mode::SearchOnly : Mode::Replace;
        if (file.mode == Mode::Replace) file.backup = Nome_Copia(toolkit_.programFolder(), parts.name);
        showWork(file.fullPath);
        // Escape seen while the window showed the work stops the pass before this file.
        if (toolkit_.takeStopRequest()) {
            stoppedByUser_ = true;
            return;
        }

        const Settings settings{controls.search(), controls.replacement(), upperCase, controls.withConfirmation()};
        auto ahead = readAhead(position, file, settings);
        if (ahead && mayBeTheLog(ahead->identity)) ahead.reset();
        if (stoppedByUser_ || stop_.requested()) return;
        if (!open(file, std::move(ahead), controls)) return;
        log_.Scrive_Intestazione(file.fullPath);
        auto outcome =
            platform::undoOnFailure([&] { return processLinesWithin(file, controls); }, [&] { abandon(file); });
        if (auto bytes = input_.closeTakingBytes(); ahead_) ahead_->giveBack(std::move(bytes));
        if (file.mode == Mode::Replace) {
            if (holding_ && !outcome.failure && !outcome.stopped && !outcome.changed) {
                leaveUntouched(file, outcome);
                return;
            }
            if (holding_ && !outcome.failure && !outcome.stopped) {
                hold(std::move(file), outcome);
                return;
            }
            // Only a file written to its end is cut to its new length; any other is put back.
            if (outcome.failure || outcome.stopped) {
                output_.discard();
            } else if (const auto closing = output_.close(); closing.failed()) {
                outcome.failure = Failure{Failure::Phase::Write, closing};
            }
            finishRewrite(file, outcome, output_, currentRecord());
        } else if (outcome.failure) {
            reportFailure(file, *outcome.failure, currentRecord());
        }
    }

    // The file at position as the readers ahead read it, when they did and it is still that file.
    // They start at the first file, and anew after a file whose settings differ from theirs,
    // which is read at its turn.
    // While the pass waits for a reader, the window still shows the work and answers Escape,
    // and a request to end stops the wait too.
    std::optional<platform::AheadFile> readAhead(int position, const WorkFile& file, const Settings& settings) {
        if (!ahead_ || settings != aheadSettings_) {
            const bool changed = ahead_.has_value();
            startReadingAhead(changed ? position + 1 : position, settings, file.mode);
            if (changed) return std::nullopt;
        }
        return ahead_->take(static_cast<std::size_t>(position - aheadFrom_), file.entry, [&] {
            showWork(file.fullPath);
            if (toolkit_.takeStopRequest()) stoppedByUser_ = true;
            return !stoppedByUser_ && !stop_.requested();
        });
    }

    void startReadingAhead(int from, const Settings& settings, Mode mode) {
        ahead_.reset();
        aheadFrom_ = from;
        aheadSettings_ = settings;
        std::vector<std::string> paths;
        const int last = std::min(lastPosition_, toolkit_.listCount(controls::List1) - 1);
        for (int p = from; p <= last; ++p) paths.push_back(toolkit_.listText(controls::List1, p));
        ahead_.emplace(std::move(paths), settings.search,
                       mode == Mode::SearchOnly ? platform::AheadUse::Search : platform::AheadUse::Rewrite);
    }

    // A file held whose result is its own bytes, which it holds: nothing is written, so its time
    // stays too, and it waits for no group.
    void leaveUntouched(const WorkFile& file, LinesOutcome& outcome) {
        output_.discard();
        holding_ = false;
        outcome.untouched = true;
        finishRewrite(file, outcome, output_, heldRecord_);
    }

    // A file whose result waits in memory to be written with its group.
    struct HeldFile {
        WorkFile file;
        LinesOutcome outcome;
        platform::TextOutput output;
        RewriteRecord record;  // the file and its backup as they were when the rewrite began
    };

    // The record the file in progress is put back by.
    const RewriteRecord& currentRecord() const { return holding_ ? heldRecord_ : inProgress_.current(); }

    void hold(WorkFile file, const LinesOutcome& outcome) {
        heldBytes_ += output_.held().size();
        heldBackups_.insert(comparablePath(file.backup));
        held_.push_back({std::move(file), outcome, std::move(output_), heldRecord_});
        holding_ = false;
        if (held_.size() >= HeldFiles || heldBytes_ >= HeldBytes) writeHeld();
    }

    // Writes the files held: once their backups and the record that proves their bytes are on the
    // disk; then makes their results and their kept originals durable before the record lets them go.
    void writeHeld() {
        if (held_.empty() || writingHeld_) return;
        writingHeld_ = true;
        auto files = std::move(held_);
        held_.clear();
        heldBackups_.clear();
        heldBytes_ = 0;
        writeGroup(files);
        writingHeld_ = false;
    }

    void writeGroup(std::vector<HeldFile>& files) {
        std::vector<FileInProgress::GroupFile> group;
        group.reserve(files.size());
        for (const auto& h : files) group.push_back({h.record, h.output.held(), h.outcome.changed});
        const auto held = inProgress_.holdGroup(group, alongWith());
        if (!held.failed() && *held) syncedAlong();
        const auto durable = held.failed() ? held.error() : FileError{};
        // A group too large for the record (long paths, every file changed) goes in halves.
        if (durable.failed() && files.size() > 1) {
            const auto middle = files.begin() + static_cast<std::ptrdiff_t>(files.size() / 2);
            std::vector<HeldFile> first(std::make_move_iterator(files.begin()), std::make_move_iterator(middle));
            std::vector<HeldFile> second(std::make_move_iterator(middle), std::make_move_iterator(files.end()));
            writeGroup(first);
            writeGroup(second);
            return;
        }
        std::vector<std::string> written;
        std::vector<std::optional<KeptFacts>> known(files.size());
        for (std::size_t i = 0; i < files.size(); ++i) {
            auto& h = files[i];
            h.record.stepPending = true;
            h.record.pendingEnd = h.output.held().size();
            const auto resultHash = platform::continueHash(platform::HashStart, h.output.held());
            if (durable.failed()) {
                h.output.discard();
                h.outcome.failure = Failure{Failure::Phase::Write, durable};
            } else if (const auto closing = h.output.close(); closing.failed()) {
                h.outcome.failure = Failure{Failure::Phase::Write, closing};
            } else {
                written.push_back(h.file.entry);
                writtenRecords_.push_back(h.record);
                known[i] = keptFacts(h.output, h.record, {h.record.pendingEnd, 0, resultHash});
            }
        }
        for (std::size_t i = 0; i < files.size(); ++i) {
            auto& h = files[i];
            // Its section is over, as the group's later files have theirs: what befell it opens one anew.
            if (h.outcome.failure) log_.Scrive_Intestazione(h.file.fullPath);
            finishRewrite(h.file, h.outcome, h.output, h.record, known[i]);
        }
        // The results, the index and the kept copies' names are made durable with the next group's
        // backups, or when the pass goes on otherwise; until then the record keeps the files, and
        // a power cut leaves them to the next start.
        for (auto& path : written) writtenUnsynced_.push_back(std::move(path));
    }

    FileInProgress::AlongWith alongWith() const {
        auto files = writtenUnsynced_;
        for (auto& file : kept_.unsyncedFiles()) files.push_back(std::move(file));
        return {std::move(files), kept_.unsyncedFolders()};
    }
    void syncedAlong() {
        writtenUnsynced_.clear();
        writtenRecords_.clear();
        kept_.synced();
    }

    // Writes the files held and makes every file written durable: before a file written block by
    // block takes the record, and at the end of the pass.
    void settleHeld() {
        writeHeld();
        if (!inProgress_.settle(alongWith()).failed()) syncedAlong();
    }

    // What the index line of a file the group wrote tells, from what the rewrite left and its
    // backup's state, which holds the original's size and time.
    static std::optional<KeptFacts> keptFacts(const platform::TextOutput& output, const RewriteRecord& record,
                                              platform::ContentMark written) {
        const auto left = output.stateLeft();
        auto facts = output.factsLeft();
        if (!left || !facts) return std::nullopt;
        facts->size = record.backupState.size;
        facts->modified = record.backupState.modified;
        written.modified = left->modified;
        return KeptFacts{*facts, written};
    }

    // The rewritten file ends as its result with its original kept, or put back from its backup.
    // known: its index line's facts, where the pass has them.
    void finishRewrite(const WorkFile& file, LinesOutcome& outcome, const platform::TextOutput& output,
                       const RewriteRecord& record, const std::optional<KeptFacts>& known = std::nullopt) {
        if (outcome.failure && output.changedMeanwhile()) {
            leaveAsChanged(file, *outcome.failure);
            return;
        }
        if (outcome.stopped) {
            // No one is left to be told; a file that cannot be put back keeps its record, so the
            // next start puts it back and says so.
            if (!putBack(file, record).failed()) inProgress_.end();
            return;
        }
        if (!outcome.failure && outcome.changed) {
            if (const auto kept = kept_.keep(file.entry, file.backup, known); kept.failed()) {
                outcome.failure = Failure{Failure::Phase::Write, kept};
            }
        }
        if (outcome.failure) {
            reportFailure(file, *outcome.failure, record);
        } else if (outcome.changed) {
            // Before the record of the file in progress goes, so a kill loses no record of a changed file.
            log_.flush();
            // And on the disk, for a file written block by block (a group's are made so together).
            if (&record == &inProgress_.current()) {
                if (const auto durable = kept_.makeDurable(); durable.failed()) return;
            }
        } else if (!outcome.untouched) {
            keepTimeOfUnchanged(file, output, record);
            return;
        }
        inProgress_.end();
    }

    // A file in which nothing was replaced holds its own bytes again: it gets its time back too, so
    // nothing that goes by times (a build, a backup tool, the undo of an earlier pass) sees a change.
    // The record goes first, as the file is already its result.
    void keepTimeOfUnchanged(const WorkFile& file, const platform::TextOutput& output, const RewriteRecord& record) {
        const auto left = record;
        inProgress_.end();
        if (const auto opened = output.openedState()) {
            platform::ignoreFailure(platform::giveTimeChecked(file.entry, opened->modified,
                                                              [&left](const platform::FileState& state) {
                                                                  return left.leftByTheRewrite(state);
                                                              }),
                                    "the file holds its original bytes, with the pass's time");
        }
    }

    // Opens the input and, in replace mode, the output, each in the file's encoding, and has the
    // controls take the characters of its lines; reports and returns false when a step fails,
    // with nothing left open and the listed file untouched. A file read ahead is the input of a
    // search; in replace mode it serves as the input and the backup's content while the file is
    // still as its reader found it.
    bool open(WorkFile& file, std::optional<platform::AheadFile> ahead, EditorControls& controls) {
        if (file.mode == Mode::SearchOnly) return openToSearch(file, std::move(ahead), controls);
        return openToRewrite(file, std::move(ahead), controls);
    }

    bool openToSearch(WorkFile& file, std::optional<platform::AheadFile> ahead, EditorControls& controls) {
        const auto aheadEncoding = ahead ? std::optional(ahead->encoding) : std::nullopt;
        if (ahead) {
            input_.open(std::move(*ahead));
        } else if (input_.open(file.entry).failed()) {
            return readError(file);
        }
        if (isTheLogOpen(file.entry) || reachesAnotherEntry(file.entry, input_.foundAsWritten())) {
            return readError(file);
        }
        if (!takeEncoding(file, aheadEncoding ? aheadEncoding : files_.encodingOf(file.entry), controls)) {
            return false;
        }
        if (!aheadEncoding) input_.readAs(file.encoding);
        return true;
    }

    bool openToRewrite(WorkFile& file, std::optional<platform::AheadFile> ahead, EditorControls& controls) {
        const auto aheadEncoding = ahead ? std::optional(ahead->encoding) : std::nullopt;
        const KnownPath listed{comparablePath(file.entry), ahead ? ahead->identity : files_.identity(file.entry)};
        if (!isOnlyItsEntrysFile(file, listed, ahead && ahead->foundAsWritten)) return readError(file);
        const auto backup = known(file.backup);
        if (!backupMayTakeItsName(file, listed, backup)) return readError(file);
        // The line-by-line rewrite would corrupt a file that is not text, or one whose encoding
        // cannot hold the replacement.
        if (!takeEncoding(file, aheadEncoding ? aheadEncoding : files_.encodingOf(file.entry), controls)) return false;
        if (!controls.holdsReplacement() || !platform::canHold(file.encoding, controls.replacement())) {
            return leaveAsCannotHold(file);
        }
        // A file held is written before its backup's name serves another, or it is listed again;
        // and a file written is made durable first: until then its backup is what the record
        // proves it by.
        if (holdsHeld(listed, backup)) writeHeld();
        if (awaitsDurability(listed, backup)) settleHeld();
        if (ahead) {
            if (const auto prepared = backUpFromAhead(file, *ahead, backup); prepared != Prepared::NotFromAhead) {
                return prepared == Prepared::Ready;
            }
        }
        return backUpByCopy(file);
    }

    // The listed file is neither the log nor, reached by another letter case, another entry's file.
    bool isOnlyItsEntrysFile(const WorkFile& file, const KnownPath& listed, bool foundAsWritten) const {
        return !isTheLog(file.entry, listed.identity) && !reachesAnotherEntry(file.entry, foundAsWritten);
    }

    // Copying a file onto itself and then rewriting it would destroy it, a backup that is the log
    // would mix the log into the file being rewritten, and a backup never replaces a file of the
    // list.
    bool backupMayTakeItsName(const WorkFile& file, const KnownPath& listed, const KnownPath& backup) const {
        return !sameFile(listed, backup) && !isTheLog(file.backup, backup.identity) && !entries_.holds(file.backup);
    }

    enum class Prepared { Ready, Failed, NotFromAhead };

    // A small file read ahead, held for its rewrite and still as its reader found it, is backed up
    // from the bytes read, which are then its input: neither the file nor its backup is read
    // again. Anything else (UTF-16, which its reader decoded; a file changed since, or one that
    // cannot be held) is left to the copy, which tells what fails.
    Prepared backUpFromAhead(const WorkFile& file, platform::AheadFile& ahead, const KnownPath& backup) {
        if (platform::isUtf16(file.encoding) || ahead.state.size > HeldFileSize) return Prepared::NotFromAhead;
        if (output_.rewrite(file.entry, ignoreSteps()).failed()) {
            output_.discard();
            return Prepared::NotFromAhead;
        }
        const auto rewritten = *output_.openedState();
        const auto facts = output_.openedFacts();
        if (!rewritten.sameAs(ahead.state) || !facts) {
            output_.discard();
            return Prepared::NotFromAhead;
        }
        const auto mark = platform::markOf(file.encoding);
        const std::string_view lines(ahead.bytes.data(), ahead.bytes.size());
        const auto seen = backup.identity ? platform::TargetSeen::Unknown : platform::TargetSeen::Free;
        const auto made =
            mark.empty() ? platform::writeToNewFile(file.backup, lines, *facts, seen)
                         : platform::writeToNewFile(file.backup, std::string(mark) + std::string(lines), *facts, seen);
        if (made.failed() || made->size != rewritten.size) {
            readError(file);
            return Prepared::Failed;
        }
        heldRecord_ = {RewriteRecord::Stage::BackupMade, file.entry, file.backup, rewritten, *made};
        heldRecord_.backupHash = platform::continueHash(platform::continueHash(platform::HashStart, mark), lines);
        input_.open(std::move(ahead));
        holding_ = true;
        output_.writeAs(file.encoding);
        output_.holdWhole();
        return Prepared::Ready;
    }

    // The file copied to its backup, which is then read line by line while the file is rewritten.
    bool backUpByCopy(const WorkFile& file) {
        // A new file, so that an original kept from an earlier pass under this name stays as it was.
        const auto copied = platform::copyToNewFileWithStates(file.entry, file.backup);
        if (copied.failed() || input_.open(file.backup).failed()) return readError(file);
        input_.readAs(file.encoding);
        const auto& original = copied->source;
        holding_ = original.size <= HeldFileSize;
        if (!holding_) settleHeld();
        const auto watch = holding_
                               ? ignoreSteps()
                               : platform::RewriteWatch([this](const auto& step) { return inProgress_.note(step); });
        if (const auto opened = output_.rewrite(file.entry, watch); opened.failed()) {
            holding_ = false;
            return opened.code == platform::ErrPermissionDenied ? readError(file, opened) : readError(file);
        }
        output_.writeAs(file.encoding);
        if (holding_) output_.holdWhole();
        return recordsTheRewrite(file, original, copied->copy);
    }

    // The backup holds the file as it was when it was copied, and the file is still that.
    bool recordsTheRewrite(const WorkFile& file, const platform::FileState& original,
                           const platform::FileState& backupState) {
        const auto rewritten = *output_.openedState();
        heldRecord_ = {RewriteRecord::Stage::BackupMade, file.entry, file.backup, rewritten, backupState};
        if (!rewritten.sameAs(original) || backupState.size != original.size ||
            (!holding_ && inProgress_.begin(file.entry, rewritten, file.backup, backupState).failed())) {
            holding_ = false;
            return readError(file);
        }
        return true;
    }

    // A file held is recorded with its group, not step by step.
    static platform::RewriteWatch ignoreSteps() {
        return [](const platform::RewriteStep&) { return platform::FileError{}; };
    }

    // Whether a file held is the listed file, or has the same backup.
    bool holdsHeld(const KnownPath& listed, const KnownPath& backup) const {
        return heldBackups_.contains(backup.form) ||
               std::any_of(held_.begin(), held_.end(), [&](const HeldFile& h) { return isFileOf(listed, h.record); });
    }

    // The same for the files written whose results are not yet durable.
    bool awaitsDurability(const KnownPath& listed, const KnownPath& backup) const {
        return std::any_of(writtenRecords_.begin(), writtenRecords_.end(), [&](const RewriteRecord& record) {
            return comparablePath(record.backup) == backup.form || isFileOf(listed, record);
        });
    }

    // A device left untold (a quick look on Windows) is taken to be the same.
    static bool isFileOf(const KnownPath& listed, const RewriteRecord& record) {
        return listed.identity && record.listedState.sameFileAs(platform::FileState{*listed.identity});
    }

    // The log holds a line as the system shows it: the line itself where it already is, so a huge
    // line is not copied for the log.
    void logOutcome(const EditorControls& controls, const std::string& line, common::Stato_Riga state) {
        if (state == common::Stato_Riga::Nessuna) return;
        if (controls.showsAsIs(line)) {
            log_.Scrive_Esito(line, state);
        } else {
            log_.Scrive_Esito(controls.shown(line), state);
        }
    }

    // A line too long for the memory left fails the file alone; the pass goes on.
    LinesOutcome processLinesWithin(const WorkFile& file, EditorControls& controls) {
        try {
            return processLines(file, controls);
        } catch (const std::bad_alloc&) {
            const auto phase = file.mode == Mode::Replace ? Failure::Phase::Write : Failure::Phase::Read;
            return {Failure{phase, OutOfMemory}};
        }
    }

    LinesOutcome processLines(const WorkFile& file, EditorControls& controls) {
        LinesOutcome outcome;
        std::string line;
        platform::LineEnd end = platform::LineEnd::None;
        FileError writeFailure;
        // A line without an occurrence comes out of Modifica_Riga unchanged and Nessuna, which
        // logs nothing: such lines go through in bulk, written back as they are in replace mode.
        const auto passOver = [&](std::string_view lines) {
            if (file.mode == Mode::SearchOnly) return true;
            writeFailure = output_.writeLine(lines, platform::LineEnd::None);
            return !writeFailure.failed();
        };
        while (!input_.atEnd()) {
            if (stop_.requested()) {
                outcome.stopped = true;
                return outcome;
            }
            if (const auto skipped = platform::skipLinesWithout(input_, controls.matcher(), passOver);
                skipped.failed()) {
                outcome.failure = Failure{Failure::Phase::Read, skipped};
                return outcome;
            }
            if (writeFailure.failed()) {
                outcome.failure = Failure{Failure::Phase::Write, writeFailure};
                return outcome;
            }
            if (input_.atEnd()) break;
            if (scansLongLines(file, controls) && platform::canSearchInPieces(input_, controls.matcher())) {
                if (const auto scanned = scanLongLine(controls); scanned.failed()) {
                    outcome.failure = Failure{Failure::Phase::Read, scanned};
                    return outcome;
                }
                continue;
            }
            if (const auto read = input_.readLine(line, end); read.failed()) {
                outcome.failure = Failure{Failure::Phase::Read, read};
                return outcome;
            }
            if (file.mode == Mode::SearchOnly) {
                // The line goes through the editor and back, not copied: a huge line costs itself alone.
                auto found = Modifica_Riga(controls, std::move(line), file.fullPath);
                logOutcome(controls, found.line, found.state);
                line = std::move(found.line);
                continue;
            }
            const auto edited = Modifica_Riga(controls, line, file.fullPath);
            logOutcome(controls, edited.line, edited.state);
            // Each line goes back with the end it was read with, so only the text tells a change.
            if (edited.line != line) outcome.changed = true;
            if (const auto written = output_.writeLine(edited.line, end); written.failed()) {
                outcome.failure = Failure{Failure::Phase::Write, written};
                return outcome;
            }
        }
        return outcome;
    }

    // A search without boxes over lines the log holds as they are needs no line whole: a line
    // longer than the input's buffer is searched as it is read, and read again for the log when
    // found, so it costs no memory of its own.
    static bool scansLongLines(const WorkFile& file, const EditorControls& controls) {
        return file.mode == Mode::SearchOnly && !controls.withConfirmation() && controls.showsEveryLineAsIs();
    }

    FileError scanLongLine(const EditorControls& controls) {
        const auto searched = platform::searchInPieces(input_, controls.matcher());
        if (searched.failed()) return searched.error();
        if (!searched->found) return {};
        auto readAgain =
            input_.readAgain(searched->line, [this](std::string_view piece) { log_.writePieceOfRecord(piece); });
        log_.endRecord();
        return readAgain;
    }

    // A failure inside an opened file: in replace mode the file may be incomplete, so it is put
    // back from its backup before the user is told.
    void reportFailure(const WorkFile& file, const Failure& failure, const RewriteRecord& record) {
        auto text = std::string(failure.phase == Failure::Phase::Read ? platform::messages::ReadError
                                                                      : platform::messages::WriteError) +
                    file.fullPath + "\r\r" + errorCode(failure.error);
        if (file.mode == Mode::Replace) {
            if (putBack(file, record).failed()) {
                text += "\r\r" + platform::messages::RestoreFailed + file.backup;
            } else {
                text += "\r\r" + platform::messages::RestoredFromBackup + file.backup;
            }
        }
        warn(text);
    }

    // Copies the backup back over the file in place, while both are still as the record of the
    // file in progress has them: the file holds at least its original's room, since nothing cut
    // it, so this needs no more free space. Only a file that is back as it
    // was gets the log's record saying so: after a failed copy the file may hold some of the
    // records above, and the message box tells where the backup is.
    FileError putBack(const WorkFile& file, const RewriteRecord& record) {
        auto copied =
            platform::copyOverChecked(file.backup, record.backupState, file.entry,
                                      [&record](const auto& state) { return record.leftByTheRewrite(state); });
        if (!copied.failed()) log_.writeRestoredFromBackup(file.backup);
        return copied;
    }

    // Another program wrote to the file during its rewrite: what is there now is its, and the
    // backup is the pass's last copy of the original.
    void leaveAsChanged(const WorkFile& file, const Failure& failure) {
        log_.writeLeftAsChanged(file.backup);
        inProgress_.end();
        warn(platform::messages::WriteError + file.fullPath + "\r\r" + errorCode(failure.error) + "\r\r" +
             platform::messages::ChangedByAnotherProgram + file.backup);
    }

    // Whatever else stops the pass inside a file leaves the file as it was: in replace mode it is
    // put back from its backup.
    void abandon(const WorkFile& file) {
        input_.close();
        output_.discard();
        if (file.mode != Mode::Replace) return;
        const auto record = currentRecord();
        holding_ = false;
        if (putBack(file, record).failed()) {
            warn(platform::messages::RestoreFailed + file.backup);
        }
        inProgress_.end();
    }

    void finish() {
        ahead_.reset();
        input_.close();
        output_.discard();
        holding_ = false;
        settleHeld();
        // Before the pass is told done: what undoes it is on the disk.
        if (const auto durable = kept_.makeDurable(); durable.failed()) {
            warn(platform::messages::WriteError + kept_.indexPath() + "\r\r" + errorCode(durable));
        }
        log_.Chiude_Elenco();
        inProgress_.close();
        toolkit_.setBusyPointer(false);
    }

    // The file's encoding as told (none: it could not be read), its lines' characters for the
    // controls; false when it is no text.
    bool takeEncoding(WorkFile& file, std::optional<platform::TextEncoding> encoding, EditorControls& controls) {
        if (!encoding) return readError(file);
        if (*encoding == platform::TextEncoding::NotText) return passOverNotText(file);
        file.encoding = *encoding;
        controls.useCharacters(platform::charactersOf(file.encoding), platform::isValidUtf8(file.encoding));
        return true;
    }

    // A replacement the file's encoding cannot hold would make the file another text: it is left
    // as it is, with no backup, and its section says why, with no box.
    bool leaveAsCannotHold(const WorkFile& file) {
        input_.close();
        log_.Scrive_Intestazione(file.fullPath);
        log_.writeNote(platform::messages::LogCannotHoldOpening + platform::encodingName(file.encoding) +
                       platform::messages::LogCannotHoldClosing);
        return false;
    }

    // A file holding a NUL byte is not text, in either mode: neither searched nor changed, and
    // named in the log alone, under a header of its own, with no box, since a tree may hold many
    // such files.
    bool passOverNotText(const WorkFile& file) {
        input_.close();
        log_.Scrive_Intestazione(file.fullPath);
        log_.writeNote(platform::messages::LogNotText + file.fullPath);
        return false;
    }

    // The cause goes along where it is another window's work on the file.
    bool readError(const WorkFile& file, const FileError& cause = {}) {
        input_.close();
        output_.discard();
        warn(platform::messages::ReadError + file.fullPath + (cause.failed() ? "\r\r" + errorCode(cause) : ""));
        return false;
    }

    bool inProgramFolder(const std::string& path) const {
        auto folder = comparablePath(toolkit_.programFolder());
        if (!folder.ends_with('\\')) folder += '\\';
        const auto form = comparablePath(path);
        return form.starts_with(folder) && form.find('\\', folder.size()) == std::string::npos;
    }

    void warn(const std::string& text) {
        writeHeld();
        log_.flush();
        toolkit_.beep();
        toolkit_.messageBox(text, platform::Buttons::Ok);
        shownToTheUser();
    }

    void showWork(const std::string& fullPath) {
        if (toolkit_.showWork(fullPath)) shownToTheUser();
    }

    // Whoever saw the window meanwhile (a box answered, the work shown) may have changed the files
    // read ahead: they are searched as they are at their turn.
    void shownToTheUser() {
        if (ahead_) ahead_->lookAgainAtTheirTurns();
    }

    KnownPath known(const std::string& path) const { return {comparablePath(path), files_.identity(path)}; }

    // An entry whose file is gone must not take over, by another letter case, the file of another
    // entry: that file would be processed twice. A file found as written is the entry's own.
    bool reachesAnotherEntry(const std::string& entry, bool foundAsWritten) const {
        return !foundAsWritten && entries_.reachesAnotherEntry(entry);
    }

    // Whether two paths name one file: the same path, which holds also for a file that does not
    // exist yet, or the same existing file however spelled.
    static bool sameFile(const KnownPath& first, const KnownPath& second) {
        return first.form == second.form || (first.identity && first.identity == second.identity);
    }

    // Whether the path, whose file has the identity given when it exists, names the log this pass
    // is writing.
    bool isTheLog(const std::string& path, const std::optional<platform::FileIdentity>& identity) const {
        return logPath_ && ((identity && identity == logPath_->identity) || spellsTheLog(path));
    }

    // The same for the file open as the input at path, told by the open file itself: a host may
    // take far longer to give a whole identity than to tell one file from another.
    bool isTheLogOpen(const std::string& path) const {
        return logPath_ && ((logPath_->identity && input_.isFile(*logPath_->identity)) || spellsTheLog(path));
    }

    // Whether a file read ahead for a search, whose identity's device its reader may have left
    // untold, could be the log: only one of the log's node, which is then read at its turn, where
    // the open file tells its whole identity.
    bool mayBeTheLog(const platform::FileIdentity& identity) const {
        return logPath_ && logPath_->identity && identity.device == 0 && identity.node == logPath_->identity->node;
    }

    // Whether the path spells the open log's path by the system's rules. Casing keeps the number
    // of characters, which is cheaper to count than to compare.
    bool spellsTheLog(const std::string& path) const {
        return platform::characterCount(path) == logCharacters_ && comparablePath(path) == logPath_->form;
    }

    // First, so every look-up of the pass finds the names it keeps: a backup that does not exist
    // yet costs no reading of the whole program folder.
    platform::CaseBlindNames names_;
    platform::Toolkit& toolkit_;
    platform::FileSystem& files_;
    platform::DeferredStop stop_;
    logfile::Elenco_Sostituzioni log_;
    std::optional<KnownPath> logPath_;  // while the log is open
    std::size_t logCharacters_ = 0;
    RangeEntries entries_;
    FileInProgress inProgress_;
    keeping::KeptOriginals kept_;
    platform::TextInput input_;
    platform::TextOutput output_;
    const int firstPosition_;
    const int lastPosition_;
    std::vector<HeldFile> held_;
    std::size_t heldBytes_ = 0;
    std::set<std::string> heldBackups_;          // as comparablePath spells them
    std::vector<std::string> writtenUnsynced_;   // files of groups written, not yet durable
    std::vector<RewriteRecord> writtenRecords_;  // and their records
    bool writingHeld_ = false;
    bool holding_ = false;      // the file in progress is to be held
    RewriteRecord heldRecord_;  // its record while it is
    std::optional<platform::ContentReadAhead> ahead_;
    int aheadFrom_ = 0;  // the list position of the readers' first file
    Settings aheadSettings_;
    bool stoppedByUser_ = false;
};

}  // namespace

std::string Nome_Copia(std::string_view programFolder, std::string_view name) {
    return std::string(programFolder) + "\\" + std::string(withoutLastCharacter(name)) + "_";
}

PassEnd Elabora_Files(platform::Toolkit& toolkit, platform::FileSystem& files, const common::PassRange& range) {
    return Pass(toolkit, files, range).run();
}

}  // namespace edit
