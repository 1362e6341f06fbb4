#include "edit/kept_originals.h"

#include <algorithm>
#include <vector>

#include "platform/file_keeping.h"

namespace edit {

namespace {

// "mm-dd-yyyy" and "hh:mm:ss" as "yyyy-mm-dd_hh-mm-ss", so names sort as the passes came.
std::string sortableStamp(const std::string& date, const std::string& time) {
    std::string stamp = date.substr(6, 4) + "-" + date.substr(0, 2) + "-" + date.substr(3, 2) + "_" + time;
    std::replace(stamp.begin() + 11, stamp.end(), ':', '-');
    return stamp;
}

bool isKeptFolder(const std::string& name) {
    return name.starts_with(KeptFolderPrefix) && name.size() >= std::char_traits<char>::length(KeptFolderPrefix) + 19;
}

// Sets the kept folders but the newest keep ones aside: each is renamed, so a folder half removed
// when the program ends never passes for a kept pass, and the next pass that prunes finishes it.
// Gives the folders to remove, those left so before included.
std::vector<std::string> setOlderPassesAside(const std::string& programFolder, std::size_t keep) {
    std::vector<std::string> passes;
    std::vector<std::string> aside;
    for (auto& name : platform::subfolderNames(programFolder)) {
        if (isKeptFolder(name)) {
            passes.push_back(std::move(name));
        } else if (name.starts_with(PrunedFolderPrefix)) {
            aside.emplace_back(programFolder).append("\\").append(name);
        }
    }
    if (passes.size() > keep) {
        std::sort(passes.begin(), passes.end());
        for (std::size_t i = 0; i + keep < passes.size(); ++i) {
            const auto folder = programFolder + "\\" + passes[i];
            const auto pruned = programFolder + "\\" + PrunedFolderPrefix + passes[i];
            aside.push_back(platform::renameEntry(folder, pruned).failed() ? folder : pruned);
        }
    }
    return aside;
}

}  // namespace

KeptOriginals::KeptOriginals(const platform::FileSystem& files, std::string programFolder)
    : programFolder_(std::move(programFolder)),
      name_(KeptFolderPrefix + sortableStamp(files.currentDate(), files.currentTime())) {}

// Removed once the pass is over, on a thread of the file layer's own: the pass's own writes never
// wait behind the removal.
KeptOriginals::~KeptOriginals() { platform::removeTreesAside(std::move(aside_)); }

platform::FileError KeptOriginals::makeFolder() {
    aside_ = setOlderPassesAside(programFolder_, KeptPasses - 1);
    // Two passes within one second get two folders.
    auto folder = programFolder_ + "\\" + name_;
    for (int again = 2; platform::existsAsWritten(folder); ++again) {
        folder = programFolder_ + "\\" + name_ + "-" + std::to_string(again);
    }
    if (auto failure = platform::makeFolders(folder + "\\files"); failure.failed()) return failure;
    folder_ = std::move(folder);
    return {};
}

platform::FileError KeptOriginals::keep(const std::string& listed, const std::string& backup) {
    if (folder_.empty()) {
        if (auto failure = makeFolder(); failure.failed()) return failure;
    }
    const auto place = platform::placeBelow(folder_ + "\\files", listed);
    if (auto failure = platform::linkOrCopy(backup, place.below); failure.failed()) {
        return failure.code == platform::ErrFileAlreadyExists ? platform::FileError{} : failure;
    }
    const auto line = place.shown + "\t" + platform::hostPath(place.below) + "\r\n";
    return platform::appendToFile(folder_ + "\\index.txt", line);
}

}  // namespace edit
