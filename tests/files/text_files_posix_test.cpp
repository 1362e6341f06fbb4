#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <optional>

#include "platform/files/files.h"
#include "platform/text/text.h"
#include "tests/support/child_process.h"
#include "tests/support/held_file.h"
#include "tests/support/temp_dir.h"

// The text files' failures as only POSIX makes them: FIFOs, refusals in a child without root's
// override, leased files, /proc, a file-size limit; identities and permission bits kept.

namespace {

using platform::FileError;
using testing_support::TempDir;

struct OpenCase {
    std::string name;
    std::string path;  // below the temporary folder, system form
    int code;
    std::string description;
};

// A folder with a file, a subfolder and a FIFO, for the failures of opening.
class OpenFailures : public ::testing::TestWithParam<OpenCase> {
protected:
    void SetUp() override {
        dir.write("file.txt", "x\r\n");
        dir.makeFolder("sub");
        ASSERT_EQ(mkfifo((dir / "pipe.txt").c_str(), 0600), 0);
    }
    std::string path() const { return dir.system() + "\\" + GetParam().path; }
    TempDir dir;
};

TEST_P(OpenFailures, ReadingFailsWithItsNumber) {
    platform::TextInput in;
    const auto error = in.open(path());
    EXPECT_EQ(error.code, GetParam().code) << error.description;
    EXPECT_EQ(error.description, GetParam().description);
    EXPECT_FALSE(in.isOpen());
}

TEST_P(OpenFailures, WritingFailsWithItsNumberOrCreatesAMissingFile) {
    platform::TextOutput out;
    const auto error = out.create(path());
    const bool created = GetParam().code == platform::ErrFileNotFound;
    EXPECT_EQ(error.code, created ? 0 : GetParam().code) << error.description;
    EXPECT_EQ(error.description, created ? "" : GetParam().description);
    EXPECT_EQ(out.isOpen(), created);
    EXPECT_TRUE(std::filesystem::is_fifo(dir / "pipe.txt"));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, OpenFailures,
                         ::testing::Values(OpenCase{"MissingFile", "none.txt", platform::ErrFileNotFound, "File not found"},
                                           OpenCase{"MissingFolder", "none\\x.txt", platform::ErrPathNotFound, "Path not found"},
                                           OpenCase{"BelowAFile", "file.txt\\x.txt", platform::ErrPathNotFound, "Path not found"},
                                           OpenCase{"Folder", "sub", platform::ErrPathFileAccess, "Path/File access error"},
                                           OpenCase{"FifoNeverOpened", "pipe.txt", platform::ErrPathFileAccess, "Path/File access error"},
                                           // The number alone would not tell what is wrong with the name.
                                           OpenCase{"NameTooLong", std::string(300, 'n'), platform::ErrPathFileAccess,
                                                    "Path/File access error (File name too long)"}),
                         [](const auto& info) { return info.param.name; });
// clang-format on

// What the host refuses, numbered as on the desktop the system comes from: a file or folder that
// may not be read or written is 75, a file another program holds is 70. Each opening runs in a
// child without root's file access override; the test process holds the leased files.
struct RefusalCase {
    std::string name;
    enum class Opening { Reading, Writing } opening;
    std::string path;  // below the temporary folder, system form
    int code;
    std::string description;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class Refusals : public ::testing::TestWithParam<RefusalCase> {
protected:
    void SetUp() override {
        dir.write("unreadable.txt", "x");
        dir.write("read-only.txt", "x");
        dir.makeFolder("locked");
        dir.write("unsearchable/a.txt", "x");
        dir.write("read by another.txt", "x");
        dir.write("written by another.txt", "x");
        ASSERT_EQ(chmod((dir / "unreadable.txt").c_str(), 0), 0);
        ASSERT_EQ(chmod((dir / "read-only.txt").c_str(), 0444), 0);
        ASSERT_EQ(chmod((dir / "locked").c_str(), 0555), 0);
        ASSERT_EQ(chmod((dir / "unsearchable").c_str(), 0666), 0);
        readByAnother.emplace(dir / "read by another.txt", testing_support::HeldFile::Use::Reading);
        writtenByAnother.emplace(dir / "written by another.txt", testing_support::HeldFile::Use::Writing);
    }
    void TearDown() override {
        chmod((dir / "locked").c_str(), 0755);
        chmod((dir / "unsearchable").c_str(), 0755);
    }

    testing_support::TempDir dir;
    std::optional<testing_support::HeldFile> readByAnother;
    std::optional<testing_support::HeldFile> writtenByAnother;
};

TEST_P(Refusals, OpeningIsRefusedWithTheDesktopsNumber) {
    const auto& c = GetParam();
    const auto path = dir.system() + "\\" + c.path;
    const auto result = testing_support::textFromChild([&] {
        testing_support::dropFileAccessOverride();
        platform::TextInput in;
        platform::TextOutput out;
        const auto error = c.opening == RefusalCase::Opening::Reading ? in.open(path) : out.create(path);
        return std::to_string(error.code) + " " + error.description;
    });
    EXPECT_EQ(result, std::to_string(c.code) + " " + c.description);
}

using Opening = RefusalCase::Opening;
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, Refusals,
    ::testing::Values(
        RefusalCase{"UnreadableFile", Opening::Reading, "unreadable.txt", 75, "Path/File access error"},
        RefusalCase{"UnreadableFileForWriting", Opening::Writing, "unreadable.txt", 75, "Path/File access error"},
        RefusalCase{"ReadOnlyFile", Opening::Writing, "read-only.txt", 75, "Path/File access error"},
        RefusalCase{"NewFileInAFolderWithoutWritePermission", Opening::Writing, "locked\\new.txt", 75, "Path/File access error"},
        RefusalCase{"FileInAFolderThatMayNotBeSearched", Opening::Reading, "unsearchable\\a.txt", 75, "Path/File access error"},
        RefusalCase{"FileAnotherProgramReads", Opening::Writing, "read by another.txt", 70, "Permission denied"},
        RefusalCase{"FileAnotherProgramWrites", Opening::Reading, "written by another.txt", 70, "Permission denied"}),
    [](const auto& info) { return info.param.name; });
// clang-format on

// Guards against a read failure being taken for the end of the file.
TEST(TextFiles, ReadFailureIsReportedNotTakenForTheEnd) {
    if (!std::filesystem::exists("/proc/self/mem")) GTEST_SKIP() << "no /proc";
    platform::TextInput in;  // reading this regular file at offset 0 fails with EIO
    ASSERT_FALSE(in.open("\\proc\\self\\mem").failed());
    EXPECT_FALSE(in.atEnd());
    std::string line;
    EXPECT_EQ(in.readLine(line).code, 57);
    EXPECT_TRUE(in.atEnd()) << "reported once, then the file counts as ended";
}

TEST(TextFiles, CreateEmptiesAnExistingFileKeepingItsIdentityAndPermissions) {
    TempDir dir;
    dir.write("out.txt", std::string(100000, 'o'));
    const auto path = dir / "out.txt";
    std::filesystem::permissions(path, std::filesystem::perms(0640));
    struct stat before {};
    ASSERT_EQ(stat(path.c_str(), &before), 0);

    platform::TextOutput out;
    ASSERT_FALSE(out.create(dir.system("out.txt")).failed());
    ASSERT_FALSE(out.writeLine("new").failed());
    ASSERT_FALSE(out.close().failed());

    struct stat after {};
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_EQ(dir.read("out.txt"), "new\r\n");
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode & 0777, 0640u);
}

