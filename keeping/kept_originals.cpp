#include "keeping/kept_originals.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "keeping/kept_index.h"
#include "platform/files/file_keeping.h"
#include "platform/messages/messages.h"

namespace keeping {

namespace {

// "mm-dd-yyyy" and "hh:mm:ss" as "yyyy-mm-dd_hh-mm-ss", as a file name may hold it.
std::string sortableStamp(const std::string& date, const std::string& time) {
    std::string stamp = date.substr(6, 4) + "-" + date.substr(0, 2) + "-" + date.substr(3, 2) + "_" + time;
    std::replace(stamp.begin() + 11, stamp.end(), ':', '-');
    return stamp;
}

std::string inFolder(const std::string& folder, std::string_view name) {
    std::string path = folder;
    path += '\\';
    path += name;
    return path;
}

// Sets the kept folders but the newest keep ones aside: each is renamed, so a folder half removed
// when the program ends never passes for a kept pass, and the next pass that prunes finishes it.
// Gives the folders to remove, those left so before included, and the highest sequence found.
struct Pruning {
    std::vector<std::string> aside;
    std::uint64_t highestSequence = 0;
};

Pruning setOlderPassesAside(const std::string& programFolder, std::size_t keep) {
    std::vector<KeptFolderName> passes;
    Pruning pruning;
    for (auto& name : platform::subfolderNames(programFolder)) {
        if (auto pass = parseKeptFolderName(name)) {
            pruning.highestSequence = std::max(pruning.highestSequence, pass->sequence);
            passes.push_back(std::move(*pass));
        } else if (name.starts_with(PrunedFolderPrefix)) {
            if (const auto pruned =
                    parseKeptFolderName(std::string_view(name).substr(std::strlen(PrunedFolderPrefix)))) {
                pruning.highestSequence = std::max(pruning.highestSequence, pruned->sequence);
            }
            pruning.aside.push_back(inFolder(programFolder, name));
        }
    }
    if (passes.size() > keep) {
        std::sort(passes.begin(), passes.end(), keptBefore);
        for (std::size_t i = 0; i + keep < passes.size(); ++i) {
            const auto folder = inFolder(programFolder, passes[i].name);
            const auto pruned = inFolder(programFolder, PrunedFolderPrefix + passes[i].name);
            pruning.aside.push_back(platform::renameEntry(folder, pruned).failed() ? folder : pruned);
        }
    }
    return pruning;
}

// What the index tells of a kept file: the rewritten file keeps its mode and owner, the backup
// the original's size and time.
std::optional<KeptEntry> indexEntry(const platform::KeptPlace& place, const std::string& listed,
                                    const std::string& backup, const std::optional<KeptFacts>& known) {
    if (known) return KeptEntry{place.shown, platform::hostPath(place.below), known->original, known->written};
    auto facts = platform::factsOf(listed);
    const auto original = platform::factsOf(backup);
    const auto written = platform::contentMarkOf(listed);
    if (!facts || !original || !written) return std::nullopt;
    facts->size = original->size;
    facts->modified = original->modified;
    return KeptEntry{place.shown, platform::hostPath(place.below), facts, written};
}

std::string folderOf(const std::string& path) {
    const auto cut = path.find_last_of('\\');
    return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

}  // namespace

KeptOriginals::KeptOriginals(const platform::FileSystem& files, std::string programFolder, const std::string& search,
                             const std::string& replacement)
    : programFolder_(std::move(programFolder)),
      stamp_(sortableStamp(files.currentDate(), files.currentTime())),
      texts_(keptIndexHeader(search, replacement)) {}

// Removed once the pass is over, on a thread of the file layer's own: the pass's own writes never
// wait behind the removal.
KeptOriginals::~KeptOriginals() { platform::removeTreesAside(std::move(aside_)); }

platform::FileError KeptOriginals::makeFolder() {
    auto pruning = setOlderPassesAside(programFolder_, KeptPasses - 1);
    aside_ = std::move(pruning.aside);
    auto sequence = pruning.highestSequence + 1;
    auto folder = inFolder(programFolder_, keptFolderName(sequence, stamp_));
    while (platform::existsAsWritten(folder)) folder = inFolder(programFolder_, keptFolderName(++sequence, stamp_));
    if (auto failure = platform::makeFolders(folder + "\\files"); failure.failed()) return failure;
    if (auto failure = platform::appendToFile(folder + "\\" + KeptIndexName, texts_); failure.failed()) return failure;
    // On the disk with its index before any file of the pass is changed: recovery keeps there.
    if (auto failure = platform::syncFile(folder + "\\" + KeptIndexName); failure.failed()) return failure;
    if (auto failure = platform::syncFolder(folder); failure.failed()) return failure;
    folder_ = std::move(folder);
    return {};
}

KeptOriginals::Result KeptOriginals::folder() {
    if (folder_.empty()) {
        if (auto failure = makeFolder(); failure.failed()) return failure;
    }
    return folder_;
}

platform::FileError KeptOriginals::keep(const std::string& listed, const std::string& backup,
                                        const std::optional<KeptFacts>& known) {
    const auto made = folder();
    if (made.failed()) return made.error();
    const auto kept = keepInPass(folder_, listed, backup, known);
    if (kept.failed()) return kept.error();
    // The folders from the copy's up to the program folder hold the names it needs.
    for (auto folder = folderOf(*kept); folder.size() > programFolder_.size() && folders_.insert(folder).second;
         folder = folderOf(folder)) {
        unsynced_.push_back(folder);
    }
    indexUnsynced_ = true;
    return {};
}

KeptOriginals::Result keepInPass(const std::string& passFolder, const std::string& listed, const std::string& backup,
                                 const std::optional<KeptFacts>& known) {
    const auto place = platform::placeBelow(passFolder + "\\files", listed);
    // A file kept already keeps its first original; its new line marks what the pass wrote last.
    if (auto failure = platform::linkOrCopy(backup, place.below);
        failure.failed() && failure.code != platform::ErrFileAlreadyExists) {
        return failure;
    }
    const auto entry = indexEntry(place, listed, backup, known);
    if (!entry) return platform::FileError{platform::ErrPathFileAccess, platform::messages::KeptFileUnreadable};
    if (auto failure = platform::appendToFile(passFolder + "\\" + KeptIndexName, keptIndexLine(*entry));
        failure.failed())
        return failure;
    return place.below;
}

std::string KeptOriginals::indexPath() const { return folder_ + "\\" + KeptIndexName; }

platform::FileError KeptOriginals::makeDurable(std::vector<std::string> alongWith) {
    for (auto& file : unsyncedFiles()) alongWith.push_back(std::move(file));
    if (auto failure = platform::syncAll(alongWith, unsynced_); failure.failed()) return failure;
    synced();
    return {};
}

std::vector<std::string> KeptOriginals::unsyncedFiles() const {
    return indexUnsynced_ ? std::vector<std::string>{indexPath()} : std::vector<std::string>{};
}

void KeptOriginals::synced() {
    unsynced_.clear();
    indexUnsynced_ = false;
}

}  // namespace keeping
