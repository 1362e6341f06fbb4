/*
 * Checks two text rules of the scan as tables, without a window or files: how the typed input
 * folder becomes the start folder, and which file names match the typed extension.
 */
#include <gtest/gtest.h>

#include "filelist/load_rules.h"
#include "tests/support/host_text.h"

namespace {

using filelist::startFolder;

TEST(StartFolder, TrimmedBlankBecomesCAndTrailingStarsGo) {
    struct Case {
        const char* typed;
        const char* folder;
    };
    // Only blank text gets the default "c:\": "*.*" is not blank, so it ends up empty once its
    // stars go. A star near the end cuts the text there, as "C:\a*b" gives "C:\a", while the early
    // star in "C:\*ab\x" stays.
    for (const auto& c :
         {Case{"", "c:\\"}, Case{"   ", "c:\\"}, Case{"  C:\\docs  ", "C:\\docs"}, Case{"C:\\docs\\", "C:\\docs\\"},
          Case{"C:\\docs\\*.*", "C:\\docs\\"}, Case{"C:\\docs*", "C:\\docs"}, Case{"*.*", ""}, Case{"*", ""},
          Case{"C:\\a*b", "C:\\a"}, Case{"C:\\*ab\\x", "C:\\*ab\\x"}}) {
        EXPECT_EQ(startFolder(c.typed), c.folder) << '"' << c.typed << '"';
    }
}

// Names beginning with a dot are hidden from the scan on POSIX, so their rule is shown here too.
// One rule goes through the whole table, as a scan's does, the box's text changing between cases.
TEST(ExtensionRule, Table) {
    filelist::ExtensionRule rule;
    struct Case {
        const char* name;
        const char* extension;
        bool matches;
    };
    // A name matches only with exactly one dot, so "letter.old.txt" fails even for "*". Both sides
    // are trimmed and compared without regard to case, accented letters included. "*" accepts a
    // fixed set of extensions, not every one: "report.log" fails. A blank extension matches no
    // file.
    for (const auto& c : {Case{"note.txt", "txt", true},
                          Case{"NOTE.TXT", "  TxT ", true},
                          Case{"Note.Txt", "TXT", true},
                          Case{"note. txt ", "txt", true},
                          Case{"note.txt", "tx", false},
                          Case{"note", "txt", false},
                          Case{"letter.old.txt", "txt", false},
                          Case{"letter.old.txt", "*", false},
                          Case{".ini", "ini", true},
                          Case{".ini", "*", true},
                          Case{"a.DOC", "*", true},
                          Case{"a.bas", " * ", true},
                          Case{"a.Rtf", "*", true},
                          Case{"a.ini", "*", true},
                          Case{"a.txt", "*", true},
                          Case{"report.log", "*", false},
                          Case{"nodot", "*", false},
                          Case{"a.txt", "", false},
                          Case{"a.txt", "   ", false},
                          Case{"a.", "*", false},
                          Case{"a.*", "*", true},
                          Case{"città.TXT", "txt", true},
                          Case{"a.ÀB", "àb", true}}) {
        // The rule must follow each new extension text and carry nothing over from the case
        // before.
        EXPECT_EQ(rule.matches(testing_support::inHostText(c.name), testing_support::inHostText(c.extension)),
                  c.matches)
            << c.name << " / \"" << c.extension << '"';
    }
}

}  // namespace
