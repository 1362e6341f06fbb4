#include <gtest/gtest.h>

#include "app/module1.h"
#include "platform/headless/headless_toolkit.h"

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
