/*
 * Makes the test entries with POSIX calls and std::filesystem, using FIFOs, symbolic links and
 * mode bits. Failures throw, so the link makers return true or not at all.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>

#include "tests/support/host_entries.h"

namespace testing_support {

void makeSystemEntries(const TempDir& tree) {
    if (mkfifo((tree / "pipe.txt").c_str(), 0600) != 0 || mkfifo((tree / "fifo folder").c_str(), 0600) != 0) {
        throw std::runtime_error("mkfifo failed");
    }
    // The folder sub must already exist, since making a link creates no parent folders.
    std::filesystem::create_directory_symlink(tree.path(), tree / "sub/up");
    std::filesystem::create_symlink(tree / "a.txt", tree / "link.txt");
}

std::shared_ptr<void> makeUnwritableFile(const TempDir& tree, const std::string& name) {
    std::filesystem::create_symlink(tree / "missing" / "target.txt", tree / name);
    // Opening the name to write follows the link into the missing folder and fails; the link
    // itself lasts on disk, so there is nothing to hold.
    return nullptr;
}

bool hidesDotNames() { return true; }

void hideDotEntry(const std::filesystem::path&) {}

bool makeFolderLink(const std::filesystem::path& link, const std::filesystem::path& target) {
    std::filesystem::create_directory_symlink(target, link);
    return true;
}

bool makeFileLink(const std::filesystem::path& link, const std::filesystem::path& target) {
    std::filesystem::create_symlink(target, link);
    return true;
}

bool makeUnixFileLink(const std::filesystem::path& link, const std::filesystem::path& target) {
    return makeFileLink(link, target);
}

void removeFileLink(const std::filesystem::path& link) { std::filesystem::remove(link); }

void makeHardLink(const std::filesystem::path& existing, const std::filesystem::path& link) {
    std::filesystem::create_hard_link(existing, link);
}

void setKeptMark(const std::filesystem::path& file) {
    if (chmod(file.c_str(), 0640) != 0) throw std::runtime_error("chmod failed");
}

bool hasKeptMark(const std::filesystem::path& file) {
    // The mask drops the set-id and sticky bits; the remaining nine must equal 0640 exactly.
    return (std::filesystem::status(file).permissions() & std::filesystem::perms::all) == std::filesystem::perms(0640);
}

}  // namespace testing_support
