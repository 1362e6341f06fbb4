/*
 * Checks that programDataFolder keeps a writable executable folder and otherwise returns
 * "tessitore" under XDG_DATA_HOME, creating it when needed. Each test works in its own temporary
 * folder, but XDG_DATA_HOME stays set for the rest of the process.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/program_folder.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(ProgramFolder, AWritableExecutableFolderIsKept) {
    testing_support::TempDir dir;
    EXPECT_EQ(platform::programDataFolder(dir.path().string()), dir.path().string());
}

// Root may write anywhere, so the read-only case runs as an ordinary user only.
TEST(ProgramFolder, AnUnwritableExecutableFolderMovesToTheUsersDataFolder) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes to any folder";
    testing_support::TempDir dir;
    dir.makeFolder("bin");
    // Removes write permission but leaves the folder readable, so only the write check can turn it
    // down.
    chmod((dir / "bin").c_str(), 0555);
    setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    const auto chosen = platform::programDataFolder((dir / "bin").string());
    EXPECT_EQ(chosen, (dir / "data" / "tessitore").string());
    EXPECT_TRUE(std::filesystem::is_directory(chosen));
}

// The executable folder does not exist here, so nothing can be written in it.
TEST(ProgramFolder, AMissingExecutableFolderMovesToTheUsersDataFolderMadeOnFirstUse) {
    testing_support::TempDir dir;
    setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    const auto chosen = platform::programDataFolder((dir / "gone").string());
    EXPECT_EQ(chosen, (dir / "data" / "tessitore").string());
    EXPECT_TRUE(std::filesystem::is_directory(chosen));
}

}  // namespace
