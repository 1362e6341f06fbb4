// What a pass does for one file costs the same whatever the program folder already holds.

#include <string>

#include "platform/files/internal/files_host.h"
#include "tests/pass/pass_fixture.h"

namespace pass_test {
namespace {

constexpr int ListedFiles = 40;
const std::string Original = "first line\r\nthe Needle here\r\n";

// Names that repeat nowhere, as in users' folders.
std::string listedName(int n) {
    return "tree/part" + std::to_string(n % 7) + "/Report-" + std::to_string(n * 37 + 11) + ".txt";
}
std::string backupName(int n) { return "report-" + std::to_string(n * 37 + 11) + ".tx_"; }

// Folder readings made by a replace pass over the listed files.
std::uint64_t listingsOfAPass(PassFixture& pass) {
    for (int n = 0; n < ListedFiles; ++n) {
        pass.data.write(listedName(n), Original);
        pass.listFile(listedName(n));
    }
    pass.t.setText(controls::txtNUM_FILE, std::to_string(ListedFiles));
    const auto before = platform::host::folderListings();
    pass.replace("pin");
    return platform::host::folderListings() - before;
}

void expectEveryFileReplacedAndBackedUp(const PassFixture& pass, bool upperCaseBackups) {
    for (int n = 0; n < ListedFiles; ++n) {
        EXPECT_EQ(pass.data.read(listedName(n)), "first line\r\nthe pin here\r\n") << listedName(n);
        const auto backup = upperCaseBackups ? platform::toUpper(backupName(n)) : backupName(n);
        EXPECT_EQ(pass.backup(backup), Original) << backup;
    }
}

// Guards against reading the whole program folder for every backup not made yet: a pass into a
// folder that grows by one backup per file was quadratic in the number of files.
TEST(ProgramFolderGrowth, APassIntoAFullProgramFolderReadsNoMoreFoldersThanIntoAnEmptyOne) {
    PassFixture empty;
    const auto intoEmpty = listingsOfAPass(empty);
    expectEveryFileReplacedAndBackedUp(empty, false);
    EXPECT_LT(intoEmpty, static_cast<std::uint64_t>(ListedFiles / 4)) << "no reading of a folder per file";

    // Backups of other files from earlier passes, and those of these files from a pass that took
    // the names in upper case: each of this pass's backups is found only by its letters.
    PassFixture full;
    for (int n = 0; n < 3000; ++n) full.w.programFolder.write("older-" + std::to_string(n) + ".tx_", "kept");
    for (int n = 0; n < ListedFiles; ++n) full.w.programFolder.write(platform::toUpper(backupName(n)), "stale");
    const auto intoFull = listingsOfAPass(full);

    expectEveryFileReplacedAndBackedUp(full, true);
    EXPECT_LE(intoFull, intoEmpty);
}

}  // namespace
}  // namespace pass_test
