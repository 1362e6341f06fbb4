/*
 * Builds random folder trees from fixed seeds, loads each through the program's own controls, and
 * compares the list, order included, with what referenceWalk finds on the same tree. RandomTree
 * mixes in names, links and depths that sit on either side of the rules. Both walks read the real
 * folders, so the tree has to be complete before the first load and stay unchanged through its
 * three rounds. A mismatch reports the seed, the extension and the state of Check3.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "common/controls.h"
#include "platform/text/text.h"
#include "tests/support/host_entries.h"
#include "tests/support/started_program.h"

// The load over random trees against a walk written straight from the rules: a folder's own
// matching files in listing order, then each subfolder's tree, folders below level 51 not
// entered, hidden entries and links neither listed nor entered, files under a _VTI_CNF folder
// left out while Check3 is ticked, and with a blank extension one entry per folder instead.

namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

bool hidden(const std::string& name) { return name.size() > 1 && name[0] == '.'; }

bool matchesRule(const std::string& name, const std::string& extension) {
    const auto wanted = platform::toUpper(platform::trim(extension));
    // The extension starts at the first dot, not the last: "note1.old.txt" gives "OLD.TXT" and
    // does not match "txt", while "note2. txt" gives "TXT" once trimmed and does.
    const auto dot = name.find('.');
    if (wanted.empty() || dot == std::string::npos) return false;
    const auto part = platform::toUpper(platform::trim(name.substr(dot + 1)));
    if (part == wanted) return true;
    // "*" stands for these five extensions, not for any: a .log or .htm file is left out.
    return wanted == "*" && (part == "TXT" || part == "DOC" || part == "BAS" || part == "RTF" || part == "INI");
}

// What the rules list below folder (a host path) whose system form is percorso (ending in "\").
void referenceWalk(const fs::path& folder, const std::string& percorso, int level, const std::string& extension,
                   bool skipUseless, Strings& entries) {
    // Subfolders are set aside so that the folder's own files all come before anything deeper,
    // whatever order the host lists them in.
    Strings files;
    std::vector<std::pair<fs::path, std::string>> subfolders;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const auto name = entry.path().filename().string();
        if (hidden(name)) continue;
        // is_regular_file and is_directory follow links, so a link has to be ruled out separately.
        if (entry.is_regular_file() && !entry.is_symlink()) files.push_back(name);
        if (entry.is_directory() && !entry.is_symlink()) subfolders.emplace_back(entry.path(), name);
    }
    if (!platform::trim(extension).empty()) {
        // Looks for the text anywhere in the path, so "my_VTI_CNF_x4" counts as well, and so does
        // everything below it.
        const bool useless = platform::toUpper(percorso).find("_VTI_CNF") != std::string::npos;
        for (const auto& name : files) {
            if (matchesRule(name, extension) && !(skipUseless && useless)) entries.push_back(percorso + name);
        }
    }
    // Comes after the files were listed: with the root at level 0, files at level 51 are still
    // listed, but its subfolders get neither an entry nor a visit.
    if (level > 50) return;
    for (const auto& [path, name] : subfolders) {
        // The entry goes in before the folder's own subfolders. It is trimmed, while the walk goes
        // on with the untrimmed name.
        if (platform::trim(extension).empty()) entries.push_back("<" + platform::trim(percorso + name) + ">");
        referenceWalk(path, percorso + name + "\\", level + 1, extension, skipUseless, entries);
    }
}

class RandomTree {
public:
    explicit RandomTree(unsigned seed) : random_(seed) {}

    void make(const testing_support::TempDir& tree) {
        // Must come before fill, whose names depend on it; the probe is gone again before the tree
        // is made.
        trailingBlanks_ = keepsTrailingBlanks(tree.path());
        fill(tree, "", 0);
        // Now and then a chain below the depth limit.
        if (below(4) == 0) {
            std::string chain;
            // Two levels past the last one whose files are listed: a deep.txt in L51 is expected,
            // one in L52 or L53 is not.
            for (int level = 1; level <= 53; ++level) {
                chain += "L" + std::to_string(level) + "/";
                if (below(3) == 0) tree.write(chain + "deep.txt", "x");
            }
        }
    }

private:
    // Whether the host keeps a blank at the end of a name (Windows drops or refuses it).
    static bool keepsTrailingBlanks(const fs::path& folder) {
        std::error_code failed;
        const auto probe = folder / "probe ";
        fs::create_directory(probe, failed);
        bool kept = false;
        // The listing is read back because creating the folder may succeed with the blank dropped
        // from its name.
        for (const auto& entry : fs::directory_iterator(folder, failed)) kept |= entry.path().filename() == "probe ";
        fs::remove_all(probe, failed);
        // Removes what a host that drops the blank made instead; elsewhere there is nothing to
        // remove.
        fs::remove_all(folder / "probe", failed);
        return kept;
    }

    // Where blanks are not kept no number is drawn, so the same seed may give another tree on
    // another host.
    std::string trailingBlank() { return trailingBlanks_ && below(6) == 0 ? " " : ""; }

    // From 0 to n - 1; n must not be 0.
    unsigned below(unsigned n) { return static_cast<unsigned>(random_() % n); }

    std::string pick(const Strings& choices) { return choices[below(static_cast<unsigned>(choices.size()))]; }

    std::string fileName() {
        static const Strings bases{"note", "Letter", "a b", "READ", "x", "index", "old.copy", " pad"};
        static const Strings extensions{".txt", ".TXT", ".Txt", ". txt",    ".doc", ".log",
                                        "",     ".ini", ".rtf", ".old.txt", ".htm", ".bas"};
        // The counter keeps names distinct through the whole tree, even where the host ignores
        // case.
        return pick(bases) + std::to_string(counter_++) + pick(extensions) + trailingBlank();
    }

    std::string folderName() {
        static const Strings names{"docs", "Old", "_vti_cnf", "my_VTI_CNF_x", "sub folder", "A"};
        return pick(names) + std::to_string(counter_++) + trailingBlank();
    }

    // folder is empty for the root and otherwise ends in "/", so names can be appended to it
    // directly.
    void fill(const testing_support::TempDir& tree, const std::string& folder, int depth) {
        tree.makeFolder(folder.empty() ? "." : folder);
        // Now and then a folder of more files than a folder's room in the rules.
        const auto files = below(30) == 0 ? 520u : below(7);
        for (unsigned f = 0; f < files; ++f) tree.write(folder + fileName(), "x");
        if (below(3) == 0) {
            tree.write(folder + ".hidden" + std::to_string(counter_++) + ".txt", "x");
            // counter_ has already moved on, so counter_ - 1 names the file just written.
            testing_support::hideDotEntry(tree / (folder + ".hidden" + std::to_string(counter_ - 1) + ".txt"));
        }
        if (below(5) == 0) {
            const auto name = folder + ".secret" + std::to_string(counter_++);
            // Its extension would match "txt", so entering the hidden folder shows up as an extra
            // entry.
            tree.write(name + "/inside.txt", "x");
            testing_support::hideDotEntry(tree / name);
        }
        // Leads back to the root, so following it would list the tree again below itself. Where no
        // link can be made, the tree simply goes without.
        if (depth > 0 && below(6) == 0) testing_support::makeFolderLink(tree / (folder + "up"), tree.path());
        if (depth >= 4) return;
        const auto subfolders = below(depth == 0 ? 6 : 4);
        for (unsigned s = 0; s < subfolders; ++s) fill(tree, folder + folderName() + "/", depth + 1);
    }

    std::mt19937 random_;
    unsigned counter_ = 0;
    bool trailingBlanks_ = false;
};

TEST(ScanProperty, RandomTreesListWhatTheRulesList) {
    const Strings extensions{"txt", " TxT ", "*", "", " ", "ini", "log"};
    for (unsigned seed = 1; seed <= 24; ++seed) {
        testing_support::StartedProgram program;
        testing_support::TempDir tree;
        RandomTree(seed).make(tree);
        auto& toolkit = program.toolkit;
        toolkit.setText(controls::txtPATH_RICERCA, tree.system());
        for (unsigned round = 0; round < 3; ++round) {
            // Steps of 3 through seven extensions give each seed three different ones: seed 1
            // takes " TxT ", " " and "txt". Over the 24 seeds each extension meets Check3 both
            // ticked and not.
            const auto& extension = extensions[(seed + round * 3) % extensions.size()];
            const bool skipUseless = (seed + round) % 2 == 0;
            toolkit.setText(controls::txtESTENSIONE, extension);
            toolkit.setValue(controls::Check3, skipUseless ? 1 : 0);
            ASSERT_TRUE(toolkit.click(controls::cmdCONFERMA));
            // Holds this round's entries alone, so a load that added to the previous round's list
            // would fail.
            Strings expected;
            referenceWalk(tree.path(), tree.system() + "\\", 0, extension, skipUseless, expected);
            const auto listed = toolkit.listEntries(controls::List1);
            ASSERT_EQ(listed, expected) << "seed " << seed << ", extension \"" << extension << "\", Check3 "
                                        << skipUseless;
            // With a blank extension the number counts folder entries, not files.
            EXPECT_EQ(toolkit.text(controls::txtNUM_FILE), std::to_string(expected.size()));
        }
    }
}

}  // namespace
