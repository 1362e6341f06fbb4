#include "edit/elabora_files.h"

#include <optional>

#include "common/controls.h"
#include "edit/modifica_riga.h"
#include "log/elenco_sostituzioni.h"
#include "pickers/dividi_percorso.h"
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

std::string errorCode(const FileError& error) {
    return " ERR= " + std::to_string(error.code) + " - " + error.description;
}

// Paths compared the way the system compares them: "/" and "\" alike, letter case ignored.
std::string comparableForm(std::string_view path) {
    auto text = platform::toUpper(path);
    for (auto& c : text) {
        if (c == '/') c = '\\';
    }
    return text;
}

std::string_view withoutLastCharacter(std::string_view text) {
    const auto count = platform::characterCount(text);
    return count == 0 ? text : text.substr(0, platform::advanceCharacters(text, 0, count - 1));
}

class Pass {
public:
    Pass(platform::Toolkit& toolkit, platform::FileSystem& files)
        : toolkit_(toolkit), files_(files), log_(toolkit, files) {}

    void run(const common::PassRange& range) {
        toolkit_.setBusyPointer(true);
        // What a pass throws is shown at the toolkit's edge; the window goes on without files
        // held open or the busy pointer left on.
        platform::undoOnFailure(
            [&] {
                log_.Apre_Elenco(platform::trim(toolkit_.text(controls::txtNOME_FILE_LOG)));
                if (log_.isOpen()) logPath_ = known(log_.openedPath());
                for (int n = range.Da_File; n <= range.A_File; ++n) processEntry(n - 1);
            },
            [this] { finish(); });
        finish();
        toolkit_.beep();
    }

private:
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
        auto failure = platform::undoOnFailure([&] { return processLines(file); }, [&] { abandon(file); });
        input_.close();
        if (file.mode == Mode::Replace) {
            const auto closing = output_.close();
            if (!failure && closing.failed()) failure = Failure{Failure::Phase::Write, closing};
        }
        if (failure) reportFailure(file, *failure);
    }

    // Opens the input and, in replace mode, the output; reports and returns false when a step
    // fails, with nothing left open and the listed file untouched.
    bool open(const WorkFile& file) {
        const auto listed = known(file.entry);
        if (isTheLog(listed)) return readError(file);
        if (file.mode == Mode::SearchOnly) {
            if (input_.open(file.entry).failed()) return readError(file);
            return true;
        }
        // Copying a file onto itself and then emptying it would destroy it, and a backup that is
        // the log would mix the log into the file being rewritten.
        const auto backup = known(file.backup);
        if (sameFile(listed, backup) || isTheLog(backup)) return readError(file);
        // The line-by-line rewrite would corrupt a file that is not text.
        if (files_.holdsNulByte(file.entry)) {
            warn("File non di testo, non modificato " + file.fullPath);
            return false;
        }
        if (files_.copyFile(file.entry, file.backup).failed()) return readError(file);
        if (input_.open(file.backup).failed()) return readError(file);
        if (output_.create(file.entry).failed()) return readError(file);
        return true;
    }

    std::optional<Failure> processLines(const WorkFile& file) {
        std::string line;
        platform::LineEnd end = platform::LineEnd::None;
        while (!input_.atEnd()) {
            if (const auto read = input_.readLine(line, end); read.failed()) return Failure{Failure::Phase::Read, read};
            const auto outcome = Modifica_Riga(toolkit_, line, file.fullPath);
            log_.Scrive_Esito(outcome.line, outcome.state);
            if (file.mode == Mode::SearchOnly) continue;
            if (const auto written = output_.writeLine(outcome.line, end); written.failed()) {
                return Failure{Failure::Phase::Write, written};
            }
        }
        return std::nullopt;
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

    // Copies the backup back over the file. Only a file that is back as it was gets the log's
    // record saying so: after a failed copy the file may hold some of the records above, and the
    // message box tells where the backup is.
    FileError putBack(const WorkFile& file) {
        auto copied = files_.copyFile(file.backup, file.entry);
        if (!copied.failed()) log_.writeRestoredFromBackup(file.backup);
        return copied;
    }

    // Whatever stops the pass inside a file (no memory left for a huge line) leaves the file as it
    // was: in replace mode it is put back from its backup.
    void abandon(const WorkFile& file) {
        input_.close();
        output_.close();
        if (file.mode == Mode::Replace && putBack(file).failed()) {
            warn("Ripristino non riuscito: la copia e' in " + file.backup);
        }
    }

    void finish() {
        input_.close();
        output_.close();
        log_.Chiude_Elenco();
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

    KnownPath known(const std::string& path) const { return {comparableForm(path), files_.identity(path)}; }

    // Whether two paths name one file: the same path, which holds also for a file that does not
    // exist yet, or the same existing file however spelled.
    static bool sameFile(const KnownPath& first, const KnownPath& second) {
        return first.form == second.form || (first.identity && first.identity == second.identity);
    }

    // Whether the path names the log this pass is writing.
    bool isTheLog(const KnownPath& path) const { return logPath_ && sameFile(path, *logPath_); }

    platform::Toolkit& toolkit_;
    platform::FileSystem& files_;
    logfile::Elenco_Sostituzioni log_;
    std::optional<KnownPath> logPath_;  // while the log is open
    platform::TextInput input_;
    platform::TextOutput output_;
};

}  // namespace

std::string Nome_Copia(std::string_view programFolder, std::string_view name) {
    return std::string(programFolder) + "\\" + std::string(withoutLastCharacter(name)) + "_";
}

void Elabora_Files(platform::Toolkit& toolkit, platform::FileSystem& files, const common::PassRange& range) {
    Pass(toolkit, files).run(range);
}

}  // namespace edit
