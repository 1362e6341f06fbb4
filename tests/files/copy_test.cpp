/*
 * Runs the file layer's copy, same-file test and NUL-byte scan over real files. The tests work
 * alike: files are written into a fresh TempDir by their host names, the FileSystem is called with
 * the system spelling that dir.system gives, and the result is read back through TempDir, so the
 * layer's own reading is not relied on. Where several inputs share one rule, a local Case table
 * drives a loop, and the case's name is added to a failure message.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/files/files.h"
#include "tests/support/host_entries.h"
#include "tests/support/host_text.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::TempDir;

// Since 7919 is odd, any 256 consecutive positions hold all 256 byte values: 0, then 239 (7919 mod
// 256), then 222, and so on. NUL, CR and LF thus turn up early and often, and a copy that treated
// the data as text would differ.
std::string binaryBytes(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7919) % 256);
    return bytes;
}

TEST(CopyFile, CopiesByteForByteReplacingTheTarget) {
    TempDir dir;
    // The tail mixes line ends and stops on a lone CR, which a copy that rewrites line ends would
    // alter.
    const auto content = binaryBytes(700000) + "\r\n\n\r";
    dir.write("source.bin", content);
    // Longer than the 700004 bytes copied over it, so a target that was not cut to the new length
    // would keep a tail of t's.
    dir.write("target.bin", std::string(900000, 't'));
    platform::FileSystem files;
    EXPECT_FALSE(files.copyFile(dir.system("source.bin"), dir.system("target.bin")).failed());
    EXPECT_EQ(dir.read("target.bin"), content);
    EXPECT_FALSE(files.copyFile(dir.system("source.bin"), dir.system("new.bin")).failed());
    EXPECT_EQ(dir.read("new.bin"), content);
    EXPECT_EQ(dir.read("source.bin"), content);
}

// Guards against emptying a file copied onto itself under another spelling.
TEST(CopyFile, OntoItselfLeavesTheContent) {
    TempDir dir;
    dir.write("Same.txt", "keep me\r\n");
    platform::FileSystem files;
    // The target differs from the source in letter case and in its drive, so comparing the two
    // strings would not show that they are one file.
    EXPECT_FALSE(files.copyFile(dir.system("Same.txt"), testing_support::withDrive(dir.system("SAME.TXT"))).failed());
    EXPECT_EQ(dir.read("Same.txt"), "keep me\r\n");
}

TEST(CopyFile, FailuresCarryTheirNumberAndLeaveTheTarget) {
    TempDir dir;
    dir.write("source.txt", "s");
    dir.write("target.txt", "t");
    const auto device = testing_support::makeDeviceEntry(dir);
    platform::FileSystem files;
    struct Case {
        const char* name;
        std::string source;
        std::string target;
        int code;
    };
    // One failing side at a time: the first two cases have a bad source, the last two a bad
    // target.
    for (const auto& c :
         {Case{"missing source", dir.system("none.txt"), dir.system("target.txt"), platform::ErrFileNotFound},
          Case{"device source", device, dir.system("target.txt"), platform::ErrPathFileAccess},
          Case{"missing folder", dir.system("source.txt"), dir.system("none\\t.txt"), platform::ErrPathNotFound},
          Case{"folder target", dir.system("source.txt"), dir.system(), platform::ErrPathFileAccess}}) {
        const auto error = files.copyFile(c.source, c.target);
        EXPECT_EQ(error.code, c.code) << c.name << ": " << error.description;
        // Checked after each case, also those aimed at another target, so a copy that emptied its
        // target before opening the source would show here.
        EXPECT_EQ(dir.read("target.txt"), "t") << c.name;
    }
}

TEST(SameFile, SameDeviceAndInodeHoweverSpelled) {
    TempDir dir;
    dir.write("Folder/Note.txt", "x");
    dir.write("Folder/Other.txt", "x");
    testing_support::makeHardLink(dir / "Folder/Note.txt", dir / "hard.txt");
    platform::FileSystem files;
    const auto note = dir.system("Folder\\Note.txt");
    EXPECT_TRUE(files.sameFile(note, note));
    EXPECT_TRUE(files.sameFile(note, testing_support::withDrive(dir.system()) + "/folder//NOTE.TXT"));
    EXPECT_TRUE(files.sameFile(note, dir.system("hard.txt")));
    EXPECT_FALSE(files.sameFile(note, dir.system("Folder\\Other.txt"))) << "equal content is not the same file";
    EXPECT_FALSE(files.sameFile(note, dir.system("missing.txt")));
    // A missing file is not even the same as itself, as there is no entry to compare.
    EXPECT_FALSE(files.sameFile(dir.system("missing.txt"), dir.system("missing.txt")));
}

TEST(HoldsNulByte, ScansTheWholeFile) {
    TempDir dir;
    platform::FileSystem files;
    struct Case {
        const char* name;
        std::string bytes;
        bool holds;
    };
    // The explicit length 2 is needed: built from the literal alone, the string would end at its
    // leading NUL and be empty. In the last case the NUL is the final byte, at offset 1048576, so
    // a scan limited to the first block would miss it.
    for (const auto& c : {Case{"empty", "", false}, Case{"text", "plain\r\ntext\n\xe0", false},
                          Case{"first byte", std::string("\0a", 2), true},
                          Case{"after a megabyte", std::string(1 << 20, 'a') + std::string(1, '\0'), true}}) {
        dir.write("f.bin", c.bytes);
        EXPECT_EQ(files.holdsNulByte(dir.system("f.bin")), c.holds) << c.name;
    }
    // A file that cannot be read answers false, the same as one without a NUL, so a caller cannot
    // tell the two apart here.
    EXPECT_FALSE(files.holdsNulByte(dir.system("missing.bin")));
}

}  // namespace
