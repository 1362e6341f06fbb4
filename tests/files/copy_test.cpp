/*
 * Checks, on real files in a temporary folder, when two paths count as one file and which encoding
 * a file's bytes are given. Both tests write through TempDir and then ask platform::FileSystem by
 * path; a missing file gives an empty optional from either call, not an error.
 */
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
    // Drive prefix, slash direction, a doubled slash and letter case all differ at once, and the
    // identity must still match.
    EXPECT_EQ(files.identity(testing_support::withDrive(dir.system()) + "/folder//NOTE.TXT"), note);
    EXPECT_EQ(files.identity(dir.system("hard.txt")), note);
    EXPECT_NE(files.identity(dir.system("Folder\\Other.txt")), note) << "equal content is not the same file";
    EXPECT_FALSE(files.identity(dir.system("missing.txt")).has_value());
}

// The file is read to its end: a byte far in tells what it is.
TEST(EncodingOf, ReadsTheWholeFile) {
    TempDir dir;
    platform::FileSystem files;
    using platform::TextEncoding;
    struct Case {
        const char* name;
        // A std::string, since some cases hold NUL bytes; their literals pass a length, as a plain
        // literal would end at the first NUL.
        std::string bytes;
        TextEncoding encoding;
    };
    // 1,048,576 bytes, an even count: the four-byte wide start keeps the sum even, and one more
    // "a" makes it odd, which two-byte units cannot fill.
    const std::string megabyte(1 << 20, 'a');
    for (const auto& c :
         {Case{"empty", "", TextEncoding::Utf8}, Case{"text", "plain\r\ntext\n\xe0", TextEncoding::CodePage},
          Case{"first byte", std::string("\0a", 2), TextEncoding::NotText},
          Case{"nul after a megabyte", megabyte + std::string(1, '\0'), TextEncoding::NotText},
          Case{"latin after a megabyte", megabyte + "\xe0", TextEncoding::CodePage},
          Case{"wide", std::string("\xFF\xFEn\0", 4) + megabyte, TextEncoding::Utf16Le},
          Case{"wide but odd", std::string("\xFF\xFEn\0", 4) + megabyte + "a", TextEncoding::NotText}}) {
        dir.write("f.bin", c.bytes);
        EXPECT_EQ(files.encodingOf(dir.system("f.bin")), std::optional(c.encoding)) << c.name;
    }
    EXPECT_FALSE(files.encodingOf(dir.system("missing.bin")).has_value());
}

}  // namespace
