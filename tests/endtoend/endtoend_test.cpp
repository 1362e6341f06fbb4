// The whole road through the real window, as a person takes it: clicks on the widgets, text
// typed into the boxes, the open dialog and every modal box answered; then the files, the
// backups and the log compared byte for byte.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "app/module1.h"
#include "common/controls.h"
#include "platform/files/files.h"
#include "platform/text/text.h"
#include "tests/support/clock_mask.h"
#include "tests/support/temp_dir.h"
#include "tests/window/qt_driver.h"

namespace {

using namespace window_testing;
using testing_support::maskClock;
using testing_support::TempDir;

// Answers the modal windows that open one after the other, each with the next action, and keeps
// what every message box said.
class ModalAnswers {
public:
    using Act = std::function<void(QWidget*)>;

    // Must be created before the click that opens a window: a modal window keeps that click from
    // returning, and the timer, served by the modal event loop, does the answering meanwhile.
    explicit ModalAnswers(std::deque<Act> acts) : acts_(std::move(acts)) {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { answerNewModal(); });
        timer_.start();
    }

    bool allAnswered() const { return acts_.empty(); }
    const std::vector<std::string>& boxes() const { return boxes_; }

private:
    void answerNewModal() {
        auto* modal = QApplication::activeModalWidget();
        // The timer goes on ticking while a window is open, so each one is marked once handled;
        // otherwise it could use up the act meant for the next.
        if (modal == nullptr || !modal->isVisible() || modal->property("answered").toBool()) return;
        modal->setProperty("answered", true);
        // The text is read before the act, which may close the box. It can stand in either of two
        // kinds of widget named "prompt".
        if (auto* label = modal->findChild<QLabel*>("prompt")) boxes_.push_back(label->text().toStdString());
        if (auto* area = modal->findChild<QPlainTextEdit*>("prompt"))
            boxes_.push_back(area->toPlainText().toStdString());
        // With no act left the window is closed, or the click that opened it would not return and
        // the test would hang.
        if (acts_.empty()) {
            ADD_FAILURE() << "an unexpected modal window opened";
            modal->close();
            return;
        }
        auto act = std::move(acts_.front());
        acts_.pop_front();
        act(modal);
    }

    std::deque<Act> acts_;
    std::vector<std::string> boxes_;
    // Declared last, so it is destroyed first and cannot fire into members already gone.
    QTimer timer_;
};

ModalAnswers::Act pressing(QDialogButtonBox::StandardButton button) {
    return [button](QWidget* box) { press(box, button); };
}

// Selects all and deletes first, so the text replaces what the box held.
void typeInto(const std::string& control, const QString& text) {
    auto* box = widgetAs<QLineEdit>(control);
    ASSERT_NE(box, nullptr);
    click(box);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

// Holds the placeholders that maskClock leaves for the date and time, which change from run to
// run.
std::string logHeader(const std::string& fullPath) {
    return " \r\n===== Elaborato file  " + fullPath + "======= mm-dd-yyyy - hh:mm:ss\r\n";
}

// A user's tree: two text files to change, one in a subfolder, and a file of another kind.
class TypicalRoad : public testing::Test {
protected:
    void SetUp() override {
        tree.write("in/a.txt", "alfa Vecchio\r\nbeta VECCHIO\r\ngamma\r\n");
        tree.write("in/sub/b.txt", "nulla da cambiare\nqui");
        tree.write("in/note.log", "vecchio\r\n");
        tree.makeFolder("prog");
        toolkit().setProgramFolder(tree.system("prog"));
        window = app::start(toolkit(), files);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(toolkit().window()));
    }

    // Picks the input folder through the dialog, types the extension and loads the list.
    void loadTheTextFiles() {
        ModalAnswers answers(
            {[this](QWidget* dialog) { choose(dialog, QString::fromStdString((tree / "in/a.txt").string())); }});
        click("Command3");
        ASSERT_TRUE(answers.allAnswered());
        // Choosing a file gives its folder, with a backslash at the end.
        EXPECT_EQ(toolkit().text(controls::txtPATH_RICERCA), tree.system("in") + "\\");
        typeInto("txtESTENSIONE", "txt");
        click("cmdCONFERMA");
        ASSERT_EQ(toolkit().text(controls::txtNUM_FILE), "2");
        EXPECT_TRUE(toolkit().enabled(controls::Command8));
    }

    // Log headers give the path in lower case.
    std::string shownPath(std::string_view relative) const { return platform::toLower(tree.system(relative)); }

    TempDir tree;
    platform::FileSystem files;
    std::unique_ptr<app::frmALBUM> window;
};

