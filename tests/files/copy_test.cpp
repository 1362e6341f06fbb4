#include <gtest/gtest.h>

#include <filesystem>

#include "platform/files/files.h"
#include "tests/support/host_entries.h"
#include "tests/support/host_text.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::TempDir;

TEST(Identity, SameDeviceAndInodeHoweverSpelled) {
    TempDir dir;
    dir.write("Folder/Note.txt", "x");
    dir.write("Folder/Other.txt", "x");
    testing_support::makeHardLink(dir / "Folder/Note.txt", dir / "hard.txt");
    platform::FileSystem files;
    const auto note = files.identity(dir.system("Folder\\Note.txt"));
    ASSERT_TRUE(note.has_value());
    EXPECT_EQ(files.identity(testing_support::withDrive(dir.system()) + "/folder//NOTE.TXT"), note);
    EXPECT_EQ(files.identity(dir.system("hard.txt")), note);
    EXPECT_NE(files.identity(dir.system("Folder\\Other.txt")), note) << "equal content is not the same file";
    EXPECT_FALSE(files.identity(dir.system("missing.txt")).has_value());
}

TEST(HoldsNulByte, ScansTheWholeFile) {
    TempDir dir;
    platform::FileSystem files;
    struct Case {
        const char* name;
        std::string bytes;
        bool holds;
    };
    for (const auto& c : {Case{"empty", "", false}, Case{"text", "plain\r\ntext\n\xe0", false},
                          Case{"first byte", std::string("\0a", 2), true},
                          Case{"after a megabyte", std::string(1 << 20, 'a') + std::string(1, '\0'), true}}) {
        dir.write("f.bin", c.bytes);
        EXPECT_EQ(files.holdsNulByte(dir.system("f.bin")), c.holds) << c.name;
    }
    EXPECT_FALSE(files.holdsNulByte(dir.system("missing.bin")));
}

}  // namespace
