#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <filesystem>

#include "platform/program/program_folder.h"
#include "tests/support/temp_dir.h"

// The program folder on Windows: the executable's when it can be written to, otherwise the
// program's own folder in the user's local application data.

namespace {

TEST(ProgramFolderWin32, AWritableExecutableFolderIsKept) {
    testing_support::TempDir dir;
    EXPECT_EQ(platform::programDataFolder(dir.system()), dir.system());
    EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << "the probe leaves nothing behind";
}

TEST(ProgramFolderWin32, AFolderNoFileCanBeMadeInMovesToLocalAppDataMadeOnFirstUse) {
    testing_support::TempDir dir;
    ASSERT_EQ(_putenv_s("LOCALAPPDATA", dir.system("local").c_str()), 0);
    CreateDirectoryA(dir.system("local").c_str(), nullptr);
    const auto chosen = platform::programDataFolder(dir.system("gone"));
    EXPECT_EQ(chosen, dir.system("local\\Tessitore"));
    EXPECT_TRUE(std::filesystem::is_directory(chosen));
}

// A folder of the system's, such as the root of Wine's drive Z:, where this user may make no file.
TEST(ProgramFolderWin32, AFolderThatExistsButTakesNoFileMovesToLocalAppData) {
    const std::string locked = "Z:\\";
    const auto trial = locked + "tessitore-trial-" + std::to_string(GetCurrentProcessId());
    if (CreateDirectoryA(trial.c_str(), nullptr) != FALSE) {
        RemoveDirectoryA(trial.c_str());
        GTEST_SKIP() << "this user may write in " << locked;
    }
    testing_support::TempDir dir;
    ASSERT_EQ(_putenv_s("LOCALAPPDATA", dir.system("local").c_str()), 0);
    CreateDirectoryA(dir.system("local").c_str(), nullptr);
    EXPECT_EQ(platform::programDataFolder(locked), dir.system("local\\Tessitore"));
}

}  // namespace
