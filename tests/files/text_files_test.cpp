#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <optional>

#include "platform/files.h"
#include "platform/text.h"
#include "tests/support/child_process.h"
#include "tests/support/held_file.h"
#include "tests/support/temp_dir.h"

namespace {

using platform::FileError;
using testing_support::TempDir;

std::string_view endName(platform::LineEnd end) {
    switch (end) {
    case platform::LineEnd::None: return "";
    case platform::LineEnd::Lf: return "<LF>";
    case platform::LineEnd::Cr: return "<CR>";
    case platform::LineEnd::CrLf: return "<CRLF>";
    }
    return "?";
}

struct Line {
    std::string text;
    platform::LineEnd end;
};

// Every line of a file with its end, read as the pass reads it: atEnd before each readLine.
std::vector<Line> linesOf(const std::string& path) {
    platform::TextInput in;
    EXPECT_FALSE(in.open(path).failed()) << path;
    std::vector<Line> lines;
    Line line{};
    while (!in.atEnd()) {
        const auto error = in.readLine(line.text, line.end);
        EXPECT_FALSE(error.failed()) << error.description;
        if (error.failed()) break;
        lines.push_back(line);
    }
    EXPECT_EQ(in.readLine(line.text).code, 62) << "reading past the end is an error, not an empty line";
    return lines;
}

// The lines as text, each followed by the name of its end: "one<LF>", "two".
std::vector<std::string> shown(const std::vector<Line>& lines) {
    std::vector<std::string> texts;
    for (const auto& line : lines) texts.push_back(line.text + std::string(endName(line.end)));
    return texts;
}

struct LineCase {
    std::string name;
    std::string bytes;
    std::vector<std::string> lines;
};

class LineEnds : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineEnds, SplitAtCrLfLoneCrOrLoneLf) {
    TempDir dir;
    dir.write("in.txt", GetParam().bytes);
    EXPECT_EQ(shown(linesOf(dir.system("in.txt"))), GetParam().lines);
}

TEST_P(LineEnds, WrittenBackWithTheirEndsTheFileIsTheSame) {
    TempDir dir;
    dir.write("in.txt", GetParam().bytes);
    const auto lines = linesOf(dir.system("in.txt"));
    platform::TextOutput out;
    ASSERT_FALSE(out.create(dir.system("out.txt")).failed());
    for (const auto& line : lines) ASSERT_FALSE(out.writeLine(line.text, line.end).failed());
    ASSERT_FALSE(out.close().failed());
    EXPECT_TRUE(dir.read("out.txt") == GetParam().bytes);
}

std::string_view endBytes(platform::LineEnd end) {
    switch (end) {
    case platform::LineEnd::None: return "";
    case platform::LineEnd::Lf: return "\n";
    case platform::LineEnd::Cr: return "\r";
    case platform::LineEnd::CrLf: return "\r\n";
    }
    return "";
}

// Reading with a skip of the lines without "O" (letter case ignored) before every line: the
// pieces passed over and the lines read make up the file again, and no piece holds an "o".
TEST_P(LineEnds, LinesWithoutTheTextArePassedOverWhole) {
    TempDir dir;
    dir.write("in.txt", GetParam().bytes);
    platform::TextInput in;
    ASSERT_FALSE(in.open(dir.system("in.txt")).failed());
    std::string again;
    std::string line;
    platform::LineEnd end{};
    while (!in.atEnd()) {
        const auto skipped = in.skipLinesWithout("O", [&again](std::string_view lines) {
            EXPECT_FALSE(platform::findNoCase(lines, "O")) << testing::PrintToString(std::string(lines));
            again += lines;
            return true;
        });
        ASSERT_FALSE(skipped.failed()) << skipped.description;
        if (in.atEnd()) break;
        ASSERT_FALSE(in.readLine(line, end).failed());
        again += line + std::string(endBytes(end));
    }
    EXPECT_TRUE(again == GetParam().bytes);
}

const std::string longA(65535, 'a');    // puts the first byte of its line end last in a 64 KiB read
const std::string huge(3 << 20, 'x');  // one line of 3 MiB

INSTANTIATE_TEST_SUITE_P(
    Cases, LineEnds,
    ::testing::Values(LineCase{"EmptyFile", "", {}},
                      LineCase{"CrLf", "one\r\ntwo\r\n", {"one<CRLF>", "two<CRLF>"}},
                      LineCase{"LoneCr", "one\rtwo", {"one<CR>", "two"}},
                      LineCase{"Lf", "one\ntwo\n", {"one<LF>", "two<LF>"}},
                      LineCase{"LoneLf", "\n", {"<LF>"}},
                      LineCase{"Mixed", "one\ntwo\r\nthree\n\nfour\rfive", {"one<LF>", "two<CRLF>", "three<LF>", "<LF>", "four<CR>", "five"}},
                      LineCase{"LfCr", "a\n\rb", {"a<LF>", "<CR>", "b"}},
                      LineCase{"CrCrLf", "\r\r\n", {"<CR>", "<CRLF>"}},
                      LineCase{"EmptyLines", "\r\n\r\r\n", {"<CRLF>", "<CR>", "<CRLF>"}},
                      LineCase{"LastLineWithoutEnd", "one\r\ntwo", {"one<CRLF>", "two"}},
                      LineCase{"BytesKept", std::string("a\0b\xff\xe0 \r\n", 8), {std::string("a\0b\xff\xe0 <CRLF>", 12)}},
                      LineCase{"CrLfAcrossTwoReads", longA + "\r\nb", {longA + "<CRLF>", "b"}},
                      LineCase{"CrCrAcrossTwoReads", longA + "\r\rb", {longA + "<CR>", "<CR>", "b"}},
                      LineCase{"LoneCrLastInARead", longA + "\r" + "b\nc", {longA + "<CR>", "b<LF>", "c"}},
                      LineCase{"LfLastInARead", longA + "\nb", {longA + "<LF>", "b"}},
                      LineCase{"LineOfMegabytes", huge + "\nend", {huge + "<LF>", "end"}}),
    [](const auto& info) { return info.param.name; });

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

TEST(TextFiles, EachLineIsWrittenWithTheEndItIsGivenCrLfWithoutOne) {
    TempDir dir;
    platform::TextOutput out;
    ASSERT_FALSE(out.create(dir.system("out.txt")).failed());
    for (const std::string_view line : {"one", "", "lone\nfeed", "cr\r"}) EXPECT_FALSE(out.writeLine(line).failed());
    using platform::LineEnd;
    for (const auto end : {LineEnd::Lf, LineEnd::Cr, LineEnd::CrLf, LineEnd::None}) {
        EXPECT_FALSE(out.writeLine(endName(end), end).failed());
    }
    EXPECT_FALSE(out.close().failed());
    EXPECT_EQ(dir.read("out.txt"), "one\r\n\r\nlone\nfeed\r\ncr\r\r\n<LF>\n<CR>\r<CRLF>\r\n");
}

TEST(TextFiles, ManyLinesGoThroughTheBuffer) {
    TempDir dir;
    platform::TextOutput out;
    ASSERT_FALSE(out.create(dir.system("out.txt")).failed());
    std::string expected;
    for (int i = 0; i < 50000; ++i) {
        const auto line = "line " + std::to_string(i);
        ASSERT_FALSE(out.writeLine(line).failed());
        expected += line + "\r\n";
    }
    ASSERT_FALSE(out.close().failed());
    EXPECT_EQ(dir.read("out.txt"), expected);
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