TEST_F(TypicalRoad, ReplaceWithConfirmationYesToOneProposalNoToTheNext) {
    loadTheTextFiles();
    typeInto("Text1", "vecchio");
    typeInto("Text2", "nuovo");

    // Both proposals come from a.txt, as b.txt lacks the word; the last answer closes the
    // completion box.
    ModalAnswers answers(
        {pressing(QDialogButtonBox::Yes), pressing(QDialogButtonBox::No), pressing(QDialogButtonBox::Ok)});
    click("Command8");
    ASSERT_TRUE(answers.allAnswered());
    EXPECT_EQ(answers.boxes(),
              (std::vector<std::string>{"Confermi la nuova stringa alfa nuovo", "Confermi la nuova stringa beta nuovo",
                                        "Elaborazione terminata !"}));

    EXPECT_EQ(tree.read("in/a.txt"), "alfa nuovo\r\nbeta VECCHIO\r\ngamma\r\n");
    EXPECT_EQ(tree.read("in/sub/b.txt"), "nulla da cambiare\nqui") << "rewritten unchanged, byte for byte";
    EXPECT_EQ(tree.read("in/note.log"), "vecchio\r\n") << "not listed, not touched";
    // Backups hold the old bytes and lie side by side in the program folder, also for the file
    // from the subfolder, which was rewritten without a change.
    EXPECT_EQ(tree.read("prog/a.tx_"), "alfa Vecchio\r\nbeta VECCHIO\r\ngamma\r\n");
    EXPECT_EQ(tree.read("prog/b.tx_"), "nulla da cambiare\nqui");
    // The log gives the accepted line in its new form and the refused one in its old form; b.txt
    // leaves just its header.
    EXPECT_EQ(maskClock(tree.read("prog/Elenco_Files_Modificati.txt")),
              logHeader(shownPath("in/a.txt")) + "alfa nuovo\r\n" +
                  "ANNULLATA SOSTITUZIONE - Stringa: beta VECCHIO\r\n" + logHeader(shownPath("in/sub/b.txt")));
    EXPECT_TRUE(toolkit().enabled(controls::Command1));
    EXPECT_TRUE(toolkit().enabled(controls::Command8));
}

TEST_F(TypicalRoad, SearchOnlyWithTheMessagesTurnedOffAtTheFirstFind) {
    loadTheTextFiles();
    typeInto("Text1", "VECCHIO");
    // Typed so that the emptying of the box by the search, checked below, can be seen.
    typeInto("Text2", "resta vuoto");

    // One Yes covers both finds: "beta VECCHIO" opens no box, yet the log below still lists it.
    ModalAnswers answers({pressing(QDialogButtonBox::Yes), pressing(QDialogButtonBox::Ok)});
    click("Command1");
    ASSERT_TRUE(answers.allAnswered());
    EXPECT_EQ(answers.boxes(), (std::vector<std::string>{"Trovata stringa alfa Vecchio\nAnnullo messaggi (S/N) ?",
                                                         "Elaborazione terminata !"}));
    EXPECT_EQ(toolkit().text(controls::Text2), "");
    EXPECT_EQ(toolkit().value(controls::Check1), 0) << "Yes turned the messages off";

    EXPECT_EQ(tree.read("in/a.txt"), "alfa Vecchio\r\nbeta VECCHIO\r\ngamma\r\n");
    EXPECT_EQ(tree.read("in/sub/b.txt"), "nulla da cambiare\nqui");
    EXPECT_FALSE(tree.exists("prog/a.tx_"));
    EXPECT_FALSE(tree.exists("prog/b.tx_"));
    EXPECT_EQ(
        maskClock(tree.read("prog/Elenco_Files_Modificati.txt")),
        logHeader(shownPath("in/a.txt")) + "alfa Vecchio\r\nbeta VECCHIO\r\n" + logHeader(shownPath("in/sub/b.txt")));
}

}  // namespace
