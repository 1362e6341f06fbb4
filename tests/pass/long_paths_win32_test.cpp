#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/pass/pass_fixture.h"
#include "tests/support/started_program.h"

// Paths of more than 259 characters, which the system's ANSI functions refuse (with "\\?\" too):
// the scan passes over what lies that deep and goes on, and a pass reports such a file, listed by
// hand, as one it cannot read.

namespace {

using Strings = std::vector<std::string>;

std::wstring wide(const std::string& path) { return L"\\\\?\\" + std::wstring(path.begin(), path.end()); }

// Folders of 50 characters below root down past the limit, made with the wide functions, which
// reach that far; removed again with everything written in them, as TempDir cannot.
class DeepFolder {
public:
    explicit DeepFolder(const std::string& root) : path_(root) {
        while (path_.size() <= MAX_PATH) {
            path_ += "\\" + std::string(50, 'a');
            EXPECT_NE(CreateDirectoryW(wide(path_).c_str(), nullptr), FALSE) << path_.size();
            folders_.push_back(path_);
        }
    }
    ~DeepFolder() {
        for (const auto& file : files_) DeleteFileW(wide(file).c_str());
        for (auto folder = folders_.rbegin(); folder != folders_.rend(); ++folder)
            RemoveDirectoryW(wide(*folder).c_str());
    }
    DeepFolder(const DeepFolder&) = delete;
    DeepFolder& operator=(const DeepFolder&) = delete;

    // Writes a file in the deepest folder; its system path.
    std::string write(const std::string& name, const std::string& bytes) {
        const auto path = path_ + "\\" + name;
        const HANDLE file =
            CreateFileW(wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_NE(file, INVALID_HANDLE_VALUE) << path;
        DWORD written = 0;
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        CloseHandle(file);
        files_.push_back(path);
        return path;
    }

private:
    std::string path_;
    std::vector<std::string> folders_;
    std::vector<std::string> files_;
};

TEST(LongPaths, TheScanPassesOverWhatLiesPastTheLimitAndGoesOn) {
    testing_support::StartedProgram program;
    testing_support::TempDir tree;
    tree.write("a.txt", "x");
    tree.write("z/b.txt", "x");
    DeepFolder deep(tree.system());
    deep.write("deep.txt", "x");
    auto& toolkit = program.toolkit;
    toolkit.setText(controls::txtPATH_RICERCA, tree.system());
    toolkit.setText(controls::txtESTENSIONE, "txt");
    ASSERT_TRUE(toolkit.click(controls::cmdCONFERMA));
    auto entries = toolkit.listEntries(controls::List1);
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (Strings{tree.system("a.txt"), tree.system("z\\b.txt")}));
    EXPECT_EQ(toolkit.text(controls::txtNUM_FILE), "2");
}

TEST(LongPaths, APassReportsSuchAFileListedByHandAsUnreadable) {
    pass_test::PassFixture pass;
    DeepFolder deep(pass.data.system());
    const auto listed = deep.write("deep.txt", "a needle\r\n");
    pass.t.listAppend(controls::List1, listed);
    pass.search();
    EXPECT_EQ(pass.t.journal(), pass_test::passJournal(pass_test::readError(pass.shown(listed))));
}

}  // namespace
