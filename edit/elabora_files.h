#pragma once

// The pass over the listed files: every line of every file goes through the line editor, its
// outcome into the replacement log and, in replace mode, back into the file, which is first
// copied to a backup in the program folder.

#include <string>
#include <string_view>

#include "common/pass_range.h"
#include "platform/files.h"
#include "platform/toolkit.h"

namespace edit {

// Goes over the entries Da_File to A_File of List1 in order, with the busy pointer showing, and
// ends with the pointer restored and a beep. The log is created afresh at txtNOME_FILE_LOG
// (trimmed). Each entry is taken in upper case when Option1 is selected and in lower case
// otherwise; that text is the path shown in messages and in the log, while the file itself is
// opened through the entry as listed. Blank entries are skipped without a message.
//
// Replace mode (Text2 trimmed not empty, read for every file): the file is copied to its backup
// Nome_Copia, the backup is read line by line and every line is written back into the file with
// the end it was read with, changed or not, so a file in which nothing was replaced comes back
// byte for byte. Search-only mode reads the file and writes nothing.
//
// A file that cannot be prepared (missing, not a file, not copied, not opened) is reported with
// "Errore in lettura file " + path and left untouched, as is a file that is the log itself or
// its own backup. In replace mode a file holding a NUL byte is reported as not text and left
// untouched, without a backup. A read or write failure after the file was opened is reported and,
// in replace mode, the file is put back from its backup; its log section then ends with a record
// that says so. Every report beeps first, shows an OK box titled with the application's name, and
// the pass goes on with the next entry. At most three files are open at a time: the log, one
// input and one output.
void Elabora_Files(platform::Toolkit& toolkit, platform::FileSystem& files, const common::PassRange& range);

// The backup path of a file whose name part is name: the program folder, "\", the name without
// its last character and "_" ("index.htm" -> "index.ht_", a one-character name -> "_").
std::string Nome_Copia(std::string_view programFolder, std::string_view name);

}  // namespace edit
