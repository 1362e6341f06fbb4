// A power cut at any moment of a pass loses nothing: on a simulated disk that drops, keeps or
// tears whatever was not synced (tests/pass/simulated_disk_posix.h), after every operation of a
// small pass, the next start leaves every listed file its original or its full result, or says
// where its backup is while the backup holds the original; and what its box says is so.

#include <chrono>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "app/module1.h"
#include "keeping/kept_index.h"
#include "platform/files/file_keeping.h"
#include "tests/pass/pass_fixture.h"
#include "tests/pass/simulated_disk_posix.h"

namespace {

using namespace pass_test;
using power_cut::Tear;

// Lines of words, the search text on some of them, over several 64 KB blocks of a rewrite.
std::string text(int lines, int everyNth, char mark) {
    std::string bytes;
    for (int i = 0; i < lines; ++i) {
        bytes += std::string("line ") + mark + " " + std::to_string(i) + " of some words";
        if (everyNth > 0 && i % everyNth == everyNth - 1) bytes += " and a needle";
        bytes += i % 3 == 0 ? "\n" : "\r\n";
    }
    return bytes;
}

// The program started anew on the program folder, as the user starts it after the power comes back.
struct NextStartHere {
    explicit NextStartHere(const std::string& programFolder) {
        toolkit.setProgramFolder(programFolder);
        window = app::start(toolkit, files);
    }
    platform::HeadlessToolkit toolkit;
    platform::FileSystem files;
    std::unique_ptr<app::frmALBUM> window;
};

struct PassCase {
    std::string name;
    std::string replacement;
    // Files last written long before the pass are read ahead and backed up from the bytes read;
    // files just written are left to their turn and copied.
    bool writtenLongAgo = false;
};
void PrintTo(const PassCase& c, std::ostream* out) { *out << c.name; }

struct PowerCut : PassFixture, ::testing::TestWithParam<PassCase> {
    struct Listed {
        std::string name;
        std::string original;
        std::set<std::string> accepted;         // the original and every full result
        std::set<std::string> backupOriginals;  // what its backup holds when it is an original
    };

