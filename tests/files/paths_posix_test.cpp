/*
 * Checks how system paths with drives, backslashes and any letter case are matched to a
 * case-sensitive POSIX disk, and how folders are enumerated there. Paths are tried by opening
 * files through them and by comparing converted strings. The Enumeration fixture builds a folder
 * with many kinds of entry, and its tests share the pattern of firstEntry followed by nextEntry
 * until an empty name. That position lives inside the FileSystem object, as does the listing kept
 * for reuse, so the order of calls on one object is part of what is tested. The clock's formats
 * and readings come last.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "platform/files/files.h"
#include "platform/files/internal/files_common.h"
#include "tests/support/clock_mask.h"
#include "tests/support/temp_dir.h"

namespace {

using platform::EntryKinds;
using testing_support::TempDir;

// Hands back the error number through code and leaves the line empty when the file does not open.
// A failed open does not fail the test, so callers can also try paths that must not be found; a
// failed read after a good open does.
std::string firstLine(const std::string& path, int& code) {
    platform::TextInput in;
    code = in.open(path).code;
    std::string line;
    if (code == 0) {
        EXPECT_FALSE(in.readLine(line).failed()) << path;
    }
    return line;
}

// Runs one enumeration to its end and keeps the names in the order received, which
// NamesComeInTheHostsOrder depends on. Other tests sort the result themselves.
std::vector<std::string> allEntries(platform::FileSystem& files, const std::string& pattern, EntryKinds kinds) {
    std::vector<std::string> names;
    for (auto name = files.firstEntry(pattern, kinds); !name.empty(); name = files.nextEntry()) names.push_back(name);
    return names;
}

// The names of a folder in the order the host gives them.
std::vector<std::string> hostOrder(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    return names;
}

// Takes its own copy, so the caller's list keeps its order.
std::vector<std::string> sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

TEST(Paths, EverySpellingOfAPathReachesTheFile) {
    TempDir dir;
    dir.write("Docs/Sub Folder/Note.txt", "found\r\n");
    const auto base = dir.system();
    auto forward = dir.path().string() + "/Docs/Sub Folder/Note.txt";
    // The spellings vary the drive, the kind of separator, doubled separators and the letter case
    // of folders and file. The drive letter has no effect: C:, c: and z: all lead to the same
    // root.
    for (const auto& spelling : {base + "\\Docs\\Sub Folder\\Note.txt", "C:" + base + "\\Docs\\Sub Folder\\Note.txt",
                                 "z:" + forward, forward, base + "\\\\Docs/\\Sub Folder\\Note.txt",
                                 base + "\\DOCS\\sub folder\\note.TXT", "c:" + base + "/docs/SUB FOLDER/NOTE.txt"}) {
        int code = -1;
        EXPECT_EQ(firstLine(spelling, code), "found") << spelling;
        EXPECT_EQ(code, 0) << spelling;
    }
}

TEST(Paths, SystemAndHostForms) {
    struct Case {
        const char* system;
        const char* host;
    };
    // The drive goes, and each run of separators becomes a single slash, but a trailing one is
    // kept. Without a leading separator the path stays relative, so x:a\\b//c becomes a/b/c, and
    // an empty path is the current folder.
    for (const auto& c :
         {Case{"C:\\TOVERIN\\", "/TOVERIN/"}, Case{"c:\\", "/"}, Case{"\\", "/"}, Case{"", "."},
          Case{"\\home\\ada\\docs\\note.txt", "/home/ada/docs/note.txt"}, Case{"x:a\\\\b//c", "a/b/c"}}) {
        EXPECT_EQ(platform::hostPath(c.system), c.host) << c.system;
    }
    // The way back adds no drive, so a path that came in with one does not regain it.
    EXPECT_EQ(platform::systemPath("/opt/tool"), "\\opt\\tool");
    EXPECT_EQ(platform::systemPath("/"), "\\");
}

// Guards the open dialog, which starts where the scan would look for a folder typed in another case.
TEST(Paths, ExistingFolderIsFoundAsTheScanFindsIt) {
    TempDir dir;
    dir.write("Docs/note.txt", "n");
    platform::FileSystem files;
    EXPECT_EQ(allEntries(files, dir.system("DOCS\\*.*"), EntryKinds::NormalFiles),
              std::vector<std::string>{"note.txt"});
    // The folder comes back as it is named on the disk, with a trailing separator if one was given
    // and without one otherwise.
    EXPECT_EQ(platform::existingFolder(dir.system("DOCS\\")), (dir / "Docs/").string());
    EXPECT_EQ(platform::existingFolder("C:" + dir.system("docs")), (dir / "Docs").string());
    // The path exists but names a file, which is no folder to start in.
    EXPECT_EQ(platform::existingFolder(dir.system("Docs\\note.txt")), std::nullopt);
    EXPECT_EQ(platform::existingFolder(dir.system("none\\")), std::nullopt);
}

TEST(Paths, ExactNameWinsAndTwoCaseMatchesAreNone) {
    TempDir dir;
    dir.write("Note.txt", "upper\r\n");
    dir.write("note.txt", "lower\r\n");
    int code = -1;
    // Both files fit when letter case is ignored, so the exact spelling has to be tried first.
    EXPECT_EQ(firstLine(dir.system("note.txt"), code), "lower");
    EXPECT_EQ(firstLine(dir.system("Note.txt"), code), "upper");
    // Neither file has this exact name and both fit it otherwise. Picking one would depend on the
    // folder's order, so the answer is that no file was found; only the code matters here.
    firstLine(dir.system("NOTE.TXT"), code);
    EXPECT_EQ(code, platform::ErrFileNotFound) << "no single match";
}

TEST(Paths, WritingThroughAnotherCaseWritesTheExistingFile) {
    TempDir dir;
    dir.write("Data/Log.txt", "old");
    platform::TextOutput out;
    ASSERT_FALSE(out.create(dir.system("DATA\\LOG.TXT")).failed());
    ASSERT_FALSE(out.close().failed());
    // Nothing was written between create and close, so the old content must be gone.
    EXPECT_EQ(dir.read("Data/Log.txt"), "");
    // A single entry shows that no second file named LOG.TXT was made beside the first, which a
    // case-sensitive disk would allow.
    EXPECT_EQ(hostOrder(dir / "Data"), std::vector<std::string>{"Log.txt"});
}

// A folder holding each kind of entry the enumeration must tell apart.
class Enumeration : public ::testing::Test {
protected:
    void SetUp() override {
        dir.write("top/a.txt", "a");
        dir.write("top/B.DOC", "b");
        dir.write("top/no dot", "c");
        dir.write("top/.hidden.txt", "h");
        dir.write("top/sub/inner.txt", "i");
        dir.write("top/.dotdir/x.txt", "x");
        // A fifo with a common file ending: it must be left out for its kind, as its name looks
        // ordinary.
        ASSERT_EQ(mkfifo((dir / "top/pipe.txt").c_str(), 0600), 0);
        std::filesystem::create_symlink(dir / "top/a.txt", dir / "top/link.txt");
        // Leads back to its own parent, so code that followed links while going down would never
        // finish.
        std::filesystem::create_directory_symlink(dir / "top", dir / "top/up");
        std::filesystem::create_symlink(dir / "top/none", dir / "top/dangling.txt");
        // Names no system path can spell: "\\" would split them into other entries.
        dir.write("top/back\\slash.txt", "s");
        dir.makeFolder("top/sub\\dir");
    }
    TempDir dir;
    // Holds the running enumeration and any kept listing, so each test starts with a new one.
    // Being declared after dir, it is destroyed before the temporary folder.
    platform::FileSystem files;
};

TEST_F(Enumeration, NormalFilesOnly) {
    const auto names = allEntries(files, dir.system("top\\*.*"), EntryKinds::NormalFiles);
    // Left out are the folders, the dot names, the fifo, the three links and the name with a
    // backslash.
    EXPECT_EQ(sorted(names), (std::vector<std::string>{"B.DOC", "a.txt", "no dot"}));
}

TEST_F(Enumeration, FilesAndFoldersWithDotAndDotDot) {
    const auto names = allEntries(files, dir.system("top\\*.*"), EntryKinds::NormalFilesAndFolders);
    // Asking for folders adds sub and the two dot entries, but not .dotdir, which is hidden, nor
    // up, which is a link.
    EXPECT_EQ(sorted(names), (std::vector<std::string>{".", "..", "B.DOC", "a.txt", "no dot", "sub"}));
}

TEST_F(Enumeration, NamesComeInTheHostsOrder) {
    auto expected = hostOrder(dir / "top");
    // Reduces the host's list to the four names the layer may give. Erasing does not disturb the
    // order of the rest, so the two lists can be compared unsorted.
    std::erase_if(expected,
                  [](const std::string& n) { return n != "a.txt" && n != "B.DOC" && n != "no dot" && n != "sub"; });
    auto names = allEntries(files, dir.system("top\\*.*"), EntryKinds::NormalFilesAndFolders);
    // directory_iterator leaves out these two entries, so they must go before the comparison.
    std::erase_if(names, [](const std::string& n) { return n == "." || n == ".."; });
    EXPECT_EQ(names, expected);
}

TEST_F(Enumeration, PatternFolderInAnyCaseAndSpelling) {
    const auto expected = sorted(allEntries(files, dir.system("top\\*.*"), EntryKinds::NormalFiles));
    EXPECT_EQ(sorted(allEntries(files, "C:" + dir.system() + "/TOP/*.*", EntryKinds::NormalFiles)), expected);
    // A pattern without wildcards finds its one file in any letter case and gives the name as it
    // is on the disk.
    EXPECT_EQ(allEntries(files, dir.system("top\\A.TXT"), EntryKinds::NormalFiles), std::vector<std::string>{"a.txt"});
}

TEST_F(Enumeration, MissingOrUnreadableFolderYieldsNoNames) {
    EXPECT_EQ(files.firstEntry(dir.system("none\\*.*"), EntryKinds::NormalFilesAndFolders), "");
    // A fifo and then a plain file stand where the pattern needs a folder; both give no names, the
    // same as a missing folder.
    EXPECT_EQ(files.firstEntry(dir.system("top\\pipe.txt\\*.*"), EntryKinds::NormalFilesAndFolders), "");
    EXPECT_EQ(files.firstEntry(dir.system("top\\a.txt\\*.*"), EntryKinds::NormalFilesAndFolders), "");
    // After a start that found nothing, asking for more is allowed and gives nothing.
    EXPECT_EQ(files.nextEntry(), "");
}

TEST_F(Enumeration, StartingAnEnumerationEndsThePreviousOne) {
    dir.write("other/only.txt", "o");
    // Stops after the first of three names, so this enumeration still has some to give when the
    // next one starts.
    ASSERT_FALSE(files.firstEntry(dir.system("top\\*.*"), EntryKinds::NormalFiles).empty());
    EXPECT_EQ(files.firstEntry(dir.system("other\\*.*"), EntryKinds::NormalFiles), "only.txt");
    // The two names left over from top must not reappear, and asking again past the end stays
    // empty.
    EXPECT_EQ(files.nextEntry(), "");
    EXPECT_EQ(files.nextEntry(), "");
}

TEST_F(Enumeration, AttributesOfEachKind) {
    namespace fc = platform::files_common;
    struct Case {
        const char* name;
        std::optional<int> attributes;
    };
    // Attributes are bits that can be joined, as for .dotdir, which is both folder and hidden. A
    // plain file gives 0, while a missing one gives no value at all.
    for (const auto& c :
         {Case{"sub", platform::FolderAttribute}, Case{"SUB", platform::FolderAttribute},
          Case{"sub\\", platform::FolderAttribute}, Case{"a.txt", 0}, Case{".hidden.txt", fc::HiddenAttribute},
          Case{".dotdir", platform::FolderAttribute | fc::HiddenAttribute}, Case{"pipe.txt", fc::SystemAttribute},
          Case{"up", fc::SystemAttribute},  // a link is not followed, so not a folder
          Case{"link.txt", fc::SystemAttribute}, Case{"none", std::nullopt}}) {
        EXPECT_EQ(files.attributes(dir.system("top\\") + c.name), c.attributes) << c.name;
    }
}

// Guards the shortcut that answers for the entry just enumerated without looking at the disk.
TEST_F(Enumeration, AttributesDuringAnEnumerationMatchThoseAfterIt) {
    const auto folder = dir.system("top\\");
    std::vector<std::pair<std::string, std::optional<int>>> during;
    for (auto name = files.firstEntry(folder + "*.*", EntryKinds::NormalFilesAndFolders); !name.empty();
         name = files.nextEntry()) {
        during.emplace_back(name, files.attributes(folder + name));
        // Asks about another entry in mid-enumeration: the shortcut must compare names and not
        // answer for whichever entry came last. The loop then goes on, so asking must not move the
        // position either.
        EXPECT_EQ(files.attributes(folder + "pipe.txt"), platform::files_common::SystemAttribute);
    }
    // The six are the two dot entries, B.DOC, a.txt, no dot and sub; the count keeps the
    // comparison below from passing on an empty list.
    ASSERT_EQ(during.size(), 6u);
    for (const auto& [name, attributes] : during) EXPECT_EQ(attributes, files.attributes(folder + name)) << name;
}

// The names and attributes of an enumeration, each name with its attributes read right after it.
std::vector<std::pair<std::string, std::optional<int>>> entriesWithAttributes(platform::FileSystem& files,
                                                                              const std::string& folder,
                                                                              EntryKinds kinds) {
    std::vector<std::pair<std::string, std::optional<int>>> entries;
    for (auto name = files.firstEntry(folder + "*.*", kinds); !name.empty(); name = files.nextEntry()) {
        entries.emplace_back(name, files.attributes(folder + name));
    }
    return entries;
}

TEST_F(Enumeration, AReusedListingGivesTheSecondEnumerationWhatTheFirstRead) {
    const auto folder = dir.system("top\\");
    // Read while reuse is off, as the measure for the later enumerations.
    const auto asRead = entriesWithAttributes(files, folder, EntryKinds::NormalFilesAndFolders);
    files.reuseListings(true);
    // Asks for files only, yet the listing it leaves behind must hold the folders too, as the next
    // enumeration wants both.
    const auto filesFirst = entriesWithAttributes(files, folder, EntryKinds::NormalFiles);
    dir.write("top/new.txt", "n");
    dir.makeFolder("top/newdir");
    // The file and the folder just added must not appear, which shows that the disk was not read
    // again.
    EXPECT_EQ(entriesWithAttributes(files, folder, EntryKinds::NormalFilesAndFolders), asRead)
        << "the second enumeration of the folder: what the first one read, kinds applied anew";
    // The kept listing serves one more enumeration and is then used up; this one sees the two new
    // entries.
    const auto readAgain = entriesWithAttributes(files, folder, EntryKinds::NormalFilesAndFolders);
    EXPECT_EQ(readAgain.size(), asRead.size() + 2) << "a third one reads the folder";
    files.reuseListings(false);
    std::vector<std::pair<std::string, std::optional<int>>> expectedFiles = asRead;
    // Plain files have attribute 0 and folders do not, so the three files are left, in the order
    // they were read.
    std::erase_if(expectedFiles, [](const auto& e) { return e.second != 0; });
    EXPECT_EQ(filesFirst, expectedFiles);
}

TEST_F(Enumeration, AKeptListingServesOnlyTheSameFolderRightAfterAndOnlyWhileReused) {
    const auto folder = dir.system("top\\");
    files.reuseListings(true);
    entriesWithAttributes(files, folder, EntryKinds::NormalFiles);
    entriesWithAttributes(files, dir.system("top\\sub\\"), EntryKinds::NormalFiles);
    dir.write("top/new.txt", "n");
    // Three files at the start and new.txt make 4. Three would mean that the listing of top had
    // outlived the enumeration of sub.
    EXPECT_EQ(entriesWithAttributes(files, folder, EntryKinds::NormalFiles).size(), 4u)
        << "another folder came between";
    dir.write("top/newer.txt", "n");
    files.reuseListings(false);
    // Switching reuse off must also disregard the listing kept by the enumeration just above,
    // which knows 4 files and not newer.txt.
    EXPECT_EQ(entriesWithAttributes(files, folder, EntryKinds::NormalFiles).size(), 5u) << "reuse is off";
    files.reuseListings(true);
    // Takes the first name and stops there. What has been read so far may be part of the folder,
    // so it must not serve the next enumeration, which has to find all 6 files.
    ASSERT_FALSE(files.firstEntry(folder + "*.*", EntryKinds::NormalFiles).empty());
    dir.write("top/newest.txt", "n");
    EXPECT_EQ(entriesWithAttributes(files, folder, EntryKinds::NormalFiles).size(), 6u)
        << "an enumeration cut short keeps nothing";
}

TEST(Clock, Formats) {
    namespace fc = platform::files_common;
    // The arguments go year, month, day, but the text puts the month first; single digits are
    // padded with a zero.
    EXPECT_EQ(fc::formatDate(2024, 3, 7), "03-07-2024");
    EXPECT_EQ(fc::formatDate(1999, 12, 31), "12-31-1999");
    EXPECT_EQ(fc::formatTime(9, 5, 3), "09:05:03");
    EXPECT_EQ(fc::formatTime(23, 59, 0), "23:59:00");
    EXPECT_EQ(fc::formatTime(0, 0, 0), "00:00:00");
}

TEST(Clock, ReadsTheLocalDateAndTime) {
    platform::FileSystem files;
    const auto local = [](const char* format) {
        const auto now = std::time(nullptr);
        std::tm fields{};
        localtime_r(&now, &fields);
        char text[32];
        std::strftime(text, sizeof text, format, &fields);
        return std::string(text);
    };
    // The clock may move on to the next second during the calls, so the layer's reading is put
    // between two of the test's own and has to equal one of them.
    const auto before = local("%m-%d-%Y %H:%M:%S");
    const auto read = files.currentDate() + " " + files.currentTime();
    const auto after = local("%m-%d-%Y %H:%M:%S");
    EXPECT_TRUE(read == before || read == after) << read;
    // Checks the shape apart from the value: digits and separators must stand where the mask has
    // them.
    EXPECT_EQ(testing_support::maskClock(read), "mm-dd-yyyy hh:mm:ss") << read;
}

}  // namespace
