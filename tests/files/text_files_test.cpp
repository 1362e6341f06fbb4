#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <vector>

#include "platform/files/files.h"
#include "platform/search/line_search.h"
#include "platform/text/text.h"
#include "tests/support/temp_dir.h"

namespace {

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

struct ScannedLines {
    std::vector<Line> lines;
    std::vector<bool> found;
    int scanned = 0;  // lines searched without being held
};

// Every line of a file, a line longer than the buffer scanned and read again, the others read;
// found: whether the text is in the line.
ScannedLines scannedLinesOf(const std::string& path, const std::string& search,
                            platform::TextEncoding encoding = platform::TextEncoding::Utf8) {
    platform::TextInput in;
    EXPECT_FALSE(in.open(path).failed()) << path;
    in.readAs(encoding);
    const platform::CaseBlindMatcher matcher(search, platform::Characters::Utf8);
    ScannedLines result;
    while (!in.atEnd()) {
        Line line{};
        if (platform::canSearchInPieces(in, matcher)) {
            const auto searched = platform::searchInPieces(in, matcher);
            EXPECT_FALSE(searched.failed()) << searched.error().description;
            if (searched.failed()) break;
            const auto& scanned = searched->line;
            const auto again = in.readAgain(scanned, [&](std::string_view piece) { line.text += piece; });
            EXPECT_FALSE(again.failed()) << again.description;
            EXPECT_EQ(line.text.size(), scanned.size);
            line.end = scanned.end;
            result.found.push_back(searched->found);
            ++result.scanned;
        } else {
            const auto error = in.readLine(line.text, line.end);
            EXPECT_FALSE(error.failed()) << error.description;
            if (error.failed()) break;
            result.found.push_back(matcher.find(line.text).has_value());
        }
        result.lines.push_back(line);
    }
    return result;
}

// Whether the text is in each line, letter case ignored.
std::vector<bool> foundIn(const std::vector<Line>& lines, const std::string& search) {
    const platform::CaseBlindMatcher matcher(search, platform::Characters::Utf8);
    std::vector<bool> found;
    for (const auto& line : lines) found.push_back(matcher.find(line.text).has_value());
    return found;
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
    std::string search = "O";  // the text the skip below passes lines over without
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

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

const std::string longA(65535, 'a');   // puts the first byte of its line end last in a 64 KiB read
const std::string huge(3 << 20, 'x');  // one line of 3 MiB

// A line of megabytes whose every byte tells its place (a period of 7 bytes against blocks of a
// power of two), so a block written twice, left out or out of order shows.
std::string placedBytes(std::size_t size) {
    std::string bytes(size, ' ');
    for (std::size_t at = 0; at < size; ++at) bytes[at] = static_cast<char>('a' + at % 7);
    return bytes;
}
const std::string placed = placedBytes((5 << 19) + 3);  // 2.5 MiB and 3 bytes

// The lines of a piece of whole lines, each with its end.
std::vector<Line> linesIn(std::string_view bytes) {
    using platform::LineEnd;
    std::vector<Line> lines;
    while (!bytes.empty()) {
        const auto stop = bytes.find_first_of("\r\n");
        if (stop == std::string_view::npos) {
            lines.push_back({std::string(bytes), LineEnd::None});
            break;
        }
        const bool crLf = bytes.substr(stop, 2) == "\r\n";
        lines.push_back({std::string(bytes.substr(0, stop)),
                         crLf ? LineEnd::CrLf : (bytes[stop] == '\r' ? LineEnd::Cr : LineEnd::Lf)});
        bytes.remove_prefix(stop + (crLf ? 2 : 1));
    }
    return lines;
}

// A line longer than the buffer, searched as it is read and read again, is the line readLine
// reads, and holds the text where it does.
TEST_P(LineEnds, ALongLineScannedIsTheLineRead) {
    TempDir dir;
    dir.write("in.txt", GetParam().bytes);
    const auto scanned = scannedLinesOf(dir.system("in.txt"), GetParam().search);
    EXPECT_EQ(shown(scanned.lines), GetParam().lines);
    EXPECT_EQ(scanned.found, foundIn(scanned.lines, GetParam().search));
}

// Reading with a skip of the lines without the case's text (letter case ignored) before every
// line: the pieces passed over are whole lines, which with the lines read are the file's lines
// and make up the file again, and no piece holds the text.
TEST_P(LineEnds, LinesWithoutTheTextArePassedOverWhole) {
    TempDir dir;
    dir.write("in.txt", GetParam().bytes);
    platform::TextInput in;
    ASSERT_FALSE(in.open(dir.system("in.txt")).failed());
    const platform::CaseBlindMatcher search(GetParam().search);
    std::vector<Line> lines;
    std::string again;
    Line line{};
    while (!in.atEnd()) {
        const auto skipped = platform::skipLinesWithout(in, search, [&](std::string_view piece) {
            EXPECT_FALSE(search.find(piece)) << testing::PrintToString(std::string(piece));
            const auto inPiece = linesIn(piece);
            lines.insert(lines.end(), inPiece.begin(), inPiece.end());
            again += piece;
            return true;
        });
        ASSERT_FALSE(skipped.failed()) << skipped.description;
        if (in.atEnd()) break;
        ASSERT_FALSE(in.readLine(line.text, line.end).failed());
        lines.push_back(line);
        again += line.text + std::string(endBytes(line.end));
    }
    EXPECT_EQ(shown(lines), GetParam().lines);
    EXPECT_TRUE(again == GetParam().bytes);
}

// After the first read of 64 KiB, the skip carries the line it cuts over to the front of the
// buffer and reads only as much as fills it again, so a later read ends where the whole lines of
// the read before ended, 64 KiB on. Here: a line of 999 bytes, a line that goes on past the first
// read and ends 100 bytes into the second, and a line whose text ends with last, the last bytes
// of that second read, and goes on with after; lines are that line and those after it as read.
LineCase aroundTheSecondRead(std::string name, const std::string& last, const std::string& after,
                             std::vector<std::string> lines, std::string search = "O") {
    constexpr std::size_t Read = 65536;
    const std::string first(999, 'f');
    const std::string second(Read + 100 - (first.size() + 1), 's');
    const std::string third(Read + first.size() + 1 - last.size() - (first.size() + 1 + second.size() + 1), 't');
    lines.front() = third + lines.front();
    lines.insert(lines.begin(), {first + "<LF>", second + "<LF>"});
    return {std::move(name), first + "\n" + second + "\n" + third + last + after, std::move(lines), std::move(search)};
}

// clang-format off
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
                      LineCase{"LineOfMegabytes", huge + "\nend", {huge + "<LF>", "end"}},
                      LineCase{"LineOfMegabytesInPlace", placed + "\r\n" + placed, {placed + "<CRLF>", placed}},
                      LineCase{"LongLinesInTurn", huge + "\r\n" + std::string(200000, 'b') + "\rend" + huge, {huge + "<CRLF>", std::string(200000, 'b') + "<CR>", "end" + huge}},
                      aroundTheSecondRead("CrLfAcrossALaterRead", "\r", "\nend", {"<CRLF>", "end"}),
                      aroundTheSecondRead("LoneCrLastInALaterRead", "\r", "b\nc", {"<CR>", "b<LF>", "c"}),
                      aroundTheSecondRead("CrCrLfAcrossALaterRead", "\r\r", "\nz", {"<CR>", "<CRLF>", "z"}),
                      aroundTheSecondRead("CharacterAcrossALaterRead", "x\xC3", "\xA0x\n", {"x\xC3\xA0x<LF>"}, "\xC3\x80"),
                      aroundTheSecondRead("OccurrenceAcrossALaterRead", "nee", "dle\n", {"needle<LF>"}, "NEEDLE")),
    [](const auto& info) { return info.param.name; });
