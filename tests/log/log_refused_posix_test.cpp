// Logs the host refuses to open, reported with the number the desktop the system comes from
// gives: a read-only log file or a folder that may not be written is 75 and gets the long text,
// a log another program holds is 70 and gets the short one. Each pass opens its log in a child
// without root's file access override.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <string>

#include "logfile/elenco_sostituzioni.h"
#include "tests/support/child_process.h"
#include "tests/support/headless_window.h"
#include "tests/support/held_file.h"

namespace {

struct RefusedLog {
    std::string name;
    std::string path;  // below the temporary folder, system form; empty for a blank log path
    std::string cause;
    bool pathError;  // 75 or 76: the text that announces a try on drive C:
};

void PrintTo(const RefusedLog& c, std::ostream* os) { *os << c.name; }

class LogRefused : public testing::TestWithParam<RefusedLog> {
protected:
    void SetUp() override {
        folder.write("read-only.txt", "an earlier log\r\n");
        folder.makeFolder("locked");
        folder.write("held.txt", "an earlier log\r\n");
        ASSERT_EQ(chmod((folder / "read-only.txt").c_str(), 0444), 0);
        ASSERT_EQ(chmod((folder / "locked").c_str(), 0555), 0);
        held.emplace(folder / "held.txt", testing_support::HeldFile::Use::Reading);
    }
    void TearDown() override { chmod((folder / "locked").c_str(), 0755); }

    std::string logPath() const { return GetParam().path.empty() ? "" : folder.system(GetParam().path); }

    testing_support::HeadlessWindow window;
    testing_support::TempDir folder;
    platform::FileSystem files;
    std::optional<testing_support::HeldFile> held;
};

TEST_P(LogRefused, IsReportedWithItsNumbersText) {
    const auto path = logPath();
    const auto journal = testing_support::textFromChild([&] {
        testing_support::dropFileAccessOverride();
        logfile::Elenco_Sostituzioni log{window.toolkit, files};
        log.Apre_Elenco(path);
        log.Scrive_Intestazione("dropped");
        log.Chiude_Elenco();
        return window.toolkit.journal();
    });

    const auto prompt = GetParam().pathError ? "Errore in registrazione Elenco (forse e' un CD-ROM) " + path +
                                                   "\r\rTento di registrare sul disco C: \r\r" + GetParam().cause
                                             : "Errore in registrazione Elenco " + path + "\r\r" + GetParam().cause;
    EXPECT_EQ(journal, "beep\nbox Ok [" + std::string(testing_support::TestProductName) + "] " + prompt + " -> 1\n");
    EXPECT_EQ(folder.read("read-only.txt"), "an earlier log\r\n");
    EXPECT_EQ(folder.read("held.txt"), "an earlier log\r\n");
    EXPECT_FALSE(folder.exists("locked/Elenco.txt"));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, LogRefused,
    testing::Values(RefusedLog{"ReadOnlyLogFile", "read-only.txt", " ERR= 75 - Path/File access error", true},
                    RefusedLog{"LogFolderWithoutWritePermission", "locked\\Elenco.txt", " ERR= 75 - Path/File access error", true},
                    RefusedLog{"BlankLogPath", "", " ERR= 75 - Path/File access error", true},
                    RefusedLog{"LogAnotherProgramReads", "held.txt", " ERR= 70 - Permission denied", false}),
    [](const auto& info) { return info.param.name; });
// clang-format on

}  // namespace