    void SetUp() override {
        // Several blocks each: changed all through, changed only after its first block, one block,
        // none at all, and one large enough to be written block by block (its first 1 MiB block
        // unchanged); a.txt is listed twice. Files read ahead are all small: a large one is
        // copied as the other cases have it.
        std::vector<std::pair<std::string, std::string>> originals = {
            {"a.txt", text(5000, 7, 'a')},
            {"b.txt", text(4000, 0, 'b') + text(400, 5, 'B')},
            {"c.txt", text(60, 4, 'c')},
            {"d.txt", text(3000, 0, 'd')},
        };
        if (!GetParam().writtenLongAgo) originals.emplace_back("e.txt", text(39000, 0, 'e') + text(3000, 700, 'E'));
        for (const auto& [name, bytes] : originals) {
            data.write(name, bytes);
            if (GetParam().writtenLongAgo) {
                std::filesystem::last_write_time(data.path() / name,
                                                 std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
            }
            listed.push_back({name, bytes, {bytes}, {bytes}});
        }
        const bool large = !GetParam().writtenLongAgo;
        if (large) {
            ASSERT_GT(listed.back().original.size(), 1024U * 1024U);
        }
        for (const auto* name : {"a.txt", "b.txt", "c.txt", "e.txt", "d.txt", "a.txt"}) {
            if (large || std::string_view(name) != "e.txt") listFile(name);
        }
        t.setText(controls::txtNUM_FILE, large ? "6" : "5");
        disk = std::make_unique<power_cut::SimulatedDisk>(
            std::vector<std::filesystem::path>{data.path(), w.programFolder.path(), logs.path()}, keeper.path());
        disk->start();
        replace(GetParam().replacement);
        disk->stop();
        for (auto& file : listed) file.accepted.insert(data.read(file.name));
        // a.txt's first result is the original of its second rewrite, which its backup then holds.
        const auto firstResult = w.programFolder.read("a.tx_");
        listed[0].accepted.insert(firstResult);
        listed[0].backupOriginals.insert(firstResult);
    }

    // What the box of the next start says, and whether it is so.
    void checkAfterRecovery(const std::string& journal, const std::string& where) {
        const auto backupNamed = [&](const Listed& file, const std::string& said) {
            return said.find("La copia e' in " + w.programFolder.system(backupOf(file))) != std::string::npos ||
                   said.find("la copia e' in " + w.programFolder.system(backupOf(file))) != std::string::npos;
        };
        for (const auto& file : listed) {
            const auto now = data.read(file.name);
            // What the box says of this file: from its name to the next file's.
            const auto opening = "Elaborazione interrotta sul file " + data.system(file.name) + "\r\r";
            const auto at = journal.find(opening);
            const bool named = at != std::string::npos;
            const auto said = named ? journal.substr(at, journal.find("Elaborazione interrotta", at + 1) - at) : "";
            if (named && said.find("File ripristinato dalla copia") != std::string::npos) {
                EXPECT_TRUE(file.backupOriginals.contains(now))
                    << where << file.name << " put back, not to an original";
            }
            if (named && said.find("riscritto per intero") != std::string::npos) {
                EXPECT_TRUE(file.accepted.contains(now) && now != file.original)
                    << where << file.name << " told finished";
                expectKeptInItsPass(file, now, where);
            }
            // Where the power cut left the log at all: nothing syncs it.
            if (named && std::filesystem::exists(logFile)) {
                EXPECT_NE(readLog().find("RIPRESO ALL'AVVIO: " + data.system(file.name) + " "), std::string::npos)
                    << where << "the pass's log tells what recovery did to " << file.name;
            }
            if (file.accepted.contains(now)) continue;
            ASSERT_TRUE(named && backupNamed(file, said))
                << where << file.name << " lost, and no box says where its backup is\n"
                << journal;
            EXPECT_TRUE(file.backupOriginals.contains(w.programFolder.read(backupOf(file))))
                << where << "the backup the box names holds no original of " << file.name;
        }
    }
    // A file recovery finished is in its pass's index, marked as it is now, with an original kept.
    void expectKeptInItsPass(const Listed& file, const std::string& now, const std::string& where) {
        const auto passes = keptPasses();
        ASSERT_EQ(passes.size(), 1U) << where;
        const auto parsed =
            keeping::parseKeptIndex(testing_support::readFile(passes[0] / "index.txt"), (passes[0] / "files").string());
        ASSERT_TRUE(parsed.index) << where;
        const auto shownPath = (data.path() / file.name).string();
        bool found = false;
        for (const auto& entry : parsed.index->entries) {
            if (entry.path != shownPath || !entry.written || entry.written->size != now.size()) continue;
            found = entry.written->hash == platform::continueHash(platform::HashStart, now) &&
                    file.backupOriginals.contains(testing_support::readFile(entry.kept));
            if (found) break;
        }
        EXPECT_TRUE(found) << where << file.name << " finished by recovery is not kept in its pass\n"
                           << testing_support::readFile(passes[0] / "index.txt");
    }
    static std::string backupOf(const Listed& file) { return file.name.substr(0, file.name.size() - 1) + "_"; }

    std::vector<Listed> listed;
    TempDir keeper;
    std::unique_ptr<power_cut::SimulatedDisk> disk;
};

TEST_P(PowerCut, AfterEveryOperationAndTearEveryFileIsItsOriginalOrResultOrItsBackupIsNamed) {
    ASSERT_GT(disk->operations(), 20U);
    const std::vector<std::pair<Tear, const char*>> tears = {
        {Tear::AllKept, "all kept"},
        {Tear::AllDropped, "all dropped"},
        {Tear::DataDropped, "data dropped"},
        {Tear::FoldersDropped, "folders dropped"},
        {Tear::OddPieces, "odd pieces"},
        {Tear::FirstPieces, "first pieces"},
        {Tear::Random, "random"},
    };
    int boxes = 0;
    for (std::size_t k = 0; k <= disk->operations(); ++k) {
        for (const auto& [tear, tearName] : tears) {
            for (std::uint32_t seed = 0; seed < (tear == Tear::Random ? 3U : 1U); ++seed) {
                disk->cutPowerAfter(k, tear, seed);
                const auto where =
                    "cut after " + std::to_string(k) + " operations, " + tearName + " " + std::to_string(seed) + ": ";
                std::string journal;
                {
                    NextStartHere next(w.programFolder.system());
                    journal = next.toolkit.journal();
                }
                if (!journal.empty()) ++boxes;
                checkAfterRecovery(journal, where);
                if (HasFailure()) {
                    ADD_FAILURE() << disk->describe(k);
                    return;
                }
            }
        }
    }
    std::cout << "[ note     ] " << disk->operations() << " operations, " << boxes << " states with a box\n";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Pass, PowerCut, ::testing::Values(
    PassCase{"Growing", "needle and thread"},
    PassCase{"Shrinking", "pin"},
    PassCase{"ShrinkingReadAhead", "pin", true}),
    [](const auto& info) { return info.param.name; });
// clang-format on

}  // namespace
