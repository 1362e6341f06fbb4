/*
 * Records the file operations made below a set of folders, then rebuilds on the real disk a state
 * that a power cut after any chosen number of them could leave. Operations reach the journal
 * through the callbacks between start() and stop(), and stop() also hard-links the standing files
 * into the keeper folder. cutPowerAfter() replays the journal in memory from the state scanned by
 * the constructor, drops or tears what no later sync covered, and writes the result back. File
 * contents are tracked by inode number and names by path, so data and folder entries can be lost
 * independently.
 */
#include "tests/pass/simulated_disk_posix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace power_cut {

namespace fs = std::filesystem;

namespace {

// Unit in which an unsynced write is kept or lost.
constexpr std::uint64_t Piece = 4096;

std::string normal(const std::string& path) { return fs::path(path).lexically_normal().string(); }

std::string parentOf(const std::string& path) { return fs::path(path).parent_path().string(); }

// The separator check keeps siblings apart: "/r/ab" is not below "/r/a", while "/r/a" itself and
// "/r/a/x" are.
bool isBelow(const std::string& path, const std::string& folder) {
    return path == folder || (path.size() > folder.size() && path.starts_with(folder) && path[folder.size()] == '/');
}

std::optional<ino_t> nodeAt(const std::string& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) return std::nullopt;
    return info.st_ino;
}

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The pieces of a write, cut where a multiple of Piece falls.
std::vector<std::pair<std::uint64_t, std::uint64_t>> piecesOf(std::uint64_t offset, std::uint64_t size) {
    // A write of 5000 bytes at offset 4000 gives [4000, 4096), [4096, 8192) and [8192, 9000). A
    // size of zero gives no pieces.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> pieces;
    for (auto at = offset; at < offset + size;) {
        const auto next = std::min(offset + size, (at / Piece + 1) * Piece);
        pieces.emplace_back(at, next);
        at = next;
    }
    return pieces;
}

// Every regular file and folder below the folders, as they stand on the disk.
struct RealState {
    // Two paths with the same inode number are hard links to one file.
    std::map<std::string, ino_t> names;
    std::set<std::string> folders;
};
RealState scan(const std::vector<fs::path>& roots) {
    RealState state;
    for (const auto& root : roots) {
        state.folders.insert(normal(root.string()));
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            const auto path = normal(entry.path().string());
            // This has to come before the type checks, because is_directory() and
            // is_regular_file() follow a symlink to its target.
            if (entry.is_symlink()) continue;
            if (entry.is_directory()) {
                state.folders.insert(path);
            } else if (entry.is_regular_file()) {
                if (const auto node = nodeAt(path)) state.names[path] = *node;
            }
        }
    }
    return state;
}

// Opens without O_CREAT, so the file must already exist and keeps its inode. Every hard link to it
// therefore shows the new bytes, which is how cutPowerAfter() changes a file in the folders by
// writing to its keeper link.
void writeInPlace(const std::string& path, const std::string& bytes) {
    const int fd = open(path.c_str(), O_WRONLY | O_TRUNC);
    if (fd < 0) throw std::runtime_error("cannot write " + path);
    std::size_t done = 0;
    // write() may take fewer bytes than asked, so the loop goes on from where the last call ended.
    while (done < bytes.size()) {
        const auto n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    close(fd);
}

}  // namespace

SimulatedDisk::SimulatedDisk(std::vector<fs::path> folders, fs::path keeper)
    : folders_(std::move(folders)), keeper_(std::move(keeper)) {
    const auto state = scan(folders_);
    initialNames_ = state.names;
    initialFolders_ = state.folders;
    for (const auto& [path, node] : state.names) {
        // Keyed by inode, so hard-linked names share one content entry.
        initialBytes_[node] = readAll(path);
        known_.insert(node);
    }
}

// Clears the journal pointer that start() set to this object, so it does not outlive the object.
SimulatedDisk::~SimulatedDisk() { platform::host::setHostJournal(nullptr); }

void SimulatedDisk::start() {
    recording_ = true;
    platform::host::setHostJournal(this);
}

// The journal is detached first, so that the linking below is not recorded. Each hard link holds
// its inode alive even after its name in the folders is removed, so the number stays bound to that
// file and later replays can bring it back under the same node.
void SimulatedDisk::stop() {
    platform::host::setHostJournal(nullptr);
    recording_ = false;
    for (const auto& [path, node] : scan(folders_).names) {
        const auto kept = keeper_ / std::to_string(node);
        if (!fs::exists(kept)) fs::create_hard_link(path, kept);
    }
}

