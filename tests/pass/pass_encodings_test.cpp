// Every file in its own encoding, through the real pass: the texts typed in the window are found
// and put in by characters in UTF-8, UTF-8 with its mark, UTF-16 of both byte orders and the
// legacy code page; the file comes back in its encoding with its mark and its line ends, the log
// and the boxes show its lines in the system's code page.

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/controls.h"
#include "platform/files/text_encoding.h"
#include "tests/pass/pass_fixture.h"
#include "tests/support/encoded_text.h"
#include "tests/support/host_text.h"

namespace pass_test {
namespace {

using platform::Answer;
using platform::TextEncoding;
using testing_support::inHostText;

struct Encoding {
    const char* name;
    TextEncoding encoding;
    std::function<std::string(const std::string& utf8)> write;  // a text of the table on disk
};

void PrintTo(const Encoding& encoding, std::ostream* out) { *out << encoding.name; }

const std::vector<Encoding>& encodings() {
    static const std::vector<Encoding> all{
        {"Utf8", TextEncoding::Utf8, [](const std::string& text) { return text; }},
        {"Utf8WithMark", TextEncoding::Utf8WithMark, [](const std::string& text) { return "\xEF\xBB\xBF" + text; }},
        {"Utf16Le", TextEncoding::Utf16Le, testing_support::utf16Le},
        {"Utf16Be", TextEncoding::Utf16Be, testing_support::utf16Be},
        {"CodePage", TextEncoding::CodePage, testing_support::inLegacyCodePage}};
    return all;
}

// One pass over one file, the table's texts in UTF-8: typed in the window, in the file, in the
// boxes and in the log.
struct EncodedCase {
    const char* name;
    std::string file;
    std::string search;
    std::string replacement;      // empty: search only
    std::vector<Answer> answers;  // with confirmation on, one for each box
    std::vector<std::string> prompts;
    std::string result;  // the file after the pass
    std::vector<std::string> records;
};

void PrintTo(const EncodedCase& c, std::ostream* out) { *out << c.name; }

const std::vector<EncodedCase>& cases() {
    static const std::vector<EncodedCase> all{
        {"ReplacedByCharactersWhateverTheirCase",
         "Il caffè è buono\r\nCAFFÈ forte\nniente\r",
         "caffè",
         "tè",
         {},
         {},
         "Il tè è buono\r\ntè forte\nniente\r",
         {"Il tè è buono", "tè forte"}},
        {"FoundAndConfirmedAsTheUserReadsThem",
         "Il caffè è buono\r\nCAFFÈ forte\nniente\r",
         "CAFFÈ",
         "",
         {Answer::No, Answer::No},
         {"Trovata stringa Il caffè è buono\nAnnullo messaggi (S/N) ?",
          "Trovata stringa CAFFÈ forte\nAnnullo messaggi (S/N) ?"},
         "Il caffè è buono\r\nCAFFÈ forte\nniente\r",
         {"Il caffè è buono", "CAFFÈ forte"}},
        {"ProposalsConfirmedOneByOne",
         "città CITTÀ\rcittà",
         "città",
         "paese",
         {Answer::Yes, Answer::No, Answer::Yes},
         {"Confermi la nuova stringa paese CITTÀ", "Confermi la nuova stringa paese paese",
          "Confermi la nuova stringa paese"},
         "paese CITTÀ\rpaese",
         {"ANNULLATA SOSTITUZIONE - Stringa: paese CITTÀ", "paese"}},
        {"NothingReplacedComesBackAsItWas", "Ÿ è\r\n\r\nÿ\n", "nulla", "altro", {}, {}, "Ÿ è\r\n\r\nÿ\n", {}},
        {"LettersOfTheCodePageAboveLatin1",
         "ŸES Œuvre\r\nœuvre",
         "ÿes œuvre",
         "sì Opera",
         {},
         {},
         "sì Opera\r\nœuvre",
         {"sì Opera"}},
        {"DoubleByteCharacters",
         "日本語のテキスト\r\nにほんご 日本\n",
         "日本",
         "英国",
         {},
         {},
         "英国語のテキスト\r\nにほんご 英国\n",
         {"英国語のテキスト", "にほんご 英国"}},
        {"DoubleByteCharactersConfirmed",
         "日本語\r\n日本",
         "日本",
         "英国",
         {Answer::Yes, Answer::No},
         {"Confermi la nuova stringa 英国語", "Confermi la nuova stringa 英国"},
         "英国語\r\n日本",
         {"英国語", "ANNULLATA SOSTITUZIONE - Stringa: 日本"}},
    };
    return all;
}

struct Encodings : PassFixture, ::testing::Test {};

struct EncodingsTable : PassFixture, ::testing::TestWithParam<std::tuple<Encoding, EncodedCase>> {};

TEST_P(EncodingsTable, FindAndReplaceByCharactersInTheFilesEncoding) {
    const auto& [encoding, c] = GetParam();
    std::string typedSearch;
    std::string typedReplacement;
    std::string onDisk;
    std::string result;
    try {
        typedSearch = inHostText(c.search);
        typedReplacement = inHostText(c.replacement);
        onDisk = encoding.write(c.file);
        result = encoding.write(c.result);
    } catch (const std::invalid_argument&) {
        GTEST_SKIP() << "the host's code page lacks the table's characters";
    }
    ASSERT_EQ(platform::encodingOf(onDisk), encoding.encoding) << "the case's file is not of its encoding";
    data.write("note.txt", onDisk);
    const auto note = listFile("note.txt");
    t.setText(controls::Text1, typedSearch);
    t.setValue(controls::Check1, c.answers.empty() ? 0 : 1);
    for (const auto answer : c.answers) t.answerNextQuestion(answer);

    replace(typedReplacement);

    std::string boxes;
    for (std::size_t i = 0; i < c.prompts.size(); ++i) {
        boxes += "box YesNo [File: " + shown(note) + "] " + inHostText(c.prompts[i]) + " -> " +
                 (c.answers[i] == Answer::Yes ? "6" : "7") + "\n";
    }
    std::string records;
    for (const auto& line : c.records) records += record(inHostText(line));
    EXPECT_EQ(t.journal(), passJournal(boxes));
    EXPECT_EQ(log(), section(shown(note)) + records);
    EXPECT_TRUE(data.read("note.txt") == result) << testing::PrintToString(data.read("note.txt"));
}

INSTANTIATE_TEST_SUITE_P(Pass, EncodingsTable,
                         ::testing::Combine(::testing::ValuesIn(encodings()), ::testing::ValuesIn(cases())),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

// The reads of a file end inside a character, where its bytes or its 16-bit units go on in the
// next: a pair of units, a character of two and one of four bytes. A line holding both is placed
// after a first line of each length around where the first read ends, so one of them is split.
struct ReadBoundaries : PassFixture, ::testing::TestWithParam<Encoding> {};

TEST_P(ReadBoundaries, SplitNoCharacter) {
    const auto& encoding = GetParam();
    const bool wide = platform::isUtf16(encoding.encoding);
    // The first read: 64 KiB of bytes; of UTF-16 two thirds of that, less a few bytes, mark included.
    const std::size_t firstRead = wide ? 43686 : 65536;
    const std::size_t lineLength = 16;  // "città 𝄞 needle" in units or bytes, about
    const auto bytesPerUnit = wide ? 2U : 1U;
    const auto firstLineAround = (firstRead - markOf(encoding.encoding).size()) / bytesPerUnit - 2;
    for (auto length = firstLineAround - lineLength - 2; length <= firstLineAround + 2; ++length) {
        const std::string filler(length, 'y');
        const auto text = filler + "\r\ncittà 𝄞 needle\r\nend";
        data.write("long.txt", encoding.write(text));
        t.listClear(controls::List1);
        listFile("long.txt");
        replace("ago");
        ASSERT_TRUE(data.read("long.txt") == encoding.write(filler + "\r\ncittà 𝄞 ago\r\nend")) << length;
        ASSERT_EQ(log(),
                  section(shown(data.system("long.txt"))) + record(testing_support::shownInHostText("città 𝄞 ago")))
            << length;
    }
}

INSTANTIATE_TEST_SUITE_P(Pass, ReadBoundaries, ::testing::Values(encodings()[0], encodings()[2], encodings()[3]),
                         [](const auto& info) { return std::string(info.param.name); });

// A replacement with a character the file's code page lacks would make it another text: that file
// is left as it was, its section says so, and the pass goes on with the next.
TEST_F(Encodings, AReplacementTheCodePageCannotHoldLeavesThatFileAsItWas) {
    std::string latin;
    std::string typed;
    try {
        latin = testing_support::inLegacyCodePage("caffè\r\n");
        typed = inHostText("caffè → tè");
    } catch (const std::invalid_argument&) {
        GTEST_SKIP() << "the host types what the code page holds";
    }
    data.write("latin.txt", latin);
    const auto file = listFile("latin.txt");
    data.write("next.txt", "caffè\r\n");
    const auto next = listFile("next.txt");
    t.setText(controls::Text1, "caffè");

    replace(typed);

    EXPECT_EQ(t.journal(), passJournal());
    EXPECT_EQ(log(), section(shown(file)) +
                         record("FILE NON MODIFICATO: IL TESTO SOSTITUTIVO HA CARATTERI CHE " +
                                platform::codePageName() + " NON HA") +
                         section(shown(next)) + record(typed));
    EXPECT_EQ(data.read("latin.txt"), latin);
    EXPECT_EQ(backups().count("latin.tx_"), 0U);
    EXPECT_EQ(data.read("next.txt"), typed + "\r\n");
}

// The log is in the system's code page alone: a line of a UTF-8 or UTF-16 file with a character
// that code page lacks is logged with "?" for it.
TEST_F(Encodings, TheLogShowsWhatItsCodePageLacksAsQuestionMarks) {
    data.write("a.txt", "tea ☕ and caffè\n");
    const auto a = listFile("a.txt");
    data.write("b.txt", testing_support::utf16Le("tea 𝄞\n"));
    const auto b = listFile("b.txt");
    t.setText(controls::Text1, "tea");

    search();

    EXPECT_EQ(log(), section(shown(a)) + record(testing_support::shownInHostText("tea ☕ and caffè")) +
                         section(shown(b)) + record(testing_support::shownInHostText("tea 𝄞")));
}

// Lines longer than the reader's buffer, found or not, in every encoding: a search logs each
// found whole, as the lines it reads whole (a line the log holds as it is is searched as it is
// read and read again for the log).
TEST_F(Encodings, LongLinesAreLoggedWholeInEveryEncoding) {
    // A character the legacy code page has: è in a Western one, ア in the Japanese one.
    const auto accented = [] {
        try {
            static_cast<void>(testing_support::inLegacyCodePage("è"));
            return std::string("è");
        } catch (const std::invalid_argument&) {
            return std::string("ア");
        }
    }();
    const std::string found = std::string(150000, 'x') + " caff" + accented + " " + std::string(100000, 'y') + "Needle";
    const std::string notFound(300000, 'z');
    const std::string text = found + "\r\n" + notFound + "\n" + "needle " + accented + "\r\n" + found;
    std::string expected;
    for (const auto& encoding : encodings()) {
        data.write(std::string(encoding.name) + ".txt", encoding.write(text));
        expected += section(shown(listFile(std::string(encoding.name) + ".txt"))) +
                    record(testing_support::shownInHostText(found)) +
                    record(testing_support::shownInHostText("needle " + accented)) +
                    record(testing_support::shownInHostText(found));
    }
    t.setText(controls::Text1, "NEEDLE");

    search();

    EXPECT_TRUE(log() == expected) << "log of " << log().size() << " bytes, " << expected.size() << " expected";
}

// Only a file valid UTF-8 throughout has its found lines logged as they are without a look at
// them: a lone surrogate of a UTF-16 file, or a byte of the code page, is never logged raw on a
// UTF-8 system, searched or replaced.
TEST_F(Encodings, OnlyAValidUtf8FileHasItsLinesLoggedAsTheyAre) {
    if (platform::systemCharacters() != platform::Characters::Utf8) GTEST_SKIP() << "a UTF-8 system";
    data.write("a.txt", "tea caffè\n");
    const auto a = listFile("a.txt");
    const char loneSurrogate[] = "\xFF\xFEt\0e\0a\0 \0\x00\xD8\n\0";
    data.write("b.txt", std::string(loneSurrogate, sizeof loneSurrogate - 1));
    const auto b = listFile("b.txt");
    data.write("c.txt", "tea caff\xE8\n");
    const auto c = listFile("c.txt");
    t.setText(controls::Text1, "tea");
    const auto expected = [&](const std::string& put) {
        return section(shown(a)) + record(put + " caffè") + section(shown(b)) + record(put + " ???") +
               section(shown(c)) + record(put + " caffè");
    };

    search();
    EXPECT_EQ(log(), expected("tea"));

    replace("tè");
    EXPECT_EQ(log(), expected("tè"));
}

}  // namespace
}  // namespace pass_test
