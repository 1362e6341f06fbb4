#include "edit/elabora_files.h"

#include <new>
#include <optional>

#include "common/controls.h"
#include "edit/editor_controls.h"
#include "edit/file_in_progress.h"
#include "edit/kept_originals.h"
#include "edit/modifica_riga.h"
#include "edit/range_entries.h"
#include "log/elenco_sostituzioni.h"
#include "pickers/dividi_percorso.h"
#include "platform/file_keeping.h"
#include "platform/stop_requests.h"
#include "platform/text.h"

namespace edit {

namespace {

using platform::FileError;

enum class Mode { SearchOnly, Replace };

// One listed file while the pass works on it.
struct WorkFile {
    std::string entry;     // as listed: it names the file exactly, letter case included
    std::string fullPath;  // the entry in the chosen case: shown in messages and in the log
    std::string backup;    // Nome_Copia of the file; replace mode only
    Mode mode = Mode::SearchOnly;
};

// A path as the pass compares it with others: its spelling and, for an existing file, its identity.
struct KnownPath {
    std::string form;
    std::optional<platform::FileIdentity> identity;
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
    bool stopped = false;  // a request to end the program came in the middle of the file
    bool changed = false;  // a line was written back other than it was read
};

const FileError OutOfMemory{platform::ErrOutOfMemory, "Out of memory"};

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
          kept_(files, toolkit.programFolder()) {}

    void run(const common::PassRange& range) {
        toolkit_.setBusyPointer(true);
        // What a pass throws is shown at the toolkit's edge; the window goes on without files
        // held open or the busy pointer left on.
        platform::undoOnFailure(
            [&] {
                openLog();
                for (int n = range.Da_File; n <= range.A_File && !stop_.requested(); ++n) processEntry(n - 1);
            },
            [this] { finish(); });
        finish();
        // A request to end the program waited until the file in progress was safe.
        stop_.endIfRequested();
        toolkit_.beep();
    }

private:
    // The log must not replace a file the pass is about to work on.
    void openLog() {
        const auto path = platform::trim(toolkit_.text(controls::txtNOME_FILE_LOG));
        if (entries_.holds(path)) {
            log_.refuseOpening(path, {platform::ErrFileAlreadyExists, "File already exists (a file of the list)"});
            return;
        }
        log_.Apre_Elenco(path);
        if (log_.isOpen()) logPath_ = known(log_.openedPath());
    }

    void processEntry(int position) {
        if (position < 0 || position >= toolkit_.listCount(controls::List1)) return;
        auto entry = toolkit_.listText(controls::List1, position);
        auto converted = toolkit_.value(controls::Option1) == 1 ? platform::toUpper(entry) : platform::toLower(entry);
        if (platform::trim(converted).empty()) return;

        const auto parts = pickers::Dividi_Percorso(converted);
        WorkFile file;
        file.entry = std::move(entry);
        file.fullPath = parts.folder + parts.name;
        file.mode = platform::trim(toolkit_.text(controls::Text2)).empty() ? Mode::SearchOnly : Mode::Replace;
        if (file.mode == Mode::Replace) file.backup = Nome_Copia(toolkit_.programFolder(), parts.name);
        toolkit_.showWork(file.fullPath);

        if (!open(file)) return;
        log_.Scrive_Intestazione(file.fullPath);
        log_.flush();
        auto outcome = platform::undoOnFailure([&] { return processLinesWithin(file); }, [&] { abandon(file); });
        input_.close();
        if (file.mode == Mode::Replace) {
            const auto closing = output_.close();
            if (!outcome.failure && !outcome.stopped && closing.failed()) {
                outcome.failure = Failure{Failure::Phase::Write, closing};
            }
            finishRewrite(file, outcome);
        } else if (outcome.failure) {
            reportFailure(file, *outcome.failure);
        }
        log_.flush();
    }

    // The rewritten file ends as its result with its original kept, or put back from its backup.
    void finishRewrite(const WorkFile& file, LinesOutcome& outcome) {
        if (outcome.stopped) {
            // No one is left to be told; a file that cannot be put back keeps its record, so the
            // next start puts it back and says so.
            if (!putBack(file).failed()) inProgress_.end();
            return;
        }
        if (!outcome.failure && outcome.changed) {
            if (const auto kept = kept_.keep(file.entry, file.backup); kept.failed()) {
                outcome.failure = Failure{Failure::Phase::Write, kept};
            }
        }
        if (outcome.failure) reportFailure(file, *outcome.failure);
        inProgress_.end();
    }

    // Opens the input and, in replace mode, the output; reports and returns false when a step
    // fails, with nothing left open and the listed file untouched.
    bool open(const WorkFile& file) {
        if (file.mode == Mode::SearchOnly) return openToSearch(file);
        const auto listed = known(file.entry);
        if (isTheLog(listed) || reachesAnotherEntry(file)) return readError(file);
        // Copying a file onto itself and then rewriting it would destroy it, a backup that is the
        // log would mix the log into the file being rewritten, and a backup never replaces a file
        // of the list.
        const auto backup = known(file.backup);
        if (sameFile(listed, backup) || isTheLog(backup) || entries_.holds(file.backup)) return readError(file);
        // The line-by-line rewrite would corrupt a file that is not text.
        if (files_.holdsNulByte(file.entry)) {
            warn("File non di testo, non modificato " + file.fullPath);
            return false;
        }
        // A new file, so that an original kept from an earlier pass under this name stays as it was.
        if (platform::copyToNewFile(file.entry, file.backup).failed()) return readError(file);
        if (input_.open(file.backup).failed()) return readError(file);
        if (inProgress_.begin(file.entry, file.backup).failed()) return readError(file);
        if (output_.overwrite(file.entry).failed()) {
            inProgress_.end();
            return readError(file);
        }
        return true;
    }

