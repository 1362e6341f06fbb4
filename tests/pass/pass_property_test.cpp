// The pass, which hands the line editor only the lines that can hold the search text, reads the
// editor's controls once a file and takes files read ahead of it, compared with the rule it
// stands for: every line of every file through Modifica_Riga, the controls read live, each
// outcome logged and written back.

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "common/controls.h"
#include "edit/modifica_riga.h"
#include "platform/files/text_encoding.h"
#include "tests/pass/pass_fixture.h"
#include "tests/support/encoded_text.h"

namespace pass_test {
namespace {

using common::Stato_Riga;
using platform::Answer;

// The lines of a file with their ends: CR LF, a lone CR or a lone LF ends a line.
std::vector<std::pair<std::string, std::string>> linesWithEnds(const std::string& bytes) {
    std::vector<std::pair<std::string, std::string>> lines;
    std::size_t at = 0;
    while (at < bytes.size()) {
        const auto stop = bytes.find_first_of("\r\n", at);
        if (stop == std::string::npos) {
            lines.emplace_back(bytes.substr(at), "");
            break;
        }
        const auto endLength = bytes.compare(stop, 2, "\r\n") == 0 ? 2 : 1;
        lines.emplace_back(bytes.substr(at, stop - at), bytes.substr(stop, endLength));
        at = stop + endLength;
    }
    return lines;
}

std::string logRecord(const edit::LineOutcome& outcome, const edit::EditorControls& controls) {
    switch (outcome.state) {
    case Stato_Riga::Nessuna: return {};
    case Stato_Riga::Trovata:
    case Stato_Riga::Sostituita: return record(controls.shown(outcome.line));
    case Stato_Riga::Annullata: return record("ANNULLATA SOSTITUZIONE - Stringa: " + controls.shown(outcome.line));
    }
    return {};
}

// How a round writes its files: their pieces as they are (UTF-8, or the code page where a stray
// byte makes them no UTF-8), or the same text in UTF-16.
enum class Written { AsPieces, Utf16Le, Utf16Be };

std::string onDisk(const std::string& text, Written written) {
    switch (written) {
    case Written::AsPieces: return text;
    case Written::Utf16Le: return testing_support::utf16Le(text);
    case Written::Utf16Be: return testing_support::utf16Be(text);
    }
    return text;
}

std::string pick(std::mt19937& random, const std::vector<std::string>& choices) {
    return choices[std::uniform_int_distribution<std::size_t>(0, choices.size() - 1)(random)];
}

std::string randomFile(std::mt19937& random, const std::vector<std::string>& pieces, int maxPieces) {
    std::string text;
    const int count = std::uniform_int_distribution<int>(0, maxPieces)(random);
    for (int i = 0; i < count; ++i) text += pick(random, pieces);
    return text;
}

struct RandomPasses {
    const char* name;
    int rounds;
    int maxPieces;  // per file
    int files;
    bool savedEarlier;  // dated back, so that the readers ahead of the pass take them up
    Written written = Written::AsPieces;
};

class PassProperty : public testing::TestWithParam<RandomPasses> {};

// Files of random lines (some longer than the reader's buffer, line ends of every kind, stray
// bytes that make a file one of the code page, characters of two UTF-16 units), in UTF-8, the
// code page or UTF-16, random search texts and replacements, confirmation on or off with random
// answers: the pass gives the boxes, the log and the files the line-by-line rule gives, each line
// in the characters of its file.
TEST_P(PassProperty, EqualsEveryLineThroughTheEditor) {
    const std::vector<std::string> pieces{"needle",
                                          "NEEDLE",
                                          "nEEd",
                                          "le",
                                          "x",
                                          "à",
                                          "\xC3",
                                          " ",
                                          "\r\n",
                                          "\r",
                                          "\n",
                                          "Needle ne",
                                          "ÀÀ",
                                          "𝄞",
                                          std::string(700, 'y'),
                                          std::string(9000, 'z') + "needle"};
    // UTF-16 holds no stray byte.
    auto wholeCharacters = pieces;
    std::erase(wholeCharacters, "\xC3");
    const std::vector<std::string> searches{"needle", "NEEDLE", "le", "à", "x", "\xC3", "ne\rle", "y"};
    const std::vector<std::string> replacements{"", " ", "REPL", "x", "needle", "à"};
    std::mt19937 random(20261222);
    for (int round = 0; round < GetParam().rounds; ++round) {
        PassFixture pass;
        testing_support::HeadlessWindow rule;
        const auto search = pick(random, searches);
        const auto replacement = pick(random, replacements);
        const int confirm = std::uniform_int_distribution<int>(0, 1)(random);
        for (auto* t : {&pass.t, &rule.toolkit}) {
            t->setText(controls::Text1, search);
            t->setText(controls::Text2, replacement);
            t->setValue(controls::Check1, confirm);
        }
        for (int i = 0; i < 400; ++i) {
            const auto answer = std::uniform_int_distribution<int>(0, 3)(random) == 0 ? Answer::Yes : Answer::No;
            pass.t.answerNextQuestion(answer);
            rule.toolkit.answerNextQuestion(answer);
        }
        std::vector<std::string> names;
        for (int f = 0; f < GetParam().files; ++f) names.push_back(std::string(1, static_cast<char>('a' + f)) + ".txt");
        std::vector<std::string> contents;
        const bool wide = GetParam().written != Written::AsPieces;
        for (const auto& name : names) {
            contents.push_back(randomFile(random, wide ? wholeCharacters : pieces, GetParam().maxPieces));
            pass.data.write(name, onDisk(contents.back(), GetParam().written));
            if (GetParam().savedEarlier) pass.data.dateBack(name);
            pass.listFile(name);
        }

        const bool searchOnly = platform::trim(replacement).empty();
        std::string expectedLog;
        std::vector<std::string> expectedFiles;
        for (std::size_t f = 0; f < names.size(); ++f) {
            const auto shownPath = pass.shown(pass.data.system(names[f]));
            expectedLog += section(shownPath);
            const auto characters =
                wide ? platform::Characters::Utf8 : platform::charactersOf(platform::encodingOf(contents[f]));
            std::string rewritten;
            for (const auto& [line, end] : linesWithEnds(contents[f])) {
                edit::EditorControls controls(rule.toolkit);
                controls.useCharacters(characters);
                const auto outcome = edit::Modifica_Riga(controls, line, shownPath);
                expectedLog += logRecord(outcome, controls);
                rewritten += outcome.line + end;
            }
            expectedFiles.push_back(onDisk(searchOnly ? contents[f] : rewritten, GetParam().written));
        }

        pass.t.setText(controls::txtNUM_FILE, std::to_string(names.size()));
        pass.commands.Command8_Click();

        const auto where = "round " + std::to_string(round) + ": search " + testing::PrintToString(search) +
                           " replacement " + testing::PrintToString(replacement) + " confirm " +
                           std::to_string(confirm);
        ASSERT_EQ(pass.t.journal(), passJournal(rule.toolkit.journal())) << where;
        ASSERT_EQ(pass.log(), expectedLog) << where;
        for (std::size_t f = 0; f < names.size(); ++f) {
            ASSERT_TRUE(pass.data.read(names[f]) == expectedFiles[f]) << where << " file " << names[f];
        }
        ASSERT_EQ(pass.t.value(controls::Check1), rule.toolkit.value(controls::Check1)) << where;
    }
}

INSTANTIATE_TEST_SUITE_P(Pass, PassProperty,
                         testing::Values(RandomPasses{"ShortFiles", 300, 12, 3, false},
                                         RandomPasses{"FilesPastTheBuffer", 40, 60, 3, false},
                                         RandomPasses{"ShortFilesReadAhead", 150, 12, 12, true},
                                         RandomPasses{"FilesPastTheBufferReadAhead", 20, 60, 12, true},
                                         RandomPasses{"Utf16Le", 100, 12, 3, false, Written::Utf16Le},
                                         RandomPasses{"Utf16BePastTheBuffer", 30, 60, 3, false, Written::Utf16Be},
                                         RandomPasses{"Utf16LeReadAhead", 40, 60, 12, true, Written::Utf16Le}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace pass_test
