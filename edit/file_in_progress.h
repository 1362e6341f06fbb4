#pragma once

// The record of the listed file a replace pass is rewriting, kept in the program folder for as
// long as that file may be neither its original nor its result: the listed path and its backup,
// what each was (identity, size, times) when the rewrite began and after each of its steps, and
// the stage the rewrite has reached. A program killed in the middle of a file leaves the record
// behind, and the next start (or the next pass) finishes or puts back that file, and only that
// file: a file or a backup that is no longer what the record says is left as it is.

#include <cstdint>
#include <string>

#include "platform/files/file_keeping.h"
#include "platform/files/files.h"
#include "platform/toolkit/toolkit.h"

namespace edit {

// The record's place: a name that no backup can take, as every backup's name ends with "_".
std::string fileInProgressPath(const std::string& programFolder);

struct RewriteRecord {
    enum class Stage {
        BackupMade,  // nothing written yet
        Rewriting,   // some lines written
        Written,     // every line written; the cut to its length is due
        Cut,         // the file is its result
    };
    Stage stage = Stage::BackupMade;
    std::string listed;
    std::string backup;
    platform::FileState listedState;  // after the last step done
    platform::FileState backupState;
    bool stepPending = false;      // a step was told and may or may not have been taken
    std::uint64_t pendingEnd = 0;  // where its write ends, or the length of the cut (Written)

    // Whether the listed file in that state is the one the rewrite left: as its last step left it,
    // or as the pending step may have left it, whole or in part.
    bool leftByTheRewrite(const platform::FileState& state) const;
};

class FileInProgress {
public:
    explicit FileInProgress(const std::string& programFolder) : path_(fileInProgressPath(programFolder)) {}
    ~FileInProgress() { close(); }
    FileInProgress(const FileInProgress&) = delete;
    FileInProgress& operator=(const FileInProgress&) = delete;

    // Records that listed, found as listedState, is about to be rewritten from backup, found as
    // backupState; the record reaches the system before this returns. A failure means the file
    // must not be touched.
    platform::FileError begin(const std::string& listed, const platform::FileState& listedState,
                              const std::string& backup, const platform::FileState& backupState);
    // Records a step of the rewrite (TextOutput::rewrite's watch); a failure must stop the rewrite.
    platform::FileError note(const platform::RewriteStep& step);
    // The file being rewritten, as recorded now.
    const RewriteRecord& current() const { return record_; }
    // The file is its original or its result again, or left to its user.
    void end();
    // The pass is over: the record is removed, unless a file was begun and not ended (it could
    // not be put back), whose record then stays for the next start.
    void close();

private:
    platform::FileError write();

    std::string path_;
    platform::RecordFile file_;  // opened by the first begin
    RewriteRecord record_;
    bool pending_ = false;
};

// Acts on the file of a record left behind, after checking the listed file and the backup
// against it: a file found as the rewrite left it is put back from its backup, found written to
// its end it is finished (cut to its length) and kept; anything else (a file or a backup gone,
// replaced or changed since) is left as it is. The user is told in one message box (after a beep)
// what was done or found, and where the backup is. A record acted on is then removed; one that
// was refused or failed is moved aside next to it, never acted on again. Does nothing when there
// is no record. Only a holder of the pass lock may call it: a running pass owns its record.
void recoverInterruptedFile(platform::Toolkit& toolkit, platform::FileSystem& files);

// recoverInterruptedFile at the program's start, when no pass of another window holds the
// program folder.
void recoverAtStart(platform::Toolkit& toolkit, platform::FileSystem& files);

}  // namespace edit
