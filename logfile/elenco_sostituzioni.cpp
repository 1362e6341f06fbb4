/*
 * Writes a pass's replacement log through one output that is either open or closed, and each write
 * checks that state first. Opening closes the previous log, then creates the new one; only a
 * failure there reaches the user, and the writes that follow it fall through without effect.
 * Headers, records and notes go through write, which ends the line, while a long record goes out
 * in pieces that endRecord completes. openedPath_ is set only after a successful opening and
 * cleared on closing.
 */
#include "logfile/elenco_sostituzioni.h"

#include "platform/messages/messages.h"
#include "platform/text/text.h"

namespace logfile {

namespace {

// These two codes choose the longer of the two prompts in reportOpenFailure; any other code gets
// the plain one.
bool isPathError(int code) { return code == platform::ErrPathFileAccess || code == platform::ErrPathNotFound; }

}  // namespace

void Elenco_Sostituzioni::Apre_Elenco(const std::string& logPath, platform::Reach reach) {
    // This also clears openedPath_, so a failed opening leaves it empty and not naming the
    // previous log.
    Chiude_Elenco();
    const auto path = platform::trim(logPath);
    const auto error = reach == platform::Reach::OwnFile ? output_.createOwn(path) : output_.create(path);
    if (error.failed()) {
        reportOpenFailure(path, error);
        return;
    }
    openedPath_ = path;
}

void Elenco_Sostituzioni::refuseOpening(const std::string& logPath, const platform::FileError& reason) {
    Chiude_Elenco();
    reportOpenFailure(platform::trim(logPath), reason);
}

// Only the log's opening is reported: a log that cannot be written never stops the pass.
constexpr std::string_view LogNeverStopsPass = "the pass goes on without its log";

void Elenco_Sostituzioni::flush() {
    if (isOpen()) platform::ignoreFailure(output_.flush(), LogNeverStopsPass);
}

void Elenco_Sostituzioni::reportOpenFailure(const std::string& logPath, const platform::FileError& error) {
    const auto cause = " ERR=" + platform::numberInMessage(error.code) + " - " + error.description;
    const auto prompt = isPathError(error.code) ? platform::messages::LogOpenFailedMaybeCdRom + logPath + "\r\r" +
                                                      platform::messages::LogTryDiskC + "\r\r" + cause
                                                : platform::messages::LogOpenFailed + logPath + "\r\r" + cause;
    toolkit_.beep();
    toolkit_.messageBox(prompt, platform::Buttons::Ok);
}

void Elenco_Sostituzioni::Scrive_Intestazione(const std::string& fullPath) {
    if (!isOpen()) return;
    // The separating line holds one space, so it is not of zero length.
    write(" ");
    write(platform::messages::LogHeaderOpening + fullPath + platform::messages::LogHeaderAfterPath +
          files_.currentDate() + " - " + files_.currentTime());
}

void Elenco_Sostituzioni::Scrive_Esito(const std::string& newLine, common::Stato_Riga state) {
    switch (state) {
    case common::Stato_Riga::Nessuna: return;
    case common::Stato_Riga::Trovata:
    case common::Stato_Riga::Sostituita: write(newLine); return;
    case common::Stato_Riga::Annullata: write(platform::messages::LogRefused + newLine); return;
    }
}

void Elenco_Sostituzioni::writePieceOfRecord(std::string_view piece) {
    if (output_.isOpen()) platform::ignoreFailure(output_.writeLine(piece, platform::LineEnd::None), LogNeverStopsPass);
}

// The empty text adds just the line end that the pieces were written without: "ab", "cd" and this
// call make the one record "abcd".
void Elenco_Sostituzioni::endRecord() { write(""); }

void Elenco_Sostituzioni::writeRestoredFromBackup(const std::string& backupPath) {
    write(platform::messages::LogRestoredFromBackup + backupPath);
}

void Elenco_Sostituzioni::writeLeftAsChanged(const std::string& backupPath) {
    write(platform::messages::LogLeftAsChanged + backupPath);
}

void Elenco_Sostituzioni::writeNote(const std::string& text) { write(text); }

void Elenco_Sostituzioni::Chiude_Elenco() {
    platform::ignoreFailure(output_.close(), LogNeverStopsPass);
    openedPath_.clear();
}

void Elenco_Sostituzioni::write(const std::string& line) {
    if (output_.isOpen()) platform::ignoreFailure(output_.writeLine(line), LogNeverStopsPass);
}

}  // namespace logfile