bool SimulatedDisk::follows(const std::string& path) const {
    return std::any_of(folders_.begin(), folders_.end(),
                       [&](const fs::path& folder) { return isBelow(normal(path), normal(folder.string())); });
}

// Turns an open handle into its inode. Handles whose inode was neither found by the constructor
// nor seen by created() give nothing, which keeps files outside the folders out of the journal.
std::optional<ino_t> SimulatedDisk::nodeOf(platform::host::FileHandle file) const {
    struct stat info {};
    if (fstat(static_cast<int>(file), &info) != 0 || !known_.contains(info.st_ino)) return std::nullopt;
    return info.st_ino;
}

void SimulatedDisk::add(Operation operation) {
    if (recording_) operations_.push_back(std::move(operation));
}

void SimulatedDisk::wrote(platform::host::FileHandle file, std::uint64_t offset, std::string_view bytes) {
    // The bytes are copied because the view is only borrowed from the caller, while the replay
    // needs them much later.
    if (const auto node = nodeOf(file)) add({Kind::Write, *node, offset, std::string(bytes), {}, {}});
}

void SimulatedDisk::cut(platform::host::FileHandle file, std::uint64_t size) {
    if (const auto node = nodeOf(file)) add({Kind::Cut, *node, size, {}, {}, {}});
}

void SimulatedDisk::synced(platform::host::FileHandle file) {
    if (const auto node = nodeOf(file)) add({Kind::Sync, *node, 0, {}, {}, {}});
}

// The file must already exist on the disk, since its inode is looked up by path. Adding it to
// known_ is what lets later writes, cuts and syncs on its handle pass nodeOf().
void SimulatedDisk::created(const std::string& path) {
    if (!follows(path)) return;
    const auto node = nodeAt(path);
    if (!node) return;
    known_.insert(*node);
    add({Kind::Create, *node, 0, {}, normal(path), {}});
}

void SimulatedDisk::linked(const std::string& source, const std::string& target) {
    if (!follows(target)) return;
    const auto node = nodeAt(target);
    if (node) add({Kind::Link, *node, 0, {}, normal(target), normal(source)});
}

void SimulatedDisk::renamed(const std::string& from, const std::string& to) {
    // Looked up under the new name, so this relies on the rename having happened already. The
    // replay moves entries by path and uses the node only in describe().
    if (follows(to)) add({Kind::Rename, nodeAt(to).value_or(0), 0, {}, normal(to), normal(from)});
}

void SimulatedDisk::removed(const std::string& path) {
    if (follows(path)) add({Kind::Remove, 0, 0, {}, normal(path), {}});
}

void SimulatedDisk::folderMade(const std::string& path) {
    if (follows(path)) add({Kind::MakeFolder, 0, 0, {}, normal(path), {}});
}

void SimulatedDisk::folderSynced(const std::string& path) {
    if (follows(path)) add({Kind::SyncFolder, 0, 0, {}, normal(path), {}});
}

bool SimulatedDisk::isFolderChange(const Operation& operation) const {
    return operation.kind == Kind::Create || operation.kind == Kind::Link || operation.kind == Kind::Rename ||
           operation.kind == Kind::Remove || operation.kind == Kind::MakeFolder;
}

// Lists the folders that must all be synced before a change counts as durable. A rename needs both
// the old and the new parent.
std::vector<std::string> SimulatedDisk::foldersTouched(const Operation& operation) const {
    std::vector<std::string> touched{parentOf(operation.path)};
    if (operation.kind == Kind::Rename) touched.push_back(parentOf(operation.from));
    if (operation.kind == Kind::MakeFolder) {
        // Each folder made is an entry of the one above it, up to one that stood before.
        for (auto folder = operation.path; !initialFolders_.contains(parentOf(folder)) && parentOf(folder) != folder;
             folder = parentOf(folder)) {
            // With "/r" present at the start, making "/r/a/b" touches "/r/a" for the entry b and
            // "/r" for the entry a.
            touched.push_back(parentOf(parentOf(folder)));
        }
    }
    return touched;
}

