// The folder of the running program, from which the window and the undo program both find the
// program folder.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/program/program_folder.h"

namespace {

namespace fs = std::filesystem;

TEST(ExecutableFolder, HoldsTheRunningProgram) {
    const fs::path folder = platform::executableFolder();
    EXPECT_TRUE(fs::exists(folder / "test_program_folder") || fs::exists(folder / "test_program_folder.exe")) << folder;
}

}  // namespace