// clang-format on

// Long lines with occurrences of a text whose forms differ in length (ſ is s, K the Kelvin sign
// is k) at random places, around the reads most of all, with random ends: each line scanned is
// the line read, found where an occurrence is; a file with a mark is read after it.
TEST(TextFiles, LongLinesScannedFindWhatTheLinesHold) {
    TempDir dir;
    std::mt19937 random(77);
    const std::vector<std::string> occurrences{"ſilk", "SILK", "\u212Aeep"};
    const std::vector<std::string> ends{"", "\r", "\n", "\r\n"};
    const auto pick = [&](std::size_t count) {
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
    };
    for (int round = 0; round < 40; ++round) {
        std::string bytes = round % 4 == 0 ? "\xEF\xBB\xBF" : "";
        std::string expected;
        for (int lineNumber = 0; lineNumber < 3; ++lineNumber) {
            std::string line(65536 * (1 + pick(3)) + pick(200), lineNumber % 2 == 0 ? 'x' : 'e');
            for (std::size_t count = pick(3); count > 0; --count) {
                const auto near = pick(2) == 0 ? 65536 * (1 + pick(line.size() / 65536)) : pick(line.size());
                const auto at = std::min(line.size(), near < 12 ? near : near - pick(12));
                line.insert(at, occurrences[pick(occurrences.size())]);
            }
            if (pick(3) == 0) line.insert(pick(line.size()), "è€");
            const auto& end = ends[pick(ends.size())];
            bytes += line + end;
            if (end.empty() && lineNumber < 2) bytes += "\n";
        }
        dir.write("in.txt", bytes);
        const auto read = linesOf(dir.system("in.txt"));
        const auto encoding = round % 4 == 0 ? platform::TextEncoding::Utf8WithMark : platform::TextEncoding::Utf8;
        const auto scanned = scannedLinesOf(dir.system("in.txt"), "silk", encoding);
        ASSERT_EQ(scanned.scanned, 3) << "round " << round;
        ASSERT_EQ(scanned.lines.size(), read.size()) << "round " << round;
        for (std::size_t i = 0; i < read.size(); ++i) {
            const auto text = i == 0 && round % 4 == 0 ? read[i].text.substr(3) : read[i].text;
            ASSERT_TRUE(scanned.lines[i].text == text) << "round " << round << ", line " << i;
            ASSERT_EQ(scanned.lines[i].end, read[i].end) << "round " << round << ", line " << i;
        }
        ASSERT_EQ(scanned.found, foundIn(scanned.lines, "silk")) << "round " << round;
    }
}

