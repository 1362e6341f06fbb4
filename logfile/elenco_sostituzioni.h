#pragma once

// The replacement log of a pass: one section per file opened (a blank line and a header), one
// record per line found, changed or refused. Every line ends with CR LF.

#include <string>

#include "common/stato_riga.h"
#include "platform/files/file_keeping.h"
#include "platform/files/files.h"
#include "platform/toolkit/toolkit.h"

// Not "log": a namespace of that name would clash with ::log of <cmath>.
namespace logfile {

class Elenco_Sostituzioni {
public:
    Elenco_Sostituzioni(platform::Toolkit& toolkit, platform::FileSystem& files) : toolkit_(toolkit), files_(files) {}

    // Closes the log if open, then creates or empties the file at logPath with the blanks at both
    // ends removed. A failure is reported to the user here, once, with a beep and a message box;
    // the pass then goes on without a log and the later writes are dropped. No other path is tried.
    // A log that is a file of the program's own (reach OwnFile) is never opened through a link:
    // a link there is refused so.
    void Apre_Elenco(const std::string& logPath, platform::Reach reach = platform::Reach::ThroughLinks);
    // Leaves the log closed and reports, as a failed opening is reported, that it is not opened at
    // logPath for the reason given; the pass then goes on without a log.
    void refuseOpening(const std::string& logPath, const platform::FileError& reason);
    // The blank line and the header of a file's section: its path, the date and the time.
    void Scrive_Intestazione(const std::string& fullPath);
    // The record of one line: the line for Trovata and Sostituita, the line after the refusal's
    // opening for Annullata, nothing for Nessuna.
    void Scrive_Esito(const std::string& newLine, common::Stato_Riga state);
    // The record of a line found that is too long to be held, written as the line is read again:
    // its pieces in turn, then the record's end. The same bytes as Scrive_Esito's of the line.
    void writePieceOfRecord(std::string_view piece);
    void endRecord();
    // The last record of a file's section when the file was put back from its backup after a
    // failure: "FILE RIPRISTINATO DALLA COPIA - Copia: " and the backup's path. It tells that the
    // records above it are not in the file.
    void writeRestoredFromBackup(const std::string& backupPath);
    // The last record of a file's section when another program changed the file during its
    // rewrite and it was left as it was found: "FILE CAMBIATO DA UN ALTRO PROGRAMMA, LASCIATO COM'E'
    // - Copia: " and the backup's path.
    void writeLeftAsChanged(const std::string& backupPath);
    // A record of the pass's own that belongs to no line: a file passed over, the pass stopped.
    void writeNote(const std::string& text);
    void Chiude_Elenco();
    // Hands what was written to the system, so that a program killed later leaves a log that
    // names every file done and the one in progress.
    void flush();

    // Whether the log is open; a failed write leaves it open, a failed opening does not.
    bool isOpen() const { return output_.isOpen(); }
    // The path the log was opened at (trimmed, as the file layer was given it), so that a pass
    // can leave the log itself alone; empty while the log is not open.
    const std::string& openedPath() const { return openedPath_; }

private:
    void reportOpenFailure(const std::string& logPath, const platform::FileError& error);
    // A failed write is dropped without a message, as the pass must go on.
    void write(const std::string& line);

    platform::Toolkit& toolkit_;
    platform::FileSystem& files_;
    platform::TextOutput output_;
    std::string openedPath_;
};

}  // namespace logfile
