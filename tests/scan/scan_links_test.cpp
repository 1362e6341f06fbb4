#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "common/controls.h"
#include "tests/support/host_entries.h"
#include "tests/support/started_program.h"

namespace {

// Guards against the scan entering a folder that became a link after it was collected: a link
// back to the tree's root would list the whole tree a second time under the link's path.
TEST(ScanLinks, AFolderReplacedByALinkBeforeItsTurnIsNeitherListedNorEntered) {
    testing_support::StartedProgram program;
    auto& toolkit = program.toolkit;
    testing_support::TempDir tree;
    tree.write("a.txt", "x");
    tree.write("A/inside.txt", "x");
    tree.write("B/b.txt", "x");
    toolkit.setText(controls::txtPATH_RICERCA, tree.system());

    // The subfolders in the order the scan meets them; the second one is still waiting at the
    // pump after the first one's file (after its folder entry with a blank extension).
    std::vector<std::string> order;
    for (const auto& e : std::filesystem::directory_iterator(tree.path())) {
        if (e.is_directory()) order.push_back(e.path().filename().string());
    }
    ASSERT_EQ(order.size(), 2u);
    const auto& second = order[1];
    const auto moved = tree / (second + ".moved");
    bool linked = false;
    toolkit.clearEvents();
    for (const auto& [extension, pump] : {std::pair{"txt", 2}, std::pair{"", 1}}) {
        toolkit.atPump(
            [&] {
                std::filesystem::rename(tree / second, moved);
                linked = testing_support::makeFolderLink(tree / second, tree.path());
            },
            pump);
        toolkit.setText(controls::txtESTENSIONE, extension);
        ASSERT_TRUE(toolkit.click(controls::cmdCONFERMA));
        if (!linked) {
            const auto boxes = toolkit.messageBoxes();
            GTEST_SKIP() << "no folder link made here" << (boxes.empty() ? "" : ": " + boxes.front().prompt);
        }
        ASSERT_TRUE(std::filesystem::is_symlink(tree / second)) << '"' << extension << '"';
        const auto entries = toolkit.listEntries(controls::List1);
        EXPECT_EQ(entries.size(), extension == std::string("txt") ? 2u : 1u) << '"' << extension << '"';
        for (const auto& entry : entries) {
            EXPECT_EQ(entry.find(tree.system(second)), std::string::npos) << '"' << extension << "\" " << entry;
        }
        std::filesystem::remove(tree / second);
        std::filesystem::rename(moved, tree / second);
    }
}

// Guards against a link to a file listed where the system shows it as a plain file (Wine shows a
// Unix link so): a replace pass then wrote its target twice and backed up the link's name. Links
// beside their target, to a file of the same name elsewhere and out of the tree are passed over.
TEST(ScanLinks, ALinkToAFileIsNeverListed) {
    testing_support::StartedProgram program;
    auto& toolkit = program.toolkit;
    testing_support::TempDir tree;
    testing_support::TempDir outside;
    tree.write("a.txt", "x");
    tree.write("sub/b.txt", "x");
    outside.write("far.txt", "x");
    const std::vector<std::pair<std::string, std::filesystem::path>> links = {
        {"beside.txt", tree / "a.txt"},
        {"sub/a.txt", tree / "a.txt"},
        {"sub/far.txt", outside / "far.txt"},
    };
    struct Made {
        std::vector<std::filesystem::path> links;
        ~Made() {
            for (const auto& link : links) testing_support::removeFileLink(link);
        }
    } made;
    for (const auto& [name, target] : links) {
        if (!testing_support::makeUnixFileLink(tree / name, target)) GTEST_SKIP() << "no file link made here";
        made.links.push_back(tree / name);
    }
    toolkit.setText(controls::txtPATH_RICERCA, tree.system());
    toolkit.setText(controls::txtESTENSIONE, "txt");
    ASSERT_TRUE(toolkit.click(controls::cmdCONFERMA));
    auto entries = toolkit.listEntries(controls::List1);
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{tree.system("a.txt"), tree.system("sub/b.txt")}));
    EXPECT_EQ(toolkit.text(controls::txtNUM_FILE), "2");
}

}  // namespace
