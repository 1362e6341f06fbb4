// The next start's recovery over the Windows file layer's record of a rewrite (file index, size,
// last write): a rewrite left at a step, its record kept as a killed program keeps it.

#include <gtest/gtest.h>

#include <functional>

#include "app/module1.h"
#include "keeping/file_in_progress.h"
#include "platform/files/file_keeping.h"
#include "platform/headless/headless_toolkit.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::TempDir;
using Kind = platform::RewriteStep::Kind;

// Longer than its result, which takes two blocks of a rewrite.
// A result of two blocks (a checked rewrite writes up to 1 MiB in one), shorter than the original.
std::string original() {
    std::string text;
    for (int i = 0; i < 100000; ++i) text += "the original line\r\n";
    return text;
}
constexpr int ResultLines = 100000;
std::string result() {
    std::string text;
    for (int i = 0; i < ResultLines; ++i) text += "the result\r\n";
    return text;
}

struct WindowsRecoveryCase {
    std::string name;
    Kind leftAt;  // the rewrite fails once this step is recorded, the second time for Writing
    std::function<void(const TempDir& data)> afterwards;
    std::string listedAfter;
    std::string told;
};
void PrintTo(const WindowsRecoveryCase& c, std::ostream* out) { *out << c.name; }

struct RecoveryOnWindows : ::testing::TestWithParam<WindowsRecoveryCase> {};

TEST_P(RecoveryOnWindows, ActsOnlyOnTheFileAsTheRewriteLeftIt) {
    const auto& c = GetParam();
    TempDir program;
    TempDir data;
    data.write("note.txt", original());
    program.write("note.tx_", original());
    const auto listed = data.system("note.txt");
    const auto backup = program.system("note.tx_");
    {
        keeping::FileInProgress record(program.system());
        platform::TextOutput output;
        int writings = 0;
        const auto watch = [&](const platform::RewriteStep& step) {
            const auto noted = record.note(step);
            if (step.kind == Kind::Writing) ++writings;
            const bool stop = step.kind == c.leftAt && (step.kind != Kind::Writing || writings == 2);
            return stop ? platform::FileError{platform::ErrDiskFull, "Disk full"} : noted;
        };
        const auto backupState = platform::stateOf(backup, platform::Reach::OwnFile);
        ASSERT_TRUE(backupState);
        ASSERT_FALSE(output.rewrite(listed, watch).failed());
        ASSERT_FALSE(record.begin(listed, *output.openedState(), backup, *backupState).failed());
        // The watch fails the step the case stops at, so the rewrite fails there on purpose.
        for (int i = 0; i < ResultLines; ++i) {
            platform::ignoreFailure(output.writeLine("the result"), "the case stops the rewrite");
        }
        platform::ignoreFailure(output.close(), "the case stops the rewrite");
        // Begun and not ended: the record stays for the next start.
    }
    c.afterwards(data);

    platform::HeadlessToolkit toolkit;
    platform::FileSystem files;
    toolkit.setProgramFolder(program.system());
    const auto window = app::start(toolkit, files);

    EXPECT_EQ(data.read("note.txt"), c.listedAfter);
    EXPECT_EQ(toolkit.journal(), "beep\nbox Ok [" + toolkit.applicationName() + "] Elaborazione interrotta sul file " +
                                     listed + "\r\r" + c.told + backup + " -> 1\n");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Recovery, RecoveryOnWindows, ::testing::Values(
    WindowsRecoveryCase{"InTheMiddle", Kind::Writing, [](const TempDir&) {}, original(),
                        "File ripristinato dalla copia "},
    WindowsRecoveryCase{"WrittenToItsEnd", Kind::Cutting, [](const TempDir&) {}, result(),
                        "Il file era gia' stato riscritto per intero e resta com'e'\r\rL'originale e' nella copia "},
    WindowsRecoveryCase{"EditedSince", Kind::Writing, [](const TempDir& d) { d.write("note.txt", "my edit\r\n"); },
                        "my edit\r\n",
                        "File non ripristinato: il file e' stato cambiato dopo l'interruzione\r\rLa copia e' in "}),
    [](const auto& info) { return info.param.name; });
// clang-format on

}  // namespace
