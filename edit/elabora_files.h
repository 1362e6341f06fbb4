#pragma once

// The pass over the listed files: every line of every file goes through the line editor, its
// outcome into the replacement log and, in replace mode, back into the file, which is first
// copied to a backup in the program folder.

#include <string>
#include <string_view>

#include "common/pass_range.h"
#include "edit/pass_end.h"
#include "platform/files/files.h"
#include "platform/toolkit/toolkit.h"

namespace edit {

// Goes over the entries Da_File to A_File of List1 in order, with the busy pointer showing, and
// ends with the pointer restored and a beep. The log is created afresh at txtNOME_FILE_LOG
// (trimmed), unless that path names an entry of the range: then the log's open-failure message
// says so (58) and the pass runs without a log. The log is handed to the system in blocks, and
// before every message box and after every changed file besides, so that no box shows while the
// log lags and a program killed loses no record of a changed file. Each entry is taken in upper
// case when Option1 is selected and in lower case otherwise; that text is the path shown in
// messages and in the log, while the file itself is opened through the entry as listed. Blank
// entries are skipped without a message.
//
// While the pass works on a file, the files after it are read ahead on other threads
// (ContentReadAhead): read whole, searched, checked for a NUL byte. What was read ahead serves a
// file only when Text1, Text2, Option1 and Check1 are as they were when its readers started and
// the file is still, by identity, size and times, the one read; otherwise the file is read at its
// turn. A search-only pass writes none of the files it reads: there a file read ahead less than a
// second before its turn, with nothing shown to the user since (a box, the work shown anew by the
// window), serves as read with no look at it, as no one could tell that from a read at its turn.
// While the pass waits for a reader, it shows its work and answers Escape and a request to
// end as before a file. The readers are stopped and waited for when the pass ends, however it ends.
//
// Replace mode (Text2 trimmed not empty, read for every file): the file is copied to its backup
// Nome_Copia (never written through a link standing there; at most the file's permissions), a
// record of the file in progress is written to the program folder, and the backup is read line by
// line while every line is written back over the file in place with the end it was read with,
// changed or not, so a file in which nothing was replaced comes back byte for byte; the file is
// cut to its new length at the end, so it never shrinks before its new content is written. A
// changed file's original is kept in this pass's folder of originals (KeptOriginals); then the
// record is emptied. Search-only mode reads the file and writes nothing.
//
// A file that cannot be prepared (missing, not a file, not copied, not opened) is reported with
// "Errore in lettura file " + path and left untouched, as is a file that is the log itself or
// its own backup, a file whose backup would replace an entry of the range, and an entry that
// reaches only by another letter case a file another entry names. A file holding a NUL byte and
// no UTF-16 mark is not text: in either mode it is neither searched nor changed (no backup), and
// its only trace is the log's record "FILE NON DI TESTO, NON ELABORATO: " + path, without a box.
//
// Each file is read and written back in its own encoding (platform/files/text_encoding.h), told
// from its bytes before anything is done to it: Text1 and Text2 are taken in its characters, its
// lines are edited in them, and the log and the boxes show them in the system's code page. A
// file whose encoding cannot hold Text2 is left as it is (no backup) in replace mode: its section
// holds the header and "FILE NON MODIFICATO: IL TESTO SOSTITUTIVO HA CARATTERI CHE " + the
// encoding's name + " NON HA", without a box. A read or write
// failure after the file was opened, a failed allocation (7, a line too long for the memory
// left) and an original that cannot be kept are reported and, in replace mode, the file is put
// back from its backup; its log section then ends with a record that says so. Every report beeps
// first, shows an OK box titled with the application's name, and the pass goes on with the next
// entry.
//
// A request to end the program (SIGTERM, SIGINT, SIGHUP) is held back: the pass stops at the next
// line, puts the file in progress back from its backup, closes the log, and the program then ends
// by that request. A program killed outright leaves the record, and the next start puts the file
// back. Besides the log, one input and one output, the pass holds the record open.
//
// Escape pressed in the window, seen when the pass shows its next file, stops the pass before
// that file: the files before it are done, the log's last record says the user stopped it (in
// the language the captions show), and the pass ends as any other, then StoppedByUser.
PassEnd Elabora_Files(platform::Toolkit& toolkit, platform::FileSystem& files, const common::PassRange& range);

// The backup path of a file whose name part is name: the program folder, "\", the name without
// its last character and "_" ("index.htm" -> "index.ht_", a one-character name -> "_").
std::string Nome_Copia(std::string_view programFolder, std::string_view name);

}  // namespace edit