    // An entry whose file is gone must not take over, by another letter case, the file of
    // another entry: that file would be processed twice.
    bool reachesAnotherEntry(const WorkFile& file) const { return entries_.reachesAnotherEntry(file.entry); }

    // The file to search is told from the log once it is open, by the open file itself: looking
    // its identity up by its path first would cost a second look at every file.
    bool openToSearch(const WorkFile& file) {
        const bool namesTheLog = logPath_ && comparablePath(file.entry) == logPath_->form;
        if (namesTheLog || reachesAnotherEntry(file) || input_.open(file.entry).failed()) return readError(file);
        if (logPath_ && logPath_->identity && input_.isFile(*logPath_->identity)) return readError(file);
        return true;
    }

    // A line too long for the memory left fails the file alone; the pass goes on.
    LinesOutcome processLinesWithin(const WorkFile& file) {
        try {
            return processLines(file);
        } catch (const std::bad_alloc&) {
            const auto phase = file.mode == Mode::Replace ? Failure::Phase::Write : Failure::Phase::Read;
            return {Failure{phase, OutOfMemory}};
        }
    }

    LinesOutcome processLines(const WorkFile& file) {
        LinesOutcome outcome;
        EditorControls controls(toolkit_);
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
            if (const auto skipped = input_.skipLinesWithout(controls.search(), passOver); skipped.failed()) {
                outcome.failure = Failure{Failure::Phase::Read, skipped};
                return outcome;
            }
            if (writeFailure.failed()) {
                outcome.failure = Failure{Failure::Phase::Write, writeFailure};
                return outcome;
            }
            if (input_.atEnd()) break;
            if (const auto read = input_.readLine(line, end); read.failed()) {
                outcome.failure = Failure{Failure::Phase::Read, read};
                return outcome;
            }
            const auto edited = Modifica_Riga(controls, line, file.fullPath);
            log_.Scrive_Esito(edited.line, edited.state);
            if (file.mode == Mode::SearchOnly) continue;
            // Each line goes back with the end it was read with, so only the text tells a change.
            if (edited.line != line) outcome.changed = true;
            if (const auto written = output_.writeLine(edited.line, end); written.failed()) {
                outcome.failure = Failure{Failure::Phase::Write, written};
                return outcome;
            }
        }
        return outcome;
    }

    // A failure inside an opened file: in replace mode the file may be incomplete, so it is put
    // back from its backup before the user is told.
    void reportFailure(const WorkFile& file, const Failure& failure) {
        auto text = std::string(failure.phase == Failure::Phase::Read ? "Errore in lettura file "
                                                                      : "Errore in scrittura file ") +
                    file.fullPath + "\r\r" + errorCode(failure.error);
        if (file.mode == Mode::Replace) {
            if (putBack(file).failed()) {
                text += "\r\rRipristino non riuscito: la copia e' in " + file.backup;
            } else {
                text += "\r\rFile ripristinato dalla copia " + file.backup;
            }
        }
        warn(text);
    }

    // Copies the backup back over the file in place: the file holds at least its original's
    // room, since nothing cut it, so this needs no more free space. Only a file that is back as it
    // was gets the log's record saying so: after a failed copy the file may hold some of the
    // records above, and the message box tells where the backup is.
    FileError putBack(const WorkFile& file) {
        auto copied = files_.copyFile(file.backup, file.entry);
        if (!copied.failed()) log_.writeRestoredFromBackup(file.backup);
        return copied;
    }

    // Whatever else stops the pass inside a file leaves the file as it was: in replace mode it is
    // put back from its backup.
    void abandon(const WorkFile& file) {
        input_.close();
        output_.close();
        if (file.mode != Mode::Replace) return;
        if (putBack(file).failed()) {
            warn("Ripristino non riuscito: la copia e' in " + file.backup);
        }
        inProgress_.end();
    }

    void finish() {
        input_.close();
        output_.close();
        log_.Chiude_Elenco();
        inProgress_.close();
        toolkit_.setBusyPointer(false);
    }

    bool readError(const WorkFile& file) {
        input_.close();
        output_.close();
        warn("Errore in lettura file " + file.fullPath);
        return false;
    }

    void warn(const std::string& text) {
        toolkit_.beep();
        toolkit_.messageBox(text, platform::Buttons::Ok);
    }

    KnownPath known(const std::string& path) const { return {comparablePath(path), files_.identity(path)}; }

    // Whether two paths name one file: the same path, which holds also for a file that does not
    // exist yet, or the same existing file however spelled.
    static bool sameFile(const KnownPath& first, const KnownPath& second) {
        return first.form == second.form || (first.identity && first.identity == second.identity);
    }

    // Whether the path names the log this pass is writing.
    bool isTheLog(const KnownPath& path) const { return logPath_ && sameFile(path, *logPath_); }

    platform::Toolkit& toolkit_;
    platform::FileSystem& files_;
    platform::DeferredStop stop_;
    logfile::Elenco_Sostituzioni log_;
    std::optional<KnownPath> logPath_;  // while the log is open
    RangeEntries entries_;
    FileInProgress inProgress_;
    KeptOriginals kept_;
    platform::TextInput input_;
    platform::TextOutput output_;
};

}  // namespace

std::string Nome_Copia(std::string_view programFolder, std::string_view name) {
    return std::string(programFolder) + "\\" + std::string(withoutLastCharacter(name)) + "_";
}

void Elabora_Files(platform::Toolkit& toolkit, platform::FileSystem& files, const common::PassRange& range) {
    Pass(toolkit, files, range).run(range);
}

}  // namespace edit
