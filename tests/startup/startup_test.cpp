#include <gtest/gtest.h>

#include "app/module1.h"
#include "platform/headless/headless_toolkit.h"
#include "tests/support/temp_dir.h"

namespace {

struct Started {
    explicit Started(const std::string& programFolder) {
        toolkit.setProgramFolder(programFolder);
        window = app::Main(toolkit, files);
    }
    platform::HeadlessToolkit toolkit;
    platform::FileSystem files;
    std::unique_ptr<app::FrmAlbum> window;
};

TEST(Startup, ShowsTheWindowWithItsStartValues) {
    Started s("\\opt\\tool");
    auto& t = s.toolkit;
    EXPECT_TRUE(t.windowShown());
    EXPECT_FALSE(t.enabled("Command1"));
    EXPECT_FALSE(t.enabled("Command8"));
    EXPECT_TRUE(t.enabled("cmdCONFERMA"));
    EXPECT_EQ(t.value("Check1"), 1);
    EXPECT_EQ(t.value("Check3"), 1);
    EXPECT_EQ(t.text("txtESTENSIONE"), "*");
    EXPECT_EQ(t.text("txtPATH_RICERCA"), "C:\\TOVERIN\\");
    for (const char* empty : {"txtNUM_FILE", "Text1", "Text2"}) EXPECT_EQ(t.text(empty), "") << empty;
    for (const char* option : {"Option1", "Option2", "Option3(0)", "Option3(1)"}) EXPECT_EQ(t.value(option), 0) << option;
    EXPECT_EQ(t.listCount("List1"), 0);
    EXPECT_TRUE(t.events().empty()) << t.journal();
}

TEST(Startup, DefaultLogPathFollowsTheProgramFolder) {
    for (const std::string folder : {"D:\\Tools", "\\opt\\tool"}) {
        Started s(folder);
        EXPECT_EQ(s.toolkit.text("txtNOME_FILE_LOG"), folder + "\\Elenco_Files_Modificati.txt");
    }
}

TEST(Startup, EndButtonEndsTheProgramAtOnce) {
    Started s("\\opt\\tool");
    EXPECT_FALSE(s.toolkit.click("cmdFINE"));
    EXPECT_TRUE(s.toolkit.ended());
    EXPECT_TRUE(s.toolkit.events().empty()) << "no question on quitting";
}

}  // namespace

namespace {

TEST(Startup, EndButtonClickedDuringAScanEndsItAtOnce) {
    testing_support::TempDir tree;
    for (const char* name : {"a/1.txt", "a/2.txt", "b/3.txt", "c/4.txt"}) tree.write(name, "x\r\n");
    Started s("\\opt\\tool");
    auto& t = s.toolkit;
    t.setText("txtPATH_RICERCA", tree.system());
    t.setText("txtESTENSIONE", "txt");
    t.atPump([&t] { t.click("cmdFINE"); });
    EXPECT_FALSE(t.click("cmdCONFERMA"));
    EXPECT_TRUE(t.ended());
    EXPECT_EQ(t.listCount("List1"), 1) << "nothing listed after the pump that ended the program";
    EXPECT_EQ(t.beeps(), 0) << "the load never reached its end";
}

}  // namespace
