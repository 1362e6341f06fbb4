/*
 * Starts the program through app::start on a headless toolkit and checks what the controls show
 * and how the End button stops it. Started sets the program folder first and then starts, so the
 * tests click and read controls on a running window. The last test also scans a temporary tree and
 * ends the program from inside that scan.
 */
#include <gtest/gtest.h>

#include "app/module1.h"
#include "common/controls.h"
#include "platform/headless/headless_toolkit.h"
#include "tests/support/temp_dir.h"

namespace {

struct Started {
    explicit Started(const std::string& programFolder) {
        toolkit.setProgramFolder(programFolder);
        window = app::start(toolkit, files);
    }
    platform::HeadlessToolkit toolkit;
    platform::FileSystem files;
    // Declared last, so it is destroyed first, while the toolkit and files it was started with
    // still exist.
    std::unique_ptr<app::frmALBUM> window;
};

TEST(Startup, ShowsTheWindowWithItsStartValues) {
    Started s("\\opt\\tool");
    auto& t = s.toolkit;
    EXPECT_TRUE(t.windowShown());
    EXPECT_FALSE(t.enabled(controls::Command1));
    EXPECT_FALSE(t.enabled(controls::Command8));
    EXPECT_TRUE(t.enabled(controls::cmdCONFERMA));
    EXPECT_EQ(t.value(controls::Check1), 1);
    EXPECT_EQ(t.value(controls::Check3), 1);
    EXPECT_EQ(t.text(controls::txtESTENSIONE), "*");
    EXPECT_EQ(t.text(controls::txtPATH_RICERCA), "C:\\TOVERIN\\");
    for (const auto empty : {controls::txtNUM_FILE, controls::Text1, controls::Text2}) {
        EXPECT_EQ(t.text(empty), "") << empty.name();
    }
    for (const auto option : {controls::Option1, controls::Option2, controls::Option3(0), controls::Option3(1)}) {
        EXPECT_EQ(t.value(option), 0) << option.name();
    }
    EXPECT_EQ(t.listCount(controls::List1), 0);
    EXPECT_TRUE(t.events().empty()) << t.journal();
}

TEST(Startup, DefaultLogPathFollowsTheProgramFolder) {
    for (const std::string folder : {"D:\\Tools", "\\opt\\tool"}) {
        Started s(folder);
        EXPECT_EQ(s.toolkit.text(controls::txtNOME_FILE_LOG), folder + "\\Elenco_Files_Modificati.txt");
    }
}

TEST(Startup, EndButtonEndsTheProgramAtOnce) {
    Started s("\\opt\\tool");
    EXPECT_FALSE(s.toolkit.click(controls::cmdFINE));
    EXPECT_TRUE(s.toolkit.ended());
    EXPECT_TRUE(s.toolkit.events().empty()) << "no question on quitting";
}

}  // namespace

namespace {

TEST(Startup, EndButtonClickedDuringAScanEndsItAtOnce) {
    testing_support::TempDir tree;
    // Four matching files, so a scan that ran to its end would list four and not the one expected
    // below.
    for (const char* name : {"a/1.txt", "a/2.txt", "b/3.txt", "c/4.txt"}) tree.write(name, "x\r\n");
    Started s("\\opt\\tool");
    auto& t = s.toolkit;
    t.setText(controls::txtPATH_RICERCA, tree.system());
    t.setText(controls::txtESTENSIONE, "txt");
    // The callback runs while the click on cmdCONFERMA is still under way, so the End click is
    // nested inside it and the outer click must come back false as well.
    t.atPump([&t] { t.click(controls::cmdFINE); });
    EXPECT_FALSE(t.click(controls::cmdCONFERMA));
    EXPECT_TRUE(t.ended());
    EXPECT_EQ(t.listCount(controls::List1), 1) << "nothing listed after the pump that ended the program";
    EXPECT_EQ(t.beeps(), 0) << "the load never reached its end";
}

}  // namespace