// Guards against a rewrite that gives up the old content before the new one is written.
TEST(TextFiles, OverwriteKeepsTheOldTailUntilCloseCutsIt) {
    TempDir dir;
    dir.write("out.txt", std::string(100000, 'o'));
    struct stat before {};
    ASSERT_EQ(stat((dir / "out.txt").c_str(), &before), 0);

    platform::TextOutput out;
    ASSERT_FALSE(out.overwrite(dir.system("out.txt")).failed());
    ASSERT_FALSE(out.writeLine("new").failed());
    ASSERT_FALSE(out.flush().failed());
    EXPECT_EQ(dir.read("out.txt"), "new\r\n" + std::string(100000 - 5, 'o')) << "flushed over the old content";
    ASSERT_FALSE(out.writeLine("last").failed());
    ASSERT_FALSE(out.close().failed());

    EXPECT_EQ(dir.read("out.txt"), "new\r\nlast\r\n");
    struct stat after {};
    ASSERT_EQ(stat((dir / "out.txt").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
}

// Lowers the file size limit so that writes fail with EFBIG, as on a volume that is full.
class SizeLimit {
public:
    explicit SizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = saved_;
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~SizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = nullptr;
};

TEST(TextFiles, WriteFailureIsReportedByWriteLineAndClose) {
    TempDir dir;
    platform::TextOutput out;
    ASSERT_FALSE(out.create(dir.system("big.txt")).failed());
    SizeLimit limit(100000);
    FileError first;
    for (int i = 0; i < 10000 && !first.failed(); ++i) first = out.writeLine(std::string(99, 'x'));
    EXPECT_EQ(first.code, platform::ErrDiskFull) << first.description;
    EXPECT_EQ(out.writeLine("more").code, platform::ErrDiskFull) << "the failure stays";
    EXPECT_EQ(out.close().code, platform::ErrDiskFull);
}

TEST(TextFiles, FailedFlushIsReportedByClose) {
    TempDir dir;
    platform::TextOutput out;
    ASSERT_FALSE(out.create(dir.system("small.txt")).failed());
    SizeLimit limit(1000);
    for (int i = 0; i < 50; ++i) ASSERT_FALSE(out.writeLine(std::string(98, 'x')).failed()) << "still buffered";
    EXPECT_EQ(out.close().code, platform::ErrDiskFull);
    EXPECT_FALSE(out.isOpen());
}

}  // namespace
