#pragma once

// A temporary folder for one test, removed with everything in it when the test ends.

#include <filesystem>
#include <string>
#include <string_view>

namespace testing_support {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The host path below the folder.
    std::filesystem::path operator/(std::string_view relative) const { return path_ / relative; }
    // The system's form of a host path below the folder ("\tmp\x\a.txt").
    std::string system(std::string_view relative = {}) const;

    // Writes bytes to a file below the folder, making its folders.
    void write(std::string_view relative, std::string_view bytes) const;
    // Dates the file's last write an hour back, as of a file saved a while ago: only such files
    // are read ahead of a pass.
    void dateBack(std::string_view relative) const;
    std::string read(std::string_view relative) const;
    bool exists(std::string_view relative) const;
    void makeFolder(std::string_view relative) const;

private:
    std::filesystem::path path_;
};

// Renames from over to, as an editor saves a file. On Windows a file another thread holds open
// for a moment (a reader ahead of a pass) cannot be replaced meanwhile: it is tried again for a
// while, as the user would.
void renameOver(const std::filesystem::path& from, const std::filesystem::path& to);

// The system's form of a host path: "/" becomes "\".
std::string systemPath(const std::filesystem::path& hostPath);

// Whole file contents, or an empty text when it cannot be read.
std::string readFile(const std::filesystem::path& hostPath);

}  // namespace testing_support
