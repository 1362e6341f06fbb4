#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/files/file_keeping.h"
#include "platform/files/file_lock.h"
#include "platform/files/files.h"
#include "platform/files/internal/files_common.h"
#include "tests/support/held_file.h"
#include "tests/support/host_entries.h"
#include "tests/support/temp_dir.h"

// What the Win32 hooks of the file layer do that a Windows disk asks for: attributes in place of
// dot names and permission bits, GetLastError's codes, names that ignore letter case, hard links.

namespace {

using testing_support::TempDir;

// SetFileAttributesA replaces the whole set, so the present attributes are read and the new ones
// joined to them. A failed ASSERT leaves this helper only; the calling test goes on.
void addAttributes(const std::string& path, DWORD added) {
    ASSERT_NE(SetFileAttributesA(path.c_str(), GetFileAttributesA(path.c_str()) | added), FALSE) << path;
}

// Compares with wanted instead of testing for non-zero, so when several bits are asked for, one of
// them alone is not enough.
bool hasAttributes(const std::string& path, DWORD wanted) {
    return (GetFileAttributesA(path.c_str()) & wanted) == wanted;
}

// Goes through one enumeration to its end, which an empty name marks. The position is kept inside
// files, so no other enumeration may be started on it meanwhile. Names are sorted because their
// order is up to the disk's file system.
std::vector<std::string> allNames(platform::FileSystem& files, const std::string& pattern, platform::EntryKinds kinds) {
    std::vector<std::string> names;
    for (auto name = files.firstEntry(pattern, kinds); !name.empty(); name = files.nextEntry()) names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
}

// Regression: CopyFileA copies the read-only attribute, so the next backup onto that copy failed.
TEST(Win32Files, ABackupOfAReadOnlyFileIsMadeAgainAndAgain) {
    TempDir dir;
    dir.write("source.txt", "one\r\n");
    addAttributes(dir.system("source.txt"), FILE_ATTRIBUTE_READONLY);
    const auto first = platform::copyToNewFile(dir.system("source.txt"), dir.system("backup.tx_"));
    ASSERT_FALSE(first.failed()) << first.description;
    SetFileAttributesA(dir.system("source.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
    dir.write("source.txt", "two, longer\r\n");
    addAttributes(dir.system("source.txt"), FILE_ATTRIBUTE_READONLY);
    const auto again = platform::copyToNewFile(dir.system("source.txt"), dir.system("backup.tx_"));
    EXPECT_FALSE(again.failed()) << again.description;
    EXPECT_EQ(dir.read("backup.tx_"), "two, longer\r\n");
    SetFileAttributesA(dir.system("source.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
}

// A backup's name that is another name of the file itself (a hard link) is never cleared for the
// copy, however the same file is told; another file there is replaced.
TEST(Win32Files, ABackupNeverReplacesAHardLinkOfItsSource) {
    TempDir dir;
    dir.write("source.txt", "source\r\n");
    dir.write("other.txt", "other\r\n");
    ASSERT_NE(CreateHardLinkA(dir.system("source.tx_").c_str(), dir.system("source.txt").c_str(), nullptr), FALSE);

    EXPECT_EQ(platform::copyToNewFile(dir.system("source.txt"), dir.system("source.tx_")).code,
              platform::ErrPathFileAccess);
    EXPECT_EQ(dir.read("source.txt"), "source\r\n");
    const auto copied = platform::copyToNewFile(dir.system("source.txt"), dir.system("other.txt"));
    EXPECT_FALSE(copied.failed()) << copied.description;
    EXPECT_EQ(dir.read("other.txt"), "source\r\n");
}

// Regression: CREATE_ALWAYS refuses a hidden file; a hidden file listed by hand is rewritten.
TEST(Win32Files, AHiddenFileIsRewrittenAndStaysHidden) {
    TempDir dir;
    // Longer than what replaces it, so a file opened without being cut would keep the old tail.
    dir.write("hidden.txt", "old content, longer than the new\r\n");
    addAttributes(dir.system("hidden.txt"), FILE_ATTRIBUTE_HIDDEN);
    platform::TextOutput out;
    const auto created = out.create(dir.system("hidden.txt"));
    ASSERT_FALSE(created.failed()) << created.description;
    ASSERT_FALSE(out.writeLine("new").failed());
    ASSERT_FALSE(out.close().failed());
    EXPECT_EQ(dir.read("hidden.txt"), "new\r\n");
    // Making the file visible in order to write it would not do: the attribute must still be there
    // afterwards.
    EXPECT_TRUE(hasAttributes(dir.system("hidden.txt"), FILE_ATTRIBUTE_HIDDEN));
}

TEST(Win32Files, HiddenAndSystemEntriesNeverComeBackFromAnEnumeration) {
    TempDir dir;
    dir.write("a.txt", "x");
    dir.write(".profile", "x");
    dir.write("hidden.txt", "x");
    dir.write("system.txt", "x");
    dir.write("sub/b.txt", "x");
    dir.write("secret/c.txt", "x");
    addAttributes(dir.system("hidden.txt"), FILE_ATTRIBUTE_HIDDEN);
    addAttributes(dir.system("system.txt"), FILE_ATTRIBUTE_SYSTEM);
    // Hides the folder, not the file in it; the folder's name must then be missing from the
    // listing with folders below.
    addAttributes(dir.system("secret"), FILE_ATTRIBUTE_HIDDEN);
    platform::FileSystem files;
    const auto pattern = dir.system() + "\\*.*";
    EXPECT_EQ(allNames(files, pattern, platform::EntryKinds::NormalFiles),
              (std::vector<std::string>{".profile", "a.txt"}))
        << "a name beginning with a dot is hidden by its attributes only, as any other";
    EXPECT_EQ(allNames(files, pattern, platform::EntryKinds::NormalFilesAndFolders),
              (std::vector<std::string>{".", "..", ".profile", "a.txt", "sub"}));
    EXPECT_EQ(files.attributes(dir.system("sub")), platform::FolderAttribute);
    // Exactly 0 is expected, so the archive bit that Windows commonly sets on a new file must not
    // come through.
    EXPECT_EQ(files.attributes(dir.system("a.txt")), 0);
    EXPECT_EQ(files.attributes(dir.system("missing")), std::nullopt);
}

// One row of the error table: the path to open, whether it is opened to write or to read, and the
// number and text that must come back.
struct ErrorCase {
    const char* name;
    const char* path;  // below the temporary folder
    bool forWriting;
    int code;
    const char* description;  // the number's own text
};

class Win32Errors : public testing::TestWithParam<ErrorCase> {};

// Every case gets the same folder with all the obstacles in it, and its path picks the one it runs
// into. Both the number and its text are compared.
TEST_P(Win32Errors, NumbersComeFromTheSystemsCode) {
    const auto& c = GetParam();
    TempDir dir;
    dir.write("readonly.txt", "x");
    dir.makeFolder("folder");
    addAttributes(dir.system("readonly.txt"), FILE_ATTRIBUTE_READONLY);
    dir.write("held.txt", "x");
    // Keeps held.txt open until the end of the test, so opening it for writing clashes with this
    // use.
    const testing_support::HeldFile held(dir / "held.txt", testing_support::HeldFile::Use::Reading);
    platform::FileError error;
    if (c.forWriting) {
        platform::TextOutput out;
        error = out.create(dir.system(c.path));
    } else {
        platform::TextInput in;
        error = in.open(dir.system(c.path));
    }
    // Done before the checks and whatever the case was, so that the folder can be removed after a
    // failure too.
    SetFileAttributesA(dir.system("readonly.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(error.code, c.code) << error.description;
    EXPECT_EQ(error.description, c.description);
}

// Neighbouring causes must keep separate numbers: a missing name in an existing folder is not a
// missing folder, and a file marked read-only is not a file in use. A folder gives the same error
// in both directions.
INSTANTIATE_TEST_SUITE_P(
    Cases, Win32Errors,
    testing::Values(
        ErrorCase{"MissingFile", "none.txt", false, platform::ErrFileNotFound, "File not found"},
        ErrorCase{"MissingFolder", "none\\none.txt", false, platform::ErrPathNotFound, "Path not found"},
        ErrorCase{"MissingFolderForWriting", "none\\none.txt", true, platform::ErrPathNotFound, "Path not found"},
        // Wine lets root write a read-only file: the tests run as an ordinary user.
        ErrorCase{"ReadOnlyFileForWriting", "readonly.txt", true, platform::ErrPathFileAccess,
                  "Path/File access error"},
        ErrorCase{"HeldFileForWriting", "held.txt", true, platform::ErrPermissionDenied, "Permission denied"},
        ErrorCase{"FolderForReading", "folder", false, platform::ErrPathFileAccess, "Path/File access error"},
        ErrorCase{"FolderForWriting", "folder", true, platform::ErrPathFileAccess, "Path/File access error"}),
    [](const auto& info) { return info.param.name; });

TEST(Win32Files, OneFileHoweverItsPathIsSpelled) {
    TempDir dir;
    dir.write("Folder/Note.txt", "x");
    dir.write("other.txt", "x");
    const auto path = dir.system("Folder\\Note.txt");
    ASSERT_NE(CreateHardLinkA(dir.system("hard.txt").c_str(), path.c_str(), nullptr), FALSE);
    platform::FileSystem files;
    auto slashes = path;
    std::replace(slashes.begin(), slashes.end(), '\\', '/');
    auto upper = path;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    const auto note = files.identity(path);
    ASSERT_TRUE(note.has_value());
    EXPECT_EQ(files.identity(upper), note);
    EXPECT_EQ(files.identity(slashes), note);
    EXPECT_EQ(files.identity(dir.system("hard.txt")), note) << "a hard link is the same file";
    EXPECT_NE(files.identity(dir.system("other.txt")), note);
    EXPECT_FALSE(files.identity(dir.system("missing.txt")).has_value());
    // A backup onto the file itself under another spelling is refused and leaves it whole.
    EXPECT_EQ(platform::copyToNewFile(path, upper).code, platform::ErrPathFileAccess);
    EXPECT_EQ(dir.read("Folder/Note.txt"), "x");
}

TEST(Win32Files, BackslashAloneIsTheCurrentDrivesRoot) {
    TempDir dir;
    char previous[MAX_PATH * 4] = {};
    GetCurrentDirectoryA(sizeof previous, previous);
    ASSERT_NE(SetCurrentDirectoryA(dir.system().c_str()), FALSE);
    platform::FileSystem files;
    const auto root = files.attributes("\\");
    const auto drive = dir.system().substr(0, 3);
    const auto backslashRoot = files.identity("\\");
    const auto driveRoot = files.identity(drive);
    SetCurrentDirectoryA(previous);
    EXPECT_EQ(root, platform::FolderAttribute) << drive;
    ASSERT_TRUE(backslashRoot.has_value());
    EXPECT_EQ(backslashRoot, driveRoot);
    EXPECT_EQ(platform::hostPath("C:\\TOVERIN\\"), "C:\\TOVERIN\\");
    EXPECT_EQ(platform::systemPath("C:\\users"), "C:\\users");
    EXPECT_FALSE(allNames(files, "\\*.*", platform::EntryKinds::NormalFilesAndFolders).empty());
}

TEST(Win32Files, TheClockIsTheLocalTime) {
    SYSTEMTIME now{};
    platform::FileSystem files;
    const auto date = files.currentDate();
    GetLocalTime(&now);
    char expected[16];
    // Month first, padded to two digits, with a four-digit year: 7 March 2024 gives 03-07-2024,
    // ten characters, which fit the buffer with their closing NUL.
    std::snprintf(expected, sizeof expected, "%02u-%02u-%04u", now.wMonth, now.wDay, now.wYear);
    EXPECT_EQ(date, expected);
    // Eight characters are the length of hh:mm:ss.
    EXPECT_EQ(files.currentTime().size(), 8u);
}

// The lock file goes with its last holder, where a user unpacked the program, and one left by a
// holder that was killed is taken again and goes too.
TEST(Win32FileLock, TheLockFileGoesWhenItsHolderLetsGo) {
    TempDir dir;
    const auto path = dir.system("tessitore.lock");
    const auto exists = [&] { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; };
    {
        platform::FileLock first;
        platform::FileLock second;
        ASSERT_EQ(first.take(path), platform::FileLock::Outcome::Taken);
        EXPECT_TRUE(exists());
        EXPECT_EQ(second.take(path), platform::FileLock::Outcome::HeldElsewhere);
        first.release();
        EXPECT_FALSE(exists()) << "released";
        ASSERT_EQ(second.take(path), platform::FileLock::Outcome::Taken);
        EXPECT_TRUE(exists());
    }
    EXPECT_FALSE(exists()) << "its holder gone";

    dir.write("tessitore.lock", "");
    platform::FileLock left;
    EXPECT_EQ(left.take(path), platform::FileLock::Outcome::Taken) << "a lock file left behind";
    left.release();
    EXPECT_FALSE(exists()) << "a lock file left behind, released";
}

// Guards against a lock refused while the lock file, marked for deletion, waits for its last handle
// to close: Windows refuses to open it meanwhile and the take waits for it to go; Wine opens it,
// and the file then stays until the new holder lets go.
TEST(Win32FileLock, ATakeWaitsForALockFileMarkedForDeletionToGo) {
    TempDir dir;
    const auto path = dir.system("tessitore.lock");
    platform::FileLock first;
    ASSERT_EQ(first.take(path), platform::FileLock::Outcome::Taken);
    const HANDLE other = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    first.release();
    const HANDLE closing = CreateThread(
        nullptr, 0,
        [](void* handle) -> DWORD {
            Sleep(30);
            CloseHandle(static_cast<HANDLE>(handle));
            return 0;
        },
        other, 0, nullptr);
    platform::FileLock second;
    EXPECT_EQ(second.take(path), platform::FileLock::Outcome::Taken) << second.failure().description;
    WaitForSingleObject(closing, INFINITE);
    CloseHandle(closing);
}

// Guards against the program's own files opened through a link Wine shows as a plain file: the
// lock, marked for deletion as it is let go, took the link's target with it, the log emptied it,
// and a backup made anew removed it by the link's name. Each is refused as a link, and the target
// stays as it was.
TEST(Win32FileLock, ALinkAtTheProgramsOwnFilesIsRefusedAndItsTargetKept) {
    TempDir dir;
    TempDir elsewhere;
    elsewhere.write("precious.txt", "someone's file");
    std::vector<std::filesystem::path> made;
    for (const auto* name : {"tessitore.lock", "Elenco_Files_Modificati.txt"}) {
        if (!testing_support::makeUnixFileLink(dir / name, elsewhere / "precious.txt"))
            GTEST_SKIP() << "no file link made";
        made.push_back(dir / name);
    }
    ASSERT_TRUE(testing_support::makeUnixFileLink(dir / "lettera.tx_", elsewhere / "precious.txt"));
    made.push_back(dir / "lettera.tx_");
    dir.write("lettera.txt", "the listed file");
    EXPECT_EQ(platform::copyToNewFile(dir.system("lettera.txt"), dir.system("lettera.tx_")).code,
              platform::ErrFileAlreadyExists)
        << "a backup made where a link stands";
    platform::FileLock lock;
    EXPECT_EQ(lock.take(dir.system("tessitore.lock")), platform::FileLock::Outcome::Refused);
    EXPECT_EQ(lock.failure().code, platform::ErrFileAlreadyExists);
    lock.release();
    platform::TextOutput log;
    EXPECT_EQ(log.createOwn(dir.system("Elenco_Files_Modificati.txt")).code, platform::ErrFileAlreadyExists);
    for (const auto& link : made) testing_support::removeFileLink(link);
    EXPECT_EQ(elsewhere.read("precious.txt"), "someone's file");
}

}  // namespace
