#pragma once

// The record of the listed file a replace pass is rewriting, kept in the program folder for as
// long as that file may be neither its original nor its result: the listed path and its backup.
// A program killed in the middle of a file leaves the record behind, and the next start (or the
// next pass) puts the file back from its backup.

#include <string>

#include "platform/file_keeping.h"
#include "platform/files.h"
#include "platform/toolkit.h"

namespace edit {

// The record's place: a name that no backup can take, as every backup's name ends with "_".
std::string fileInProgressPath(const std::string& programFolder);

class FileInProgress {
public:
    explicit FileInProgress(const std::string& programFolder) : path_(fileInProgressPath(programFolder)) {}
    ~FileInProgress() { close(); }
    FileInProgress(const FileInProgress&) = delete;
    FileInProgress& operator=(const FileInProgress&) = delete;

    // Records that listed is about to be rewritten from backup; the record reaches the system
    // before this returns. A failure means the file must not be touched.
    platform::FileError begin(const std::string& listed, const std::string& backup);
    // The file is its original or its result again.
    void end();
    // The pass is over: the record is removed, unless a file was begun and not ended (it could
    // not be put back), whose record then stays for the next start.
    void close();

private:
    std::string path_;
    platform::RecordFile record_;  // opened by the first begin
    bool pending_ = false;
};

// Puts back the file of a record left behind: the listed file is copied back from its backup,
// the user is told in one message box (after a beep) which file came back from which backup, or
// that it could not and where the backup is, and the record is removed. Does nothing when there
// is no record. Only a holder of the pass lock may call it: a running pass owns its record.
void recoverInterruptedFile(platform::Toolkit& toolkit, platform::FileSystem& files);

// recoverInterruptedFile at the program's start, when no pass of another window holds the
// program folder.
void recoverAtStart(platform::Toolkit& toolkit, platform::FileSystem& files);

}  // namespace edit
