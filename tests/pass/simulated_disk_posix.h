#pragma once

// A simulated disk for power cuts, over the file layer's hooks: while it records, every write,
// cut, create, link, rename, removal and sync the hooks make below its folders is noted, with the
// file it went to. From that record it makes, on the real folders, the state a power cut after
// operation k may leave: whatever was synced before k is there; of the rest, each write of data
// is kept, dropped or torn at a 4 KB boundary (only some of its pieces kept, a dropped piece past
// the file's end leaving zeros), each cut kept or dropped, in no order between two files nor
// between a file's data and its cut; the changes to folders that no sync of their folder made
// durable are kept as a prefix of their order (a journal's). A file keeps its identity (inode)
// from one state to the next, as it had it on the disk, so the program finds each as it left it.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/files/internal/host_journal.h"

namespace power_cut {

// What happens to what was not synced.
enum class Tear {
    AllKept,         // everything reached the disk
    AllDropped,      // nothing did
    DataDropped,     // the folders' changes did, no data
    FoldersDropped,  // the data did, no folder's change
    OddPieces,       // of each write the 2nd, 4th, ... 4 KB pieces; cuts dropped
    FirstPieces,     // of each write its first 4 KB piece alone; cuts kept
    Random,          // each write, piece and cut, and the folders' prefix, at random (seeded)
};

class SimulatedDisk : public platform::host::HostJournal {
public:
    // The folders whose files it follows, as they are now: that state counts as synced. keeper is
    // a folder on the same file system, outside them, that keeps every file alive between states.
    SimulatedDisk(std::vector<std::filesystem::path> folders, std::filesystem::path keeper);
    ~SimulatedDisk() override;

    void start();  // records from now on
    void stop();   // and keeps every file it saw alive in the keeper
    std::size_t operations() const { return operations_.size(); }
    // The state a power cut right after the first count operations may leave, on the real folders.
    void cutPowerAfter(std::size_t count, Tear tear, std::uint32_t seed = 0);
    // What the operations were, one a line, for a failure's message.
    std::string describe(std::size_t count) const;

    void wrote(platform::host::FileHandle file, std::uint64_t offset, std::string_view bytes) override;
    void cut(platform::host::FileHandle file, std::uint64_t size) override;
    void synced(platform::host::FileHandle file) override;
    void created(const std::string& path) override;
    void linked(const std::string& source, const std::string& target) override;
    void renamed(const std::string& from, const std::string& to) override;
    void removed(const std::string& path) override;
    void folderMade(const std::string& path) override;
    void folderSynced(const std::string& path) override;

private:
    enum class Kind { Write, Cut, Sync, Create, Link, Rename, Remove, MakeFolder, SyncFolder };
    struct Operation {
        Kind kind = Kind::Write;
        ino_t node = 0;
        std::uint64_t offset = 0;  // a write's, or a cut's length
        std::string bytes;
        std::string path;  // the name made, removed or synced; a rename's or a link's new name
        std::string from;  // a rename's old name, a link's source
    };
    using Names = std::map<std::string, ino_t>;  // a file's path, its node

    bool follows(const std::string& path) const;
    std::optional<ino_t> nodeOf(platform::host::FileHandle file) const;
    void add(Operation operation);
    bool isFolderChange(const Operation& operation) const;
    std::vector<std::string> foldersTouched(const Operation& operation) const;

    std::vector<std::filesystem::path> folders_;
    std::filesystem::path keeper_;
    bool recording_ = false;
    std::set<ino_t> known_;
    Names initialNames_;
    std::set<std::string> initialFolders_;
    std::map<ino_t, std::string> initialBytes_;
    std::vector<Operation> operations_;
};

}  // namespace power_cut
