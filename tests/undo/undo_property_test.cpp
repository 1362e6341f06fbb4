// Random sequences of replace passes, edits by hand and undos over real files, checked against a
// model of what each should leave: undoing every pass newest first brings back every file no hand
// edited, byte for byte, with its mode and time; an edited file is left as it is and named.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "tests/undo/undo_fixture.h"

namespace undo_test {

namespace {

// one.txt is in two folders, so the kept copies of one pass may share a file name and must still
// be told apart.
const std::vector<std::string> Files = {"a/one.txt", "a/two.txt", "b/one.txt", "b/three.txt", "c/four.txt"};
const std::vector<std::string> Pieces = {"needle", "NeEdLe", "hay", "pin", " ", "\n", "\r\n", "\r", "needles"};
// "pin needle" brings the search word back, so a file can change again in a later pass or twice in
// one. "NEEDLE" leaves a text alone whose matches are already in capitals.
const std::vector<std::string> Replacements = {"pin", "pin needle", "NEEDLE", "x"};
const std::vector<fs::perms> Modes = {fs::perms(0600), fs::perms(0644), fs::perms(0640), fs::perms(0700)};
constexpr int MostPasses = 5;  // the program folder keeps five
#ifdef _WIN32
constexpr unsigned Rounds = 20;  // every file operation costs far more under Wine
#else
constexpr unsigned Rounds = 60;
#endif

// Folds a to z only, whatever the locale; other bytes pass unchanged.
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool sameLetters(const std::string& text, std::size_t at, const std::string& word) {
    if (at + word.size() > text.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (upper(text[at + i]) != upper(word[i])) return false;
    }
    return true;
}

// Every "needle" in any letter case replaced, the search going on behind each replacement.
std::string replaced(const std::string& text, const std::string& replacement) {
    const std::string search = "needle";
    std::string result;
    std::size_t at = 0;
    while (at < text.size()) {
        if (sameLetters(text, at, search)) {
            result += replacement;
            // The index moves on in the source text, not in the result, so a needle inside the
            // replacement isn't found again: "needles" with "pin needle" gives "pin needles".
            at += search.size();
        } else {
            result += text[at++];
        }
    }
    return result;
}

struct FileModel {
    std::string content;
    std::optional<fs::file_time_type> time;  // unknown once written anew
    fs::perms mode{};
    bool editedByHand = false;
};

struct PassModel {
    std::map<std::string, FileModel> before;     // the first original of each file it changed
    std::map<std::string, std::string> written;  // what it left in each
    bool undone = false;
};

struct UndoProperty : UndoFixture, ::testing::Test {
    std::mt19937 random;

    // Both ends of the distribution are included, hence bound - 1: below(12) gives 0 to 11. bound
    // must be at least 1.
    int below(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(random); }
    template <class T>
    const T& pick(const std::vector<T>& choices) {
        return choices[static_cast<std::size_t>(below(static_cast<int>(choices.size())))];
    }

    void makeFiles() {
        const auto now = fs::file_time_type::clock::now();
        for (const auto& relative : Files) {
            std::string content;
            for (int n = below(12); n > 0; --n) content += pick(Pieces);
            data.write(relative, content);
            fs::permissions(data / relative, pick(Modes));
            // The time lies 1 to 500 hours back, with up to a millisecond in nanoseconds on top,
            // so a restore that rounds to whole seconds is noticed.
            fs::last_write_time(data / relative,
                                now - std::chrono::hours(1 + below(500)) - std::chrono::nanoseconds(below(1'000'000)));
            // Time and mode are read back from the disk, as the host may store them more coarsely
            // than they were set.
            model[relative] = {content, modified(relative), fs::status(data / relative).permissions()};
        }
        initial = model;
    }

    void randomPass() {
        std::vector<std::string> listed;
        // One to six picks out of five files, so a file may be listed twice, and six picks are
        // sure to repeat one.
        for (int n = 1 + below(6); n > 0; --n) listed.push_back(pick(Files));
        const auto replacement = pick(Replacements);
        PassModel made;
        for (const auto& relative : listed) {
            auto& file = model[relative];
            const auto after = replaced(file.content, replacement);
            if (after == file.content) continue;  // nothing replaced: its bytes and time stay
            // For a file listed twice, try_emplace keeps the first original while the next line
            // keeps the last text: "needle" with "pin needle" leaves before at "needle" and
            // written at "pin pin needle".
            made.before.try_emplace(relative, file);
            made.written[relative] = after;
            file.content = after;
            file.time.reset();
        }
        pass(listed, replacement);
        // A pass that changed nothing is not recorded, so the next undo is expected to act on the
        // one before it.
        if (!made.written.empty()) passes.push_back(std::move(made));
        ++passesMade;
    }

