/*
 * Makes, fills and removes a test's folder. The constructor claims a fresh name under the system's
 * temporary folder, the file methods resolve relative names below it, and the destructor clears it
 * away. readFile and systemPath take any host path, and the members read and system hand theirs on
 * to them.
 */
#include "tests/support/temp_dir.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace testing_support {

// A new folder of a random name, made by this call alone (create_directory reports a folder that
// was already there), on every host.
TempDir::TempDir() {
    // Seeded once per process, so later folders draw further numbers from the same generator.
    static std::mt19937_64 random{std::random_device{}()};
    const auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[32];
        // The 10 characters of the prefix, 12 hex digits for the 48 bits kept and the ending null
        // take 23 of the 32 bytes.
        std::snprintf(name, sizeof name, "tessitore-%012llx",
                      static_cast<unsigned long long>(random() & 0xFFFFFFFFFFFFULL));
        if (std::filesystem::create_directory(base / name)) {
            path_ = base / name;
            return;
        }
    }
    throw std::runtime_error("cannot make a temporary folder in " + base.string());
}

TempDir::~TempDir() {
    std::error_code ignored;
    // A folder whose owner rights a test took away could not be emptied, so they are added back
    // first; the error codes keep exceptions out of the destructor.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::system(std::string_view relative) const {
    // Joining an empty name would end the path in a separator.
    return systemPath(relative.empty() ? path_ : path_ / relative);
}

void TempDir::write(std::string_view relative, std::string_view bytes) const {
    const auto target = path_ / relative;
    std::filesystem::create_directories(target.parent_path());
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + target.string());
}

void TempDir::dateBack(std::string_view relative) const {
    const auto target = path_ / relative;
    std::filesystem::last_write_time(target, std::filesystem::last_write_time(target) - std::chrono::hours(1));
}

std::string TempDir::read(std::string_view relative) const { return readFile(path_ / relative); }

void renameOver(const std::filesystem::path& from, const std::filesystem::path& to) {
    for (int attempt = 0; attempt < 5000; ++attempt) {
        std::error_code error;
        std::filesystem::rename(from, to, error);
        if (!error) return;
        // Only a refused permission is waited out; any other error ends the tries at once.
        if (error != std::errc::permission_denied) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Reached after 5000 tries at least 1 ms apart, or after another error: this last try throws
    // if it fails too.
    std::filesystem::rename(from, to);
}

bool TempDir::exists(std::string_view relative) const { return std::filesystem::exists(path_ / relative); }

void TempDir::makeFolder(std::string_view relative) const { std::filesystem::create_directories(path_ / relative); }

std::string systemPath(const std::filesystem::path& hostPath) {
    auto text = hostPath.string();
    for (auto& c : text) {
        if (c == '/') c = '\\';
    }
    return text;
}

std::string readFile(const std::filesystem::path& hostPath) {
    std::ifstream in(hostPath, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace testing_support