// A file written between the scan of its line and the reading again is told, never taken for
// the line searched.
TEST(TextFiles, ALineReadAgainAfterItsFileWasWrittenFails) {
    TempDir dir;
    const std::string line(200000, 'x');
    dir.write("in.txt", line + "needle\r\nend");
    platform::TextInput in;
    ASSERT_FALSE(in.open(dir.system("in.txt")).failed());
    const platform::CaseBlindMatcher matcher("needle", platform::Characters::Utf8);
    ASSERT_TRUE(platform::canSearchInPieces(in, matcher));
    const auto searched = platform::searchInPieces(in, matcher);
    ASSERT_FALSE(searched.failed());
    EXPECT_TRUE(searched->found);
    {
        std::ofstream out(dir.path() / "in.txt", std::ios::binary | std::ios::app);
        out << "more";
    }
    std::string again;
    EXPECT_TRUE(in.readAgain(searched->line, [&](std::string_view piece) { again += piece; }).failed());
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

}  // namespace

namespace {

std::string_view stepName(platform::RewriteStep::Kind kind) {
    switch (kind) {
    case platform::RewriteStep::Kind::Writing: return "writing to";
    case platform::RewriteStep::Kind::Wrote: return "wrote to";
    case platform::RewriteStep::Kind::Cutting: return "cutting to";
    case platform::RewriteStep::Kind::Cut: return "cut to";
    }
    return "?";
}

// Guards against a rewrite whose steps a record cannot follow: every step is told before and
// after it, with the file's size as the step found or left it; one that keeps its file's length
// tells its last write as the end of the rewrite, and no cut follows.
TEST(TextFiles, ARewriteTellsEveryStepWithTheFileAsItIs) {
    struct Case {
        const char* original;
        const char* line;
        const char* steps;
    };
    const Case cases[] = {
        {"the original, longer\r\n", "short",
         "writing to 7, size 22\nwrote to 7, size 22\ncutting to 7, size 22\ncut to 7, size 7\n"},
        {"the original\r\n", "the result!!", "writing to 14, size 14\nwrote to 14, size 14, to its end\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        TempDir dir;
        dir.write("f.txt", c.original);
        platform::TextOutput out;
        std::string steps;
        const auto watch = [&steps](const platform::RewriteStep& step) {
            steps += std::string(stepName(step.kind)) + " " + std::to_string(step.end) + ", size " +
                     std::to_string(step.state.size) + (step.toItsEnd ? ", to its end" : "") + "\n";
            return platform::FileError{};
        };
        ASSERT_FALSE(out.rewrite(dir.system("f.txt"), watch).failed());
        EXPECT_EQ(out.openedState()->size, std::string(c.original).size());
        EXPECT_FALSE(out.writeLine(c.line, platform::LineEnd::CrLf).failed());
        EXPECT_FALSE(out.close().failed());
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(dir.read("f.txt"), std::string(c.line) + "\r\n");
    }
}

// Guards against two windows rewriting one file at once: while one rewrite holds it, another gets
// 70 and writes nothing; a rewrite given up is neither written out nor cut.
TEST(TextFiles, ARewriteHoldsItsFileAgainstAnotherRewrite) {
    TempDir dir;
    dir.write("f.txt", "the original\r\n");
    platform::TextOutput first;
    platform::TextOutput second;
    ASSERT_FALSE(first.rewrite(dir.system("f.txt"), nullptr).failed());
    EXPECT_EQ(second.rewrite(dir.system("f.txt"), nullptr).code, platform::ErrPermissionDenied);
    EXPECT_FALSE(second.isOpen());
    EXPECT_FALSE(first.writeLine("x", platform::LineEnd::Lf).failed());
    first.discard();
    EXPECT_EQ(dir.read("f.txt"), "the original\r\n");
    ASSERT_FALSE(second.rewrite(dir.system("f.txt"), nullptr).failed()) << "free once the first is closed";
    EXPECT_FALSE(second.writeLine("new", platform::LineEnd::Lf).failed());
    EXPECT_FALSE(second.close().failed());
    EXPECT_EQ(dir.read("f.txt"), "new\n");
}

}  // namespace