    // A change of one byte (the same size) or a new content, never what a pass wrote.
    void editByHand() {
        const auto& relative = pick(Files);
        auto& file = model[relative];
        if (file.content.empty() || below(2) == 0) {
            file.content += "edited by hand #" + std::to_string(below(1000));
        } else {
            file.content[static_cast<std::size_t>(below(static_cast<int>(file.content.size())))] = '#';
        }
        // Truncating the existing file keeps its mode, so the model's mode stays. The temporary
        // stream closes at the end of the statement, before anything reads the file.
        std::ofstream(data / relative, std::ios::binary | std::ios::trunc) << file.content;
        file.time.reset();
        file.editedByHand = true;
    }

    // What undoing the newest pass not undone should do, told as the status it should end with.
    int undoNewestInModel(std::set<std::string>& named) {
        PassModel* newest = nullptr;
        for (auto& made : passes) {
            if (!made.undone) newest = &made;
        }
        if (newest == nullptr) return undo::ExitRefused;
        int status = undo::ExitDone;
        for (const auto& [relative, before] : newest->before) {
            auto& file = model[relative];
            // The content decides, not editedByHand, which only spares the file the final
            // comparison with initial.
            if (file.content == newest->written[relative] || file.content == before.content) {
                // The time from before the pass is itself unknown if an earlier pass or edit wrote
                // the file, and then goes unchecked.
                file = FileModel{before.content, before.time, before.mode, file.editedByHand};
            } else {
                named.insert(relative);
                status = undo::ExitIncomplete;
            }
        }
        // A pass counts as undone even when edited files were skipped, so the next undo goes on to
        // the older one.
        newest->undone = true;
        return status;
    }

    void undoNewest() {
        std::set<std::string> named;
        const auto expected = undoNewestInModel(named);
        // The expected status is worked out before either run, and the dry run must foretell it
        // without using up the pass for the run behind it.
        const auto foretold = undo({"--last", "--dry-run"});
        const auto undone = undo({"--last"});
        EXPECT_EQ(foretold.status, expected) << foretold.out << foretold.err;
        EXPECT_EQ(undone.status, expected) << undone.out << undone.err;
        for (const auto& relative : named) {
            EXPECT_NE(undone.out.find("skipped, changed since the pass: " + shownPath(relative) + "\n"),
                      std::string::npos)
                << relative << "\n"
                << undone.out;
        }
        expectAsModelled();
    }

    void expectAsModelled() {
        for (const auto& relative : Files) {
            const auto& file = model[relative];
            EXPECT_EQ(data.read(relative), file.content) << relative;
            EXPECT_EQ(fs::status(data / relative).permissions(), file.mode) << relative;
            if (file.time) {
                EXPECT_EQ(modified(relative), *file.time) << relative;
            }
        }
    }

    std::map<std::string, FileModel> model;
    std::map<std::string, FileModel> initial;
    std::vector<PassModel> passes;  // those that changed a file, oldest first
    int passesMade = 0;
};

TEST_F(UndoProperty, UndoingEveryPassNewestFirstBringsBackEveryFileNotEditedByHand) {
    for (unsigned round = 0; round < Rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // A seed for each round makes its steps the same whichever rounds ran before it.
        random.seed(20270103 + round);
        for (const auto* folder : {&w.programFolder, &data}) {
            fs::remove_all(folder->path());
            fs::create_directories(folder->path());
        }
        passes.clear();
        passesMade = 0;
        makeFiles();
        for (int step = 2 + below(8); step > 0; --step) {
            // 0 to 4 is a pass, 5 and 6 an edit, 7 to 9 an undo. Once five passes are made, 0 to 4
            // fall through to an edit, so that no pass is dropped from the program folder before
            // its undo.
            const int kind = below(10);
            if (kind < 5 && passesMade < MostPasses) {
                randomPass();
            } else if (kind < 7) {
                editByHand();
            } else {
                undoNewest();
            }
            expectAsModelled();
        }
        while (std::any_of(passes.begin(), passes.end(), [](const PassModel& made) { return !made.undone; })) {
            undoNewest();
        }
        EXPECT_EQ(undo({"--last"}).status, undo::ExitRefused) << "every pass is undone";
        for (const auto& relative : Files) {
            const auto& file = model[relative];
            if (file.editedByHand) continue;
            EXPECT_EQ(data.read(relative), initial[relative].content) << relative;
            EXPECT_EQ(modified(relative), initial[relative].time) << relative;
            EXPECT_EQ(fs::status(data / relative).permissions(), initial[relative].mode) << relative;
        }
        if (HasFailure()) break;
    }
}

}  // namespace

}  // namespace undo_test