// Needs stop() to have filled the keeper. Can be called repeatedly with different arguments,
// because each call replays from the initial state. The same journal, count, tear and seed give
// the same result, as long as the order of random draws is unchanged.
void SimulatedDisk::cutPowerAfter(std::size_t count, Tear tear, std::uint32_t seed) {
    // A count past the end replays the whole journal.
    count = std::min(count, operations_.size());
    std::mt19937 random(seed);
    const auto coin = [&random] { return (random() & 1) != 0; };

    // What a sync made durable.
    const auto dataDurable = [&](std::size_t i) {
        // Only syncs before the cut count, and one sync covers all earlier writes and cuts of its
        // node.
        for (auto j = i + 1; j < count; ++j) {
            if (operations_[j].kind == Kind::Sync && operations_[j].node == operations_[i].node) return true;
        }
        return false;
    };
    const auto folderDurable = [&](std::size_t i) {
        for (const auto& folder : foldersTouched(operations_[i])) {
            bool synced = false;
            for (auto j = i + 1; j < count && !synced; ++j) {
                synced = operations_[j].kind == Kind::SyncFolder && operations_[j].path == folder;
            }
            if (!synced) return false;
        }
        return true;
    };

    // The folders' changes not made durable are kept as a prefix of their order.
    std::size_t unsyncedChanges = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (isFolderChange(operations_[i]) && !folderDurable(i)) ++unsyncedChanges;
    }
    std::size_t prefix = 0;
    // With five unsynced changes, OddPieces keeps the first two, and Random keeps between zero and
    // five.
    switch (tear) {
    case Tear::AllKept:
    case Tear::DataDropped:
    case Tear::FirstPieces: prefix = unsyncedChanges; break;
    case Tear::AllDropped:
    case Tear::FoldersDropped: prefix = 0; break;
    case Tear::OddPieces: prefix = unsyncedChanges / 2; break;
    case Tear::Random: prefix = random() % (unsyncedChanges + 1); break;
    }

    Names names = initialNames_;
    std::set<std::string> folders = initialFolders_;
    std::map<ino_t, std::string> bytes = initialBytes_;
    std::size_t unsyncedSeen = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const auto& op = operations_[i];
        if (isFolderChange(op)) {
            // The counter moves only for changes that are not durable, because of the short
            // circuit. With a prefix of 2, the unsynced changes numbered 0 and 1 are applied and
            // later ones skipped, while synced changes are applied wherever they stand.
            if (!folderDurable(i) && unsyncedSeen++ >= prefix) continue;
            switch (op.kind) {
            case Kind::Create:
                // The file system may give a freed inode number to a new file, so bytes left under
                // that number are dropped. Creating over a path that already names this node
                // leaves its content alone.
                if (!names.contains(op.path) || names[op.path] != op.node) bytes[op.node].clear();
                names[op.path] = op.node;
                break;
            case Kind::Link: names[op.path] = op.node; break;
            case Kind::Rename: {
                Names moved;
                for (auto it = names.begin(); it != names.end();) {
                    if (isBelow(it->first, op.from)) {
                        // Renaming "/r/a" to "/r/b" turns "/r/a/x" into "/r/b/x". For a plain file
                        // the remainder is empty and just its own name changes. The results are
                        // gathered in a separate map so that the loop cannot meet them again.
                        moved[op.path + it->first.substr(op.from.size())] = it->second;
                        it = names.erase(it);
                    } else {
                        ++it;
                    }
                }
                names.insert(moved.begin(), moved.end());
                if (folders.contains(op.from)) {
                    std::set<std::string> renamed;
                    for (auto it = folders.begin(); it != folders.end();) {
                        if (isBelow(*it, op.from)) {
                            renamed.insert(op.path + it->substr(op.from.size()));
                            it = folders.erase(it);
                        } else {
                            ++it;
                        }
                    }
                    folders.insert(renamed.begin(), renamed.end());
                }
                break;
            }
            case Kind::Remove:
                std::erase_if(names, [&](const auto& name) { return isBelow(name.first, op.path); });
                std::erase_if(folders, [&](const auto& folder) { return isBelow(folder, op.path); });
                break;
            case Kind::MakeFolder:
                // Climbs until it meets a folder that is already there, so missing parents are
                // added too.
                for (auto folder = op.path; !folders.contains(folder); folder = parentOf(folder))
                    folders.insert(folder);
                break;
            default: break;
            }
            continue;
        }
        if (op.kind != Kind::Write && op.kind != Kind::Cut) continue;
        auto& content = bytes[op.node];
        const bool durable = dataDurable(i);
        if (op.kind == Kind::Cut) {
            bool kept = durable;
            if (!durable) {
                kept = tear == Tear::AllKept || tear == Tear::FoldersDropped || tear == Tear::FirstPieces ||
                       (tear == Tear::Random && coin());
            }
            // For a cut, offset holds the new size; growing the file fills it with zeros.
            if (kept) content.resize(op.offset, '\0');
            continue;
        }
        const auto pieces = piecesOf(op.offset, op.bytes.size());
        // For an unsynced write under Random, half the cases decide piece by piece, a quarter keep
        // the whole write and a quarter lose it.
        const bool tornAtRandom = tear == Tear::Random && !durable && coin();
        const bool wholeAtRandom = tear == Tear::Random && !tornAtRandom && coin();
        for (std::size_t p = 0; p < pieces.size(); ++p) {
            bool kept = durable;
            if (!durable) {
                switch (tear) {
                case Tear::AllKept:
                case Tear::FoldersDropped: kept = true; break;
                case Tear::AllDropped:
                case Tear::DataDropped: kept = false; break;
                // Pieces count from zero, so a write that fits in one piece is lost entirely here
                // and kept entirely under FirstPieces.
                case Tear::OddPieces: kept = p % 2 == 1; break;
                case Tear::FirstPieces: kept = p == 0; break;
                case Tear::Random: kept = tornAtRandom ? coin() : wholeAtRandom; break;
                }
            }
            if (!kept) continue;
            const auto [from, to] = pieces[p];
            // A kept piece may lie beyond the end when earlier ones were lost. If just the second
            // piece of an 8192-byte write to an empty file survives, the first 4096 bytes read as
            // zeros.
            if (content.size() < to) content.resize(to, '\0');
            content.replace(from, to - from, op.bytes, from - op.offset, to - from);
        }
    }
    // A name whose folder the cut took goes with it.
    std::erase_if(names, [&](const auto& name) { return !folders.contains(parentOf(name.first)); });

    // The state on the real folders, each file by its own node where the keeper holds it.
    for (const auto& [node, content] : bytes) {
        const auto wanted = node;
        // Content that no surviving name reaches is not written out.
        if (std::none_of(names.begin(), names.end(), [wanted](const auto& name) { return name.second == wanted; }))
            continue;
        const auto kept = keeper_ / std::to_string(node);
        // A node the keeper lacks gets a fresh file under that number, whose real inode may
        // differ. The linking step below then puts it in place by path.
        if (!fs::exists(kept)) std::ofstream(kept, std::ios::binary).close();
        writeInPlace(kept.string(), content);
    }
    for (const auto& folder : folders) fs::create_directories(folder);
    const auto real = scan(folders_);
    for (const auto& [path, node] : names) {
        const auto standing = real.names.find(path);
        // This name already leads to the right inode, whose content was updated through the keeper
        // link.
        if (standing != real.names.end() && standing->second == node) continue;
        // create_hard_link() fails if the target exists, so a different file under this name goes
        // first.
        fs::remove(path);
        fs::create_hard_link(keeper_ / std::to_string(node), path);
    }
    for (const auto& [path, node] : real.names) {
        if (!names.contains(path)) fs::remove(path);
    }
    std::vector<std::string> extra;
    for (const auto& folder : scan(folders_).folders) {
        if (!folders.contains(folder)) extra.push_back(folder);
    }
    // Descending order puts "/r/a/b" before "/r/a", so children are removed before their parents.
    std::sort(extra.rbegin(), extra.rend());
    for (const auto& folder : extra) fs::remove_all(folder);
}

std::string SimulatedDisk::describe(std::size_t count) const {
    // Indexed by the numeric value of Kind, so the order here must match that enumeration.
    static const char* kinds[] = {"write", "cut", "sync", "create", "link", "rename", "remove", "mkdir", "syncdir"};
    std::ostringstream text;
    for (std::size_t i = 0; i < std::min(count, operations_.size()); ++i) {
        const auto& op = operations_[i];
        // A write of 512 bytes might read "3 write node 17 at 4096 +512". The leading number is
        // the operation's index, so a cut with count 3 stops just before it.
        text << i << " " << kinds[static_cast<int>(op.kind)] << " node " << op.node;
        if (op.kind == Kind::Write) text << " at " << op.offset << " +" << op.bytes.size();
        if (op.kind == Kind::Cut) text << " to " << op.offset;
        if (!op.path.empty()) text << " " << op.path;
        if (!op.from.empty()) text << " from " << op.from;
        text << "\n";
    }
    return text.str();
}

}  // namespace power_cut
