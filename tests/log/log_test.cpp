/*
 * Runs the log against a real temporary folder and compares the bytes it leaves on disk, or the
 * beeps and message boxes it raises when the file can't be opened. A pass follows one order: open
 * with a path, write a header for a file, write outcomes below it, close. The headless window's
 * journal records what the user would have seen, so an empty journal means a silent pass. Where
 * the error's number or wording comes from the host, a plain text output is opened on the same
 * path first to learn what to expect.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "logfile/elenco_sostituzioni.h"
#include "tests/support/clock_mask.h"
#include "tests/support/headless_window.h"
#include "tests/support/host_entries.h"

namespace {

using common::Stato_Riga;
using logfile::Elenco_Sostituzioni;
using testing_support::maskClock;

class LogTest : public testing::Test {
protected:
    testing_support::HeadlessWindow window;
    testing_support::TempDir folder;
    platform::FileSystem files;
    // Declared last because it is built from the window's toolkit and the file layer, which must
    // exist before it and outlive it.
    Elenco_Sostituzioni log{window.toolkit, files};
};

TEST_F(LogTest, WritesEachRecordKindByteForByte) {
    // The spaces around the path must be trimmed: openedPath gives it back without them.
    log.Apre_Elenco("  " + folder.system("Elenco.txt") + " ");
    EXPECT_EQ(log.openedPath(), folder.system("Elenco.txt"));
    log.Scrive_Intestazione("C:\\TESTI\\UNO.TXT");
    log.Scrive_Esito("found as read", Stato_Riga::Trovata);
    // Leaves no trace in the file: the expected bytes go straight from "found as read" to "città
    // changed".
    log.Scrive_Esito("untouched", Stato_Riga::Nessuna);
    log.Scrive_Esito("città changed", Stato_Riga::Sostituita);
    log.Scrive_Esito("left as the user left it", Stato_Riga::Annullata);
    log.writeRestoredFromBackup("C:\\PROG\\UNO.TX_");
    log.Scrive_Intestazione("c:\\testi\\nothing matched.txt");
    // An empty text still makes a record, the bare "\r\n" that ends the expected bytes.
    log.Scrive_Esito("", Stato_Riga::Sostituita);
    log.Chiude_Elenco();

    EXPECT_EQ(maskClock(folder.read("Elenco.txt")),
              " \r\n"
              "===== Elaborato file  C:\\TESTI\\UNO.TXT======= mm-dd-yyyy - hh:mm:ss\r\n"
              "found as read\r\n"
              "città changed\r\n"
              "ANNULLATA SOSTITUZIONE - Stringa: left as the user left it\r\n"
              "FILE RIPRISTINATO DALLA COPIA - Copia: C:\\PROG\\UNO.TX_\r\n"
              " \r\n"
              "===== Elaborato file  c:\\testi\\nothing matched.txt======= mm-dd-yyyy - hh:mm:ss\r\n"
              "\r\n");
    EXPECT_EQ(window.toolkit.journal(), "");
    EXPECT_FALSE(log.isOpen());
    EXPECT_EQ(log.openedPath(), "");
}

TEST_F(LogTest, HeaderCarriesTheClockOfTheFileLayer) {
    // The clock may tick while the log is written, so the header may match the reading taken
    // before or the one after.
    const auto before = files.currentDate() + " - " + files.currentTime();
    log.Apre_Elenco(folder.system("Elenco.txt"));
    log.Scrive_Intestazione("X");
    log.Chiude_Elenco();
    const auto after = files.currentDate() + " - " + files.currentTime();

    const auto bytes = folder.read("Elenco.txt");
    EXPECT_TRUE(bytes == " \r\n===== Elaborato file  X======= " + before + "\r\n" ||
                bytes == " \r\n===== Elaborato file  X======= " + after + "\r\n")
        << bytes;
}

TEST_F(LogTest, EachPassStartsTheLogAfresh) {
    folder.write("Elenco.txt", "an older and much longer log of an earlier pass\r\n");
    log.Apre_Elenco(folder.system("Elenco.txt"));
    log.Scrive_Intestazione("A");
    log.Scrive_Esito("first", Stato_Riga::Trovata);
    // Opened again without a close: neither header A nor "first" may survive, nor the older file's
    // text.
    log.Apre_Elenco(folder.system("Elenco.txt"));  // the next pass
    log.Scrive_Intestazione("B");
    log.Chiude_Elenco();

    EXPECT_EQ(maskClock(folder.read("Elenco.txt")), " \r\n===== Elaborato file  B======= mm-dd-yyyy - hh:mm:ss\r\n");
}

TEST_F(LogTest, LogInAMissingFolderIsReportedOnceAndThePassGoesOnWithoutIt) {
    const auto path = folder.system("missing\\Elenco.txt");
    log.Apre_Elenco(path);
    log.Scrive_Intestazione("A");
    log.Scrive_Esito("dropped", Stato_Riga::Sostituita);
    log.Chiude_Elenco();

    platform::TextOutput probe;
    const auto error = probe.create(path);
    ASSERT_EQ(error.code, platform::ErrPathNotFound);
    // One beep and one box for four calls: after the failed open, the header, the outcome and the
    // close stay silent.
    EXPECT_EQ(window.toolkit.journal(),
              "beep\n"
              "box Ok [" +
                  std::string(testing_support::TestProductName) +
                  "] Errore in registrazione Elenco (forse e' un CD-ROM) " + path +
                  "\r\rTento di registrare sul disco C: \r\r ERR= 76 - " + error.description + " -> 1\n");
    EXPECT_FALSE(log.isOpen());
    EXPECT_EQ(log.openedPath(), "");
    EXPECT_FALSE(folder.exists("missing"));
}

// Any other error number gives the shorter text.
TEST_F(LogTest, OtherErrorsGiveTheShortText) {
    const auto held = testing_support::makeUnwritableFile(folder, "Elenco.txt");
    const auto path = folder.system("Elenco.txt");
    platform::TextOutput probe;
    const auto error = probe.create(path);
    ASSERT_TRUE(error.failed());
    // These two numbers get the longer text about drive C:, so the short one can only be checked
    // with another.
    ASSERT_NE(error.code, platform::ErrPathFileAccess);
    ASSERT_NE(error.code, platform::ErrPathNotFound);

    log.Apre_Elenco(path);

    EXPECT_EQ(window.toolkit.journal(),
              "beep\nbox Ok [" + std::string(testing_support::TestProductName) + "] Errore in registrazione Elenco " +
                  path + "\r\r ERR= " + std::to_string(error.code) + " - " + error.description + " -> 1\n");
    EXPECT_FALSE(log.isOpen());
}

}  // namespace
