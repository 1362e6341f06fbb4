#include <dirent.h>
#include <sys/stat.h>

#include <atomic>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/files/internal/files_common.h"
#include "platform/posix/posix_host.h"
#include "platform/text/text.h"

// The case-blind look-up of a name in a folder, and the names kept for it while a pass runs: a
// folder that grows by one backup per file would otherwise be read whole for every file.

namespace platform::host {

namespace {

// The names of one folder by their upper-cased form; several names can share one.
using NamesByCase = std::unordered_map<std::string, std::vector<std::string>>;

struct KeptNames {
    std::mutex mutex;
    int holders = 0;
    std::unordered_map<std::string, NamesByCase> folders;  // by the folder's host path
};

// Never destroyed: a thread of the layer may still look a name up while the program ends.
KeptNames& kept() {
    static auto* names = new KeptNames;
    return *names;
}

std::atomic<std::uint64_t> listings{0};

void addName(NamesByCase& names, std::string name) {
    auto& sharing = names[toUpper(name)];
    for (const auto& known : sharing) {
        if (known == name) return;
    }
    sharing.push_back(std::move(name));
}

NamesByCase listNames(const std::string& folder) {
    NamesByCase names;
    ++listings;
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) return names;
    while (const dirent* entry = readdir(dir)) {
        if (!files_common::isDotOrDotDot(entry->d_name)) addName(names, entry->d_name);
    }
    closedir(dir);
    return names;
}

std::string inFolder(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool existsIn(const std::string& folder, const std::string& name) {
    struct stat info {};
    return lstat(inFolder(folder, name).c_str(), &info) == 0;
}

std::string theOnlyOne(const std::vector<std::string>& names) { return names.size() == 1 ? names.front() : ""; }

// The folder part and the name of a host path, split as resolveNoCase joins them.
std::pair<std::string, std::string> splitLast(const std::string& path) {
    auto end = path.size();
    while (end > 1 && path[end - 1] == '/') --end;
    const auto cut = path.rfind('/', end - 1);
    if (cut == std::string::npos) return {"", path.substr(0, end)};
    return {cut == 0 ? "/" : path.substr(0, cut), path.substr(cut + 1, end - cut - 1)};
}

}  // namespace

std::string uniqueNoCaseMatch(const std::string& folder, const std::string& name) {
    auto& names = kept();
    std::unique_lock lock(names.mutex);
    if (names.holders == 0) {
        lock.unlock();
        return theOnlyOne(listNames(folder)[toUpper(name)]);
    }
    auto [place, isNew] = names.folders.try_emplace(folder);
    if (isNew) place->second = listNames(folder);
    const auto found = place->second.find(toUpper(name));
    if (found == place->second.end()) return {};
    // Another program may have removed a name since the folder was read.
    std::erase_if(found->second, [&](const std::string& known) { return !existsIn(folder, known); });
    return theOnlyOne(found->second);
}

bool namesKeptOf(const std::string& folder) {
    auto& names = kept();
    const std::lock_guard lock(names.mutex);
    return names.holders > 0 && names.folders.contains(folder);
}

void noteMade(const std::string& path) {
    auto& names = kept();
    const std::lock_guard lock(names.mutex);
    if (names.holders == 0) return;
    const auto [folder, name] = splitLast(path);
    if (name.empty()) return;
    if (const auto place = names.folders.find(folder); place != names.folders.end()) addName(place->second, name);
}

void noteMadeFolders(const std::string& path) {
    for (auto cut = path.find('/', 1); cut != std::string::npos; cut = path.find('/', cut + 1)) {
        noteMade(path.substr(0, cut));
    }
    noteMade(path);
}

void keepNames(bool keep) {
    auto& names = kept();
    const std::lock_guard lock(names.mutex);
    if (keep) {
        ++names.holders;
    } else if (--names.holders == 0) {
        names.folders.clear();
    }
}

std::uint64_t folderListings() { return listings; }

void countListing() { ++listings; }

}  // namespace platform::host
