#pragma once

// The record of the listed file a replace pass is rewriting, kept in the program folder for as
// long as that file may be neither its original nor its result on the disk. It is written only
// once a block that differs from the original is about to be written (a block of the original's
// own bytes loses nothing), and it proves every byte: the listed file's and the backup's
// identities, the hash of the backup, the hash of what the rewrite wrote and made durable so far,
// and the hashes of each 4 KB of the block in flight. The backup, the record and their folder are
// synced before that first block is written; a later block first makes the earlier ones and the
// record's new state durable; the file's end is durable before the record says it is over. Each
// state goes to the other of two slots, each with a checksum, so a state half written leaves the
// one before. A program killed or a power cut in the middle of a file leaves the record behind,
// and the next start finishes or puts back that file, and only that file, when its bytes prove
// what it is.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/file_keeping.h"
#include "platform/files/files.h"

namespace keeping {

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
    // The hash of the bytes the backup was made of, where the pass had them at hand; none: the
    // backup is read for it.
    std::optional<std::uint64_t> backupHash = std::nullopt;

    // Whether the listed file in that state is the one the rewrite left: as its last step left it,
    // or as the pending step may have left it, whole or in part.
    bool leftByTheRewrite(const platform::FileState& state) const;
};

// What a state of the record says of one file.
struct RecordEntry {
    std::string listed;
    std::string backup;
    std::string keptFolder;           // of the pass, empty where none was made
    std::string log;                  // of the pass, empty where none was open
    platform::FileState listedState;  // its identity alone
    platform::FileState backupState;  // its identity and size
    std::uint64_t backupHash = 0;
    std::uint64_t written = 0;  // durable up to here, proved by writtenHash
    std::uint64_t writtenHash = 0;
    std::uint64_t pendingEnd = 0;  // the block in flight ends here
    bool last = false;             // and the file is then cut to its end
    std::uint64_t resultHash = 0;  // of the whole result, when last
    std::vector<std::uint64_t> units;
};

class FileInProgress {
public:
    explicit FileInProgress(const std::string& programFolder)
        : programFolder_(programFolder), path_(fileInProgressPath(programFolder)) {}
    ~FileInProgress() { close(); }
    FileInProgress(const FileInProgress&) = delete;
    FileInProgress& operator=(const FileInProgress&) = delete;

    // The pass's folder of kept originals (made when first asked, by the first file that
    // changes) and its log, which recovery tells of what it did to a file of this pass.
    void belongsTo(std::function<platform::Result<std::string>()> passFolder, std::string log) {
        passFolder_ = std::move(passFolder);
        log_ = std::move(log);
    }
    // Takes note that listed, found as listedState, is about to be rewritten from backup, found as
    // backupState; nothing is written until a block that changes the file is due.
    platform::FileError begin(const std::string& listed, const platform::FileState& listedState,
                              const std::string& backup, const platform::FileState& backupState);
    // Records a step of the rewrite (TextOutput::rewrite's watch), making durable what must be
    // before it is taken; a failure must stop the rewrite.
    platform::FileError note(const platform::RewriteStep& step);
    // The file being rewritten, as recorded now.
    const RewriteRecord& current() const { return record_; }
    // The file is its original or its result again, or left to its user.
    void end();
    // A group of files whose whole results are held in memory, none written yet.
    struct GroupFile {
        RewriteRecord file;  // listed, backup and their states
        std::string_view result;
        bool changed = true;  // false: every line is written back as it was read
    };
    // What else a round of syncs makes durable: the files the group before wrote, and the pass's
    // kept originals.
    struct AlongWith {
        std::vector<std::string> files;
        std::vector<std::string> folders;
    };
    // Before any of them is written: each that changes is recorded with the hashes that prove its
    // bytes, and its backup, the record and their folder are made durable at once, together with
    // along; the files of the group before, written meanwhile, stay in the record until then. A
    // failure means none may be written.
    // Gives whether along was made durable; where it was not, its files stay in the record.
    platform::Result<bool> holdGroup(const std::vector<GroupFile>& files, const AlongWith& along);
    // Makes along durable, the files of the last group written among them: the record lets them go.
    platform::FileError settle(const AlongWith& along);
    // The pass is over: the record is removed, durably, unless a file was begun and not ended (it
    // could not be put back), whose record then stays for the next start.
    void close();

private:
    platform::FileError goLive(const platform::RewriteStep& step, std::uint64_t offset);
    platform::FileError writePending(const platform::RewriteStep& step);
    platform::FileError openRecord();
    RecordEntry entryOf(const RewriteRecord& file, std::uint64_t backupHash) const;
    enum class Durably { Now, Later };
    platform::FileError writeState(const std::vector<RecordEntry>& entries, Durably durably = Durably::Now);

    std::string programFolder_;
    std::string path_;
    std::function<platform::Result<std::string>()> passFolder_;
    std::string keptFolder_;  // once asked
    std::string log_;
    platform::RecordFile file_;  // opened by the first file that changes
    RewriteRecord record_;
    bool live_ = false;                  // the record on the disk names this file
    std::vector<RecordEntry> awaiting_;  // the last group's, written and perhaps not yet durable
    bool folderSynced_ = false;          // the record's own name is durable
    std::uint64_t sequence_ = 0;         // of the last state written
    std::uint64_t backupHash_ = 0;
    std::uint64_t liveFrom_ = 0;  // where the first block that changed the file begins
    std::uint64_t written_ = 0;   // where what is durable of the rewrite ends
    std::uint64_t writtenHash_ = 0;
    std::uint64_t nextHash_ = 0;  // of what is written once the block in flight is
    std::string pendingState_;    // the block in flight, as the record tells it
};

// Acts on the file of a record left behind, by what its bytes prove: a file that is the
// rewrite's whole result is finished (cut to its length if need be) and kept; one whose every byte
// is either what the rewrite wrote or the original's at the same place, with its backup still the
// original by its hash, is put back from its backup; anything else (a file or a backup gone,
// replaced or changed since, edited by hand) is left as it is. The user is told in one message box
// (after a beep) what was done or found, and where the backup is. A record acted on is then
// removed; one that was refused or failed, or cannot be read, is moved aside next to it, never
// acted on again. Does nothing when there is no record. Only a holder of the pass lock may call
// it: a running pass owns its record. tell shows one text to the user (edit/recovery.h: in a
// message box, after a beep).
void recoverInterruptedFile(const std::string& programFolder, const std::function<void(const std::string&)>& tell);

// Whether the record in the program folder names a file in progress now.
bool recordNamesAFile(const std::string& programFolder);

}  // namespace keeping
