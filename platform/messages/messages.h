/*
 * Holds the fixed wording as inline constants, so the programs that include it share one object
 * for each text, and below them small functions that join pieces into the lines of tessitore-undo.
 * Nothing here prints: a function returns a string and its caller writes it. Blanks, quotes,
 * brackets and line ends are split between neighbouring pieces, so a piece can rarely be edited
 * without looking at the one that follows it. The texts are plain ASCII, with Italian accents
 * written as apostrophes (gia', piu').
 */
#pragma once

// Every text the programs show or write for the user, in one table: the window's message boxes,
// the log's records, the file layer's error descriptions and tessitore-undo's console lines. The
// window's captions are in app/captions.cpp. A text that ends in a blank or holds no path is
// joined with the path or the number that follows it where it is used; these are the fixed parts,
// to the character. Where a line is made of several, a function below puts it together. Header
// only, so the core, the rooms and the hosts may all include it.

#include <cstddef>
#include <string>

namespace platform::messages {

// The run commands and the pass lock.
inline const std::string NoFilesToProcess = "Nessun files da elaborare !!!";
inline const std::string NoSearchText = "Indicare il testo da cercare !!!";
inline const std::string PassInAnotherWindow = "Elaborazione gia' in corso in un'altra finestra !!!";
// The trailing blank leaves room for the name of what could not be locked; without it the two
// words would run together.
inline const std::string PassNotStartedCannotLock = "Elaborazione non avviata: impossibile bloccare ";
inline const std::string WorkEnded = "Elaborazione terminata !";
inline const std::string WorkEndedInEnglish = "End Work !";
inline const std::string WorkStopped = "Elaborazione interrotta dall'utente !";
inline const std::string WorkStoppedInEnglish = "Work stopped by the user !";

// The list commands and the load.
inline const std::string SelectAFileAmong = "SELEZIONARE UN FILE IN ELENCO tra i possibili ";
inline const std::string SelectAFileAmongEnd = " files !!!";
// The name goes between this and ConfirmRemovalEnd, whose wording tells the user that the entry
// leaves the list alone and not the disk.
inline const std::string ConfirmRemovalOf = "Confermi la cancellazione di ";
inline const std::string ConfirmRemovalEnd = " dal solo elenco (S/N) ";
inline const std::string OnlyTheExtension = "Indicare solo l'estensione dei files da cercare !!!";

// The open-file dialog's titles.
inline const std::string FolderSearchTitle = "Ricerca cartelle/directory contenenti Foto/Film/Suoni";
inline const std::string LogFolderTitle = "Indicare cartella/directory dove salvare Elenco_Files_Variati.txt";
// The doubled backslash is the source escape for a single one in the text, and the two literals
// are joined by the compiler with nothing between them, so the blank after the colon must stay.
inline const std::string NameWithBackslash =
    "Il nome scelto contiene il carattere \\, che separa le cartelle, e indicherebbe un altro file: "
    "nessun file scelto.";

// What the flag pictures show, as assistive technology announces them.
inline const std::string ItalianFlagDescription = "Italiano";
inline const std::string BritishFlagDescription = "English";

// The confirmation boxes of a pass; the title names the file.
inline const std::string FoundPrompt = "Trovata stringa ";
// Opens with a line break, so the question stands on its own line below the found string, whatever
// that string's length.
inline const std::string FoundQuestion = "\r\nAnnullo messaggi (S/N) ?";
inline const std::string ProposalPrompt = "Confermi la nuova stringa ";
inline const std::string ConfirmationTitle = "File: ";
// What a box leaves out of a long prompt.
inline const std::string OmittedAtEndOpening = " [altri ";
inline const std::string OmittedBetweenOpening = " [";
inline const std::string OmittedClosing = " caratteri non mostrati]";

// A pass's failures.
inline const std::string ReadError = "Errore in lettura file ";
inline const std::string WriteError = "Errore in scrittura file ";
// Ends where the path of the copy begins: after a failed restore that path is what the user needs
// to recover the file by hand.
inline const std::string RestoreFailed = "Ripristino non riuscito: la copia e' in ";
inline const std::string RestoredFromBackup = "File ripristinato dalla copia ";
// Tells of a file left alone on purpose, unlike RestoreFailed, where putting the copy back was
// tried and did not succeed.
inline const std::string ChangedByAnotherProgram =
    "File cambiato da un altro programma durante la riscrittura, lasciato com'e': la copia e' in ";
inline const std::string LogOpenFailedMaybeCdRom = "Errore in registrazione Elenco (forse e' un CD-ROM) ";
inline const std::string LogTryDiskC = "Tento di registrare sul disco C: ";
inline const std::string LogOpenFailed = "Errore in registrazione Elenco ";
inline const std::string UnexpectedError = "Errore imprevisto";

// The start, after a pass that was killed in its middle.
inline const std::string StoppedOnFile = "Elaborazione interrotta sul file ";
inline const std::string FileNotRestored = "File non ripristinato: ";
inline const std::string BackupIsIn = "La copia e' in ";
inline const std::string AlreadyRewrittenWhole = "Il file era gia' stato riscritto per intero e resta com'e'";
inline const std::string OriginalIsInBackup = "L'originale e' nella copia ";
// From here to BackupChangedSince come lowercase reasons that fit inside a longer line: three for
// the file (gone, replaced, changed), then the same three for its copy. A new reason should keep
// the small initial and no full stop.
inline const std::string FileGone = "il file non c'e' piu'";
inline const std::string AnotherFileInItsPlace = "al suo posto c'e' un altro file";
inline const std::string FileChangedSince = "il file e' stato cambiato dopo l'interruzione";
inline const std::string BackupGone = "la copia non c'e' piu'";
inline const std::string AnotherFileInBackupsPlace = "al posto della copia c'e' un altro file";
inline const std::string BackupChangedSince = "la copia e' stata cambiata dopo l'interruzione";
inline const std::string RecordUnreadable = "Registrazione del file in lavorazione non leggibile: ";
inline const std::string SetAsideIn = "Messa da parte in ";

// The log's records.
inline const std::string LogHeaderOpening = "===== Elaborato file  ";
inline const std::string LogHeaderAfterPath = "======= ";
inline const std::string LogRefused = "ANNULLATA SOSTITUZIONE - Stringa: ";
inline const std::string LogRestoredFromBackup = "FILE RIPRISTINATO DALLA COPIA - Copia: ";
inline const std::string LogLeftAsChanged = "FILE CAMBIATO DA UN ALTRO PROGRAMMA, LASCIATO COM'E' - Copia: ";
// The name of what lacks the characters goes between this and LogCannotHoldClosing, which brings
// its own leading blank.
inline const std::string LogCannotHoldOpening = "FILE NON MODIFICATO: IL TESTO SOSTITUTIVO HA CARATTERI CHE ";
inline const std::string LogCannotHoldClosing = " NON HA";
inline const std::string LogNotText = "FILE NON DI TESTO, NON ELABORATO: ";
inline const std::string LogStopped = "ELABORAZIONE INTERROTTA DALL'UTENTE (Esc)";
inline const std::string LogStoppedInEnglish = "WORK STOPPED BY THE USER (Esc)";
// A recovered file's record reads on from this opening to one of the two outcomes below, then
// LogRecoveredBackup introduces the copy, as in "RIPRESO ALL'AVVIO: RIPRISTINATO DALLA COPIA -
// Copia: ".
inline const std::string LogRecoveredAtStart = "RIPRESO ALL'AVVIO: ";
inline const std::string LogRecoveredKept = "GIA' RISCRITTO PER INTERO, TENUTO";
inline const std::string LogRecoveredFromBackup = "RIPRISTINATO DALLA COPIA";
inline const std::string LogRecoveredBackup = " - Copia: ";

// The file layer's error descriptions, by error number, and those of its own refusals.
inline const std::string FileNotFound = "File not found";
inline const std::string DeviceIoError = "Device I/O error";
inline const std::string DiskFull = "Disk full";
inline const std::string InputPastEnd = "Input past end of file";
inline const std::string TooManyFiles = "Too many files";
inline const std::string PermissionDenied = "Permission denied";
inline const std::string PathFileAccessError = "Path/File access error";
inline const std::string PathNotFound = "Path not found";
inline const std::string FileAlreadyExists = "File already exists";
inline const std::string OutOfMemory = "Out of memory";
inline const std::string OtherFileError = "File error";
inline const std::string FileStateUnknown = "File state unknown";
// A UTF-16 unit takes two bytes, so a file with an odd number of bytes, such as 7, leaves one byte
// at its end that cannot be read as text.
inline const std::string HalfAUtf16Unit = "Half a UTF-16 unit at the end of the file";
// Given when a file looked at by its name is no longer the same one, or can no longer be prepared,
// once it has been opened for reuse.
inline const std::string ChangedMeanwhile = "Changed meanwhile";
// Goes before another description, to say that the failure concerns the copy and not the file
// itself.
inline const std::string KeptCopyPrefix = "the kept copy: ";
inline const std::string KeptCopyOtherSize = "the kept copy is not of the original's size";
inline const std::string KeptFileUnreadable = "Path/File access error (the kept file cannot be read)";
inline const std::string ReadFailed = "Read error";
inline const std::string NotAFile = "Not a file";
inline const std::string FileNotOpen = "File not open";
inline const std::string FileChangedByAnotherProgram = "File changed by another program";
inline const std::string FileChangedWhileRead = "File changed while it was read";
inline const std::string FileInUseByAnotherWindow = "File in use by another window";
inline const std::string IsAFolder = "Is a directory";
inline const std::string SameFile = "Same file";
// The link refusals differ by place: this one for a link at the name itself, AHardLink for a file
// that has a second name, ALinkInThePath for a link met at a step while walking down a path.
inline const std::string ASymbolicLink = "A symbolic link";
inline const std::string AHardLink = "A hard link";
inline const std::string ALinkInThePath = "A link in the path";
// For a path with an empty, "." or ".." step, or a relative one with no folder to start from.
inline const std::string NotAPlainPath = "Not a plain path";
inline const std::string NotARegularFile = "Not a regular file";
inline const std::string FileExists = "File exists";
inline const std::string AListedFile = "File already exists (a file of the list)";
inline const std::string TooManyFilesForTheRecord = "Too many files for the record";
// The fallback's opening: the system's number follows, as in "Error 5".
inline const std::string SystemErrorNumber = "Error ";

// tessitore-undo.
inline const std::string UndoUsage =
    "Usage: tessitore-undo [--folder DIR]                 list the kept passes, newest first\n"
    "       tessitore-undo [--folder DIR] [--dry-run] [--force] (--last | PASS)\n"
    "                                                     put back the originals of a pass\n"
    "\n"
    "  --last        the newest pass not undone yet\n"
    "  PASS          a pass by its folder's name, as the list shows it\n"
    "  --dry-run     say what would be done, file by file, and change nothing\n"
    "  --force       put back files changed since the pass too, and undo out of order\n"
    "  --folder DIR  the program folder to read (default: the one the window uses)\n"
    "  --help        show this help\n"
    "  --version     show the program's version\n";
// undoRefused and undoCouldNotMark put this in front of their text. Others, such as
// UndoOnePassOnly or UndoNoPassLeft, have the same words inside already and would show them twice
// if it were added.
inline const std::string UndoProgramPrefix = "tessitore-undo: ";
inline const std::string UndoOnePassOnly = "tessitore-undo: name one pass only\n";
inline const std::string UndoFolderNeedsAFolder = "tessitore-undo: --folder needs a folder\n";
inline const std::string UndoUnknownOption = "tessitore-undo: unknown option ";
inline const std::string UndoUnknownOptionEnd = " (--help lists them)\n";
// Carries its own line end, so it can be written as it is, unlike the reasons further down that
// are handed to undoRefused.
inline const std::string UndoEmptyPassName =
    "tessitore-undo: an empty pass name names no pass (--last undoes the newest)\n";
inline const std::string UndoNoKeptPasses = "No kept passes in ";
inline const std::string UndoKeptPassesIn = "Kept passes in ";
inline const std::string UndoKeptPassesNewestFirst = ", newest first:\n";
// The two leading blanks set this apart as one more field of a listed pass, as UndoUndone and the
// fields built by undoPassFiles and undoPassSearch do.
inline const std::string UndoIndexDamaged = "  index.txt damaged";
inline const std::string UndoUndone = "  (undone)";
inline const std::string UndoOneFile = " file";
inline const std::string UndoFiles = " files";
// Opens a quotation that undoPassSearch closes; the same holds for UndoReplacementText and
// undoPassReplacement.
inline const std::string UndoSearchText = "  search \"";
inline const std::string UndoReplacementText = "  replacement \"";
// From here to UndoFailed the file outcomes come as a dry-run wording and the wording for the real
// run. A path follows either one, hence the trailing blank; keep the two of a pair in step.
inline const std::string UndoWouldRestore = "would restore ";
inline const std::string UndoRestored = "restored ";
inline const std::string UndoWouldRecreate = "would recreate ";
inline const std::string UndoRecreated = "recreated ";
inline const std::string UndoWouldRestoreChanged = "would restore (changed since the pass) ";
inline const std::string UndoWouldSkipChanged = "would skip (changed since the pass) ";
inline const std::string UndoSkippedChanged = "skipped, changed since the pass: ";
inline const std::string UndoWouldSkipLinked = "would skip (a link in its path) ";
inline const std::string UndoSkippedLinked = "skipped, a link in its path: ";
inline const std::string UndoWouldSkipNoFolder = "would skip (its folder is gone) ";
inline const std::string UndoMissingNoFolder = "missing, its folder is gone: ";
inline const std::string UndoWouldFail = "would fail: ";
inline const std::string UndoFailed = "failed: ";
inline const std::string UndoWouldBe = "would be ";
inline const std::string UndoSummaryRestored = " restored";
// Closes the bracket that undoSummary opens before the number, so neither can be changed alone.
inline const std::string UndoSummaryRecreated = " of them recreated)";
// This and the next two end in a comma and a blank because another count comes after them;
// UndoSummaryFailed ends the line, so the failed count has to stay last.
inline const std::string UndoSummaryChanged = " skipped as changed, ";
inline const std::string UndoSummaryLinked = " skipped for a link, ";
inline const std::string UndoSummaryMissing = " missing, ";
inline const std::string UndoSummaryFailed = " failed\n";
inline const std::string UndoChecking = "checking ";
inline const std::string UndoPuttingBack = "putting back ";
inline const std::string UndoProgressOf = " of ";
inline const std::string UndoNothingChangedDryRun = "Nothing was changed (--dry-run).\n";
// The bracket opened here is closed by undoCouldNotMark after the error's description.
inline const std::string UndoCouldNotMark = " could not be marked undone (";
inline const std::string UndoNoPassLeft = "tessitore-undo: no pass left to undo in ";
inline const std::string UndoNoPassNamed = "tessitore-undo: no kept pass named ";
inline const std::string UndoPassAtWork = "tessitore-undo: a pass is at work in ";
inline const std::string UndoPassAtWorkEnd = "; nothing was changed. Try again once it is over.\n";
inline const std::string UndoNoSuchFolder = "tessitore-undo: no such folder ";
// Without a line end, unlike UndoPassAtWorkEnd, so more can follow it or undoRefused can finish
// the line.
inline const std::string UndoNothingChanged = "; nothing was changed.";
// This and the texts below that start with a colon or a blank are the tails of a reason whose head
// is the pass's name; undoRefused then adds the program's name and the line end.
inline const std::string UndoIndexUnreadable = ": index.txt cannot be read";
inline const std::string UndoIndexDamagedAt = ": index.txt is damaged at line ";
inline const std::string UndoUndoneAlready = " was undone already; --force undoes it again.";
inline const std::string UndoOlderIndex =
    ": its index.txt, of an older version, records nothing of what the pass wrote, so a later edit "
    "cannot be told; --force puts its files back all the same.";
// The later pass stands before this text and the one asked for after it: "B changed files of A
// after it and is not undone: undo it first, or use --force."
inline const std::string UndoLaterPassChanged = " changed files of ";
inline const std::string UndoLaterPassChangedEnd = " after it and is not undone: undo it first, or use --force.";
// Begins the reasons about a copy: the file's path follows, then one of the tails below. With a
// wrong size it reads "P: the kept copy of F holds 90 bytes, not the 100 of the original".
inline const std::string UndoKeptCopyOf = ": the kept copy of ";
// Like the two after it, leaves a bracket open for a detail, which the code that joins the reason
// has to close.
inline const std::string UndoKeptCopyElsewhere = " is not in the pass's own folder of copies (";
inline const std::string UndoKeptCopyMissing = " is missing (";
inline const std::string UndoKeptCopyCannotBeTaken = " cannot be taken (";
inline const std::string UndoKeptCopyHolds = " holds ";
inline const std::string UndoKeptCopyNotTheOriginals = " bytes, not the ";
inline const std::string UndoKeptCopyOfTheOriginal = " of the original";

// tessitore-undo's lines, put together from the texts above. Paths come in the form to show.
inline std::string undoUnknownOption(const std::string& option) {
    // For --x this gives "tessitore-undo: unknown option --x (--help lists them)" and a line end.
    return UndoUnknownOption + option + UndoUnknownOptionEnd;
}
inline std::string undoNoKeptPasses(const std::string& folder) { return UndoNoKeptPasses + folder + "\n"; }
inline std::string undoKeptPassesHeading(const std::string& folder) {
    return UndoKeptPassesIn + folder + UndoKeptPassesNewestFirst;
}
// A listed pass's fields after its name and time, each with the blanks before it.
inline std::string undoPassFiles(std::size_t files) {
    // Singular for exactly one file: 1 gives "  1 file", while 0 and 2 give "  0 files" and "  2
    // files".
    return "  " + std::to_string(files) + (files == 1 ? UndoOneFile : UndoFiles);
}
// The text must come escaped already: nothing is escaped here, so a quote or a line break left in
// it would break the quotation or the list's line.
inline std::string undoPassSearch(const std::string& escaped) { return UndoSearchText + escaped + "\""; }
inline std::string undoPassReplacement(const std::string& escaped) { return UndoReplacementText + escaped + "\""; }

// A pass's summary, from its counts of files: restored (the recreated ones included), recreated,
// changed, linked, missing and failed, as tessitore-undo keeps them.
template <class Counts>
std::string undoSummary(const std::string& pass, const Counts& counts, bool dryRun) {
    // With 3 restored, 1 recreated, 2 changed, none linked or missing and 1 failed, a real run of
    // P gives "P: 3 restored (1 of them recreated), 2 skipped as changed, 0 missing, 1 failed". A
    // dry run puts "would be " before the 3. Recreated files are counted within restored, so the
    // two must not be added up.
    std::string line =
        pass + ": " + (dryRun ? UndoWouldBe : "") + std::to_string(counts.restored) + UndoSummaryRestored;
    // Recreated and linked files are named only when there are some; the other counts show even at
    // zero, which keeps the usual line short and its main figures in place.
    if (counts.recreated > 0) line += " (" + std::to_string(counts.recreated) + UndoSummaryRecreated;
    line += ", " + std::to_string(counts.changed) + UndoSummaryChanged;
    if (counts.linked > 0) line += std::to_string(counts.linked) + UndoSummaryLinked;
    line += std::to_string(counts.missing) + UndoSummaryMissing + std::to_string(counts.failed) + UndoSummaryFailed;
    // A second line, possible because the count of failures has just ended the first.
    if (dryRun) line += UndoNothingChangedDryRun;
    return line;
}
// The progress line, without the return that starts it over.
inline std::string undoProgress(int done, int total, bool dryRun) {
    // Gives "checking 3 of 12" or "putting back 3 of 12". As done grows towards the same total the
    // text never gets shorter, so a line written over the last one leaves none of its characters
    // behind.
    return (dryRun ? UndoChecking : UndoPuttingBack) + std::to_string(done) + UndoProgressOf + std::to_string(total);
}
inline std::string undoCouldNotMark(const std::string& pass, const std::string& error) {
    return UndoProgramPrefix + pass + UndoCouldNotMark + error + ")\n";
}
inline std::string undoNoPassLeft(const std::string& folder) { return UndoNoPassLeft + folder + "\n"; }
inline std::string undoNoPassNamed(const std::string& pass, const std::string& folder) {
    return UndoNoPassNamed + pass + " in " + folder + "\n";
}
inline std::string undoPassAtWork(const std::string& folder) { return UndoPassAtWork + folder + UndoPassAtWorkEnd; }
// The reason must not end its own line, as the line end is added here.
inline std::string undoRefused(const std::string& reason) { return UndoProgramPrefix + reason + "\n"; }
inline std::string undoNoSuchFolder(const std::string& folder) { return UndoNoSuchFolder + folder + "\n"; }

}  // namespace platform::messages
