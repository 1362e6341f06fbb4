/*
 * Gives programDataFolder real folders, mostly below a temporary one, and checks which folder it
 * picks: the executable's own where that may serve, otherwise tessitore below XDG_DATA_HOME or,
 * with neither that nor HOME set, below the temporary folder. The choice hangs on the process
 * environment, which the tests share, so EnvironmentVariable changes a variable for one scope and
 * has to be built before the call it steers. SystemFolders is a table of layouts that a single
 * test runs through, with a fresh data folder for each row.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/program/program_folder.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(ProgramFolder, AWritableExecutableFolderIsKept) {
    testing_support::TempDir dir;
    EXPECT_EQ(platform::programDataFolder(dir.path().string()), dir.path().string());
}

// Root may write anywhere, so the read-only case runs as an ordinary user only.
TEST(ProgramFolder, AnUnwritableExecutableFolderMovesToTheUsersDataFolder) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes to any folder";
    testing_support::TempDir dir;
    dir.makeFolder("bin");
    // Takes away the write permission alone. The folder stays empty, so its parent's permissions
    // are enough to remove it afterwards.
    chmod((dir / "bin").c_str(), 0555);
    // The test does not make the data folder, so the is_directory check below shows that the call
    // made the whole path.
    setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    const auto chosen = platform::programDataFolder((dir / "bin").string());
    EXPECT_EQ(chosen, (dir / "data" / "tessitore").string());
    EXPECT_TRUE(std::filesystem::is_directory(chosen));
}

// Needs no permission bits, so unlike the read-only case it holds for root too.
TEST(ProgramFolder, AMissingExecutableFolderMovesToTheUsersDataFolderMadeOnFirstUse) {
    testing_support::TempDir dir;
    setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    const auto chosen = platform::programDataFolder((dir / "gone").string());
    EXPECT_EQ(chosen, (dir / "data" / "tessitore").string());
    EXPECT_TRUE(std::filesystem::is_directory(chosen));
}

// Sets an environment variable, or unsets it for nullptr, until the end of the scope.
class EnvironmentVariable {
public:
    EnvironmentVariable(const char* name, const char* value) : name_(name) {
        // Copied before set runs, because a later setenv may invalidate the pointer getenv
        // returned.
        if (const char* old = std::getenv(name)) old_ = old;
        set(value);
    }
    // A variable that was unset is unset again, while one that was empty comes back empty: old_
    // tells the two apart.
    ~EnvironmentVariable() { set(old_ ? old_->c_str() : nullptr); }
    // A copy would restore the old value a second time, perhaps in the middle of another scope.
    EnvironmentVariable(const EnvironmentVariable&) = delete;
    EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;

private:
    void set(const char* value) {
        if (value != nullptr) {
            setenv(name_, value, 1);
        } else {
            unsetenv(name_);
        }
    }
    // Only the pointer is kept, so the name must outlive the object; the tests pass literals.
    const char* name_;
    std::optional<std::string> old_;
};

struct SystemFolderCase {
    const char* name;
    // For rows that prove nothing, or cannot be set up, without root: an ordinary user cannot give
    // a folder away with chown.
    bool onlyAsTheSuperuser;
    // Makes the executable's folder below dir; gives it and the system folders to pass.
    std::function<std::pair<std::string, std::vector<std::string>>(const testing_support::TempDir&)> make;
};

// An installed program's folder is never its program folder, even where its user may write there.
const std::vector<SystemFolderCase> SystemFolders = {
    {"below an install prefix, writable", false,
     [](const testing_support::TempDir& dir) {
         dir.makeFolder("prefix/bin");
         return std::pair{(dir / "prefix/bin").string(), std::vector<std::string>{(dir / "prefix").string()}};
     }},
    {"the install prefix itself, written with a trailing separator", false,
     [](const testing_support::TempDir& dir) {
         // The prefix is passed as "prefix/" and the executable's folder as "prefix", so comparing
         // the two texts as they stand would miss the match.
         dir.makeFolder("prefix");
         return std::pair{(dir / "prefix").string(), std::vector<std::string>{(dir / "prefix/").string()}};
     }},
    {"the package's folder, which the superuser may write in", true,
     [](const testing_support::TempDir&) {
         return std::pair{std::string("/usr/bin"), platform::systemFolders()};
     }},
    {"a writable folder of another user's", true,
     [](const testing_support::TempDir& dir) {
         dir.makeFolder("theirs");
         chown((dir / "theirs").c_str(), 65534, 65534);
         // Anyone may write here and the list of system folders is empty, which leaves the owner
         // as the reason to turn the folder down.
         chmod((dir / "theirs").c_str(), 0777);
         return std::pair{(dir / "theirs").string(), std::vector<std::string>{}};
     }},
};

TEST(ProgramFolder, AnInstalledProgramKeepsOutOfItsOwnFolder) {
    for (const auto& c : SystemFolders) {
        SCOPED_TRACE(c.name);
        if (c.onlyAsTheSuperuser && geteuid() != 0) continue;
        testing_support::TempDir dir;
        // Declared after dir, so the variable is restored before the folder it points into goes.
        // setenv copies the text, so the temporary path may end with this line.
        const EnvironmentVariable xdg("XDG_DATA_HOME", (dir / "data").c_str());
        const auto [executable, system] = c.make(dir);
        EXPECT_EQ(platform::programDataFolder(executable, system), (dir / "data" / "tessitore").string());
    }
    testing_support::TempDir dir;
    // "prefix-other" begins with the text "prefix", so a test on the start of the string alone
    // would wrongly take it for a folder below the prefix.
    dir.makeFolder("prefix-other/bin");
    EXPECT_EQ(platform::programDataFolder((dir / "prefix-other/bin").string(), {(dir / "prefix").string()}),
              (dir / "prefix-other/bin").string())
        << "a folder beside the prefix is no folder below it";
}

TEST(ProgramFolder, ThePackagesFolderIsASystemOne) {
    const auto folders = platform::systemFolders();
    EXPECT_NE(std::find(folders.begin(), folders.end(), "/usr"), folders.end());
}

// Guards against the fallback throwing, which ended the program before its window showed.
TEST(ProgramFolder, WithoutAHomeOrATemporaryFolderTheExecutablesFolderStays) {
    testing_support::TempDir dir;
    const auto missingTemporary = (dir / "no-tmp").string();
    const EnvironmentVariable xdg("XDG_DATA_HOME", nullptr);
    const EnvironmentVariable home("HOME", nullptr);
    const EnvironmentVariable tmp("TMPDIR", missingTemporary.c_str());
    const auto executable = (dir / "gone").string();
    std::string chosen;
    EXPECT_NO_THROW(chosen = platform::programDataFolder(executable));
    EXPECT_EQ(chosen, executable);

    // Nested over tmp: it saves the missing path as the old value, and since destructors run in
    // reverse, tmp still puts back the real one last.
    const EnvironmentVariable existingTemporary("TMPDIR", dir.path().c_str());
    EXPECT_EQ(platform::programDataFolder(executable), (dir / "tessitore").string()) << "the temporary folder serves";
}

}  // namespace
