/*
 * Drives the real Qt window with simulated mouse and key events, then compares what the toolkit
 * interface reports with what the widgets themselves hold. Tests built on the fixture start a
 * fresh window in SetUp; the tests of endings, of the dialog's configuration and of button
 * languages run this same executable again with a child argument and read its standard output. A
 * modal box blocks the call that opens it, so its answer has to be armed beforehand and runs
 * inside that call. The load tests add a temporary folder tree and a timer that acts whenever the
 * load pumps events.
 */
#include <QAbstractItemView>
#include <QAccessible>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFontInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "app/captions.h"
#include "app/module1.h"
#include "app/window_layout.h"
#include "common/controls.h"
#include "edit/modifica_riga.h"
#include "platform/files/files.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/qt_widgets.h"
#include "tests/support/list_ranges.h"
#include "tests/support/temp_dir.h"
#include "tests/window/child_modes.h"
#include "tests/window/qt_driver.h"

namespace {

using namespace window_testing;
using platform::ControlKind;

// Gives UTF-8 bytes, so that widget text compares directly with the std::string names and captions
// of the layout.
std::string shown(const QString& text) { return text.toStdString(); }

// The program's real window, started as the program starts it.
class RealWindow : public testing::Test {
protected:
    // The wait matters because geometry, focus and drawing are settled only once the window is
    // exposed. A fatal failure here makes gtest skip the test body, so no test runs against a
    // window that did not appear.
    void SetUp() override {
        window = app::start(toolkit(), files);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(toolkit().window()));
    }

    // The same object as toolkit(), seen through the general interface; tests use toolkit()
    // directly where they need the Qt side, such as the widget behind a control name.
    platform::Toolkit& t() { return toolkit(); }
    QWidget* main() { return toolkit().window(); }

    // The local static is built on the first call and kept until the program ends, so references
    // to its controls stay valid from one test to the next.
    static const platform::WindowSpec& layout() {
        static const auto layout = app::windowLayout(app::startupProductName());
        return layout;
    }

    // Declared before window on purpose: members are destroyed in reverse order, so the window
    // goes first and the file system handed to app::start outlives it.
    platform::FileSystem files;
    std::unique_ptr<app::frmALBUM> window;
};

// The names are given to QObject::inherits, so a subclass of the expected Qt class passes as well.
// A kind without its own case falls back to QWidget, which any widget satisfies; for such a
// control the class check proves nothing more than its presence.
const char* qtClass(ControlKind kind) {
    switch (kind) {
    case ControlKind::Label: return "QLabel";
    case ControlKind::TextBox: return "QLineEdit";
    case ControlKind::Button: return "QPushButton";
    case ControlKind::CheckBox: return "QCheckBox";
    case ControlKind::OptionButton: return "QRadioButton";
    case ControlKind::ListBox: return "QListWidget";
    case ControlKind::Frame: return "QGroupBox";
    default: return "QWidget";
    }
}

TEST_F(RealWindow, EveryControlIsThereWithItsPlaceKindStartTextAndLook) {
    EXPECT_EQ(main()->objectName(), "frmALBUM");
    EXPECT_EQ(main()->size(), QSize(619, 473));
    EXPECT_EQ(main()->minimumSize(), main()->maximumSize()) << "the client area is fixed";
    EXPECT_EQ(shown(main()->windowTitle()), app::startupProductName());
    EXPECT_FALSE(main()->windowIcon().isNull());
    EXPECT_EQ(main()->style()->name().toLower(), "windows");

    // The layout is the expectation and the widget the result. The lookup goes through
    // toolkit().widget(), which gives null for a control that has no widget, whereas the driver's
    // widget() would fail the test on it.
    for (const auto& c : layout().controls) {
        SCOPED_TRACE(c.name);
        auto* w = toolkit().widget(c.name);
        // A control that the layout marks as not visible must have no widget at all, rather than a
        // hidden one, so there is nothing further to compare for it.
        if (!c.visible) {
            EXPECT_EQ(w, nullptr);
            continue;
        }
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(shown(w->objectName()), c.name);
        EXPECT_TRUE(w->inherits(qtClass(c.kind))) << w->metaObject()->className();
        EXPECT_EQ(w->geometry(), QRect(c.left, c.top, c.width, c.height));
        // An empty container name means the control sits directly on the window. The parent
        // matters to the geometry check too, since Qt gives a widget's position relative to its
        // parent.
        EXPECT_EQ(shown(w->parentWidget()->objectName()), c.container.empty() ? "frmALBUM" : c.container);
        EXPECT_TRUE(w->isVisible());
        // The log file box starts with a path below the program folder, which is known only at run
        // time, so the layout's text cannot be compared here; the whole path is checked after the
        // loop.
        if (c.name != "txtNOME_FILE_LOG") {
            EXPECT_EQ(t().text(platform::Control(c.name)), c.text);
        }

        const auto font = w->font();
        // Points become pixels at 96 to the inch: a 12 point font gives 12 * 96 / 72 = 16 pixels.
        // Pixel sizes keep the text the same height whatever resolution the screen reports.
        EXPECT_EQ(font.pixelSize(), static_cast<int>(std::lround(c.font.points * 96 / 72)));
        EXPECT_EQ(font.bold(), c.font.bold);
        EXPECT_EQ(QFontInfo(font).family(), "Liberation Sans") << "metric-compatible stand-in";
        if (c.background) {
            // Qt paints the field of a line edit with the Base role and the ground of the other
            // widgets with Window, so the same layout colour has to be looked up under a different
            // role for a text box.
            const auto role = c.kind == ControlKind::TextBox ? QPalette::Base : QPalette::Window;
            EXPECT_EQ(w->palette().color(role), QColor(c.background->red, c.background->green, c.background->blue));
        }
        if (c.foreground) {
            EXPECT_EQ(w->palette().color(QPalette::WindowText),
                      QColor(c.foreground->red, c.foreground->green, c.foreground->blue));
        }
        // A widget that filled its own background would cover what its container draws behind it.
        if (c.transparent) {
            EXPECT_FALSE(w->autoFillBackground());
        }
    }

    EXPECT_EQ(t().text(controls::txtNOME_FILE_LOG), t().programFolder() + "\\Elenco_Files_Modificati.txt");
    EXPECT_FALSE(t().enabled(controls::Command1));
    EXPECT_FALSE(t().enabled(controls::Command8));
    EXPECT_TRUE(widgetAs<QLineEdit>("txtNUM_FILE")->isReadOnly());
    EXPECT_FALSE(widgetAs<QLineEdit>("txtPATH_RICERCA")->isReadOnly());
    EXPECT_TRUE(widgetAs<QCheckBox>("Check1")->isChecked());
    EXPECT_TRUE(widgetAs<QCheckBox>("Check3")->isChecked());
    for (const char* option : {"Option1", "Option2", "Option3(0)", "Option3(1)"}) {
        EXPECT_FALSE(widgetAs<QRadioButton>(option)->isChecked()) << option;
    }
    auto* list = widgetAs<QListWidget>("List1");
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_FALSE(list->isSortingEnabled());
    // With uniform sizes the view measures one entry and takes its height for the rest. Long lists
    // stay quick to lay out, and the row arithmetic of the load tests depends on it.
    EXPECT_TRUE(list->uniformItemSizes());
    EXPECT_EQ(list->count(), 0);
}

// Option1 and Option2 share one container and the Option3 pair has another. After the first two
// clicks one button is on in each group; the click on Option2 must then turn off Option1 and leave
// Option3(1) alone.
TEST_F(RealWindow, OptionButtonsExcludeEachOtherWithinTheirContainerOnly) {
    click("Option1");
    click("Option3(1)");
    EXPECT_EQ(t().value(controls::Option1), 1);
    EXPECT_EQ(t().value(controls::Option3(1)), 1) << "another container, another group";
    click("Option2");
    EXPECT_EQ(t().value(controls::Option1), 0);
    EXPECT_EQ(t().value(controls::Option2), 1);
    EXPECT_EQ(t().value(controls::Option3(1)), 1);
    // Qt ignores setChecked(false) on the checked button of an exclusive group, so a plain call
    // would leave the sum at 1. The toolkit's setValue must really clear it, because the window
    // also starts with no option selected.
    t().setValue(controls::Option2, 0);
    EXPECT_EQ(t().value(controls::Option1) + t().value(controls::Option2), 0) << "a group may again have none selected";
}

// As on the classic desktop an option group is one tab stop (the arrows move inside it), so
// the walk meets each group at its first button in the order.
TEST_F(RealWindow, TheKeyboardWalksTheFocusOrderFromTheInputFolder) {
    // QApplication::focusWidget() is null while the program has no active window, so the walk
    // below cannot begin before this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(main()));
    // Both buttons start disabled, and Tab passes over disabled widgets; enabling them puts them
    // into the walk along with the rest of the focus order.
    t().setEnabled(controls::Command1, true);
    t().setEnabled(controls::Command8, true);
    std::vector<std::string> expected;
    std::set<std::string> groupsMet;
    for (const auto& name : layout().focusOrder) {
        const auto* option = qobject_cast<QRadioButton*>(widget(name));
        // insert() reports false in second when the parent is already in the set. Of Option1 and
        // Option2, for example, whichever stands first in the focus order is expected and the
        // other is skipped as part of the same tab stop.
        if (option != nullptr && !groupsMet.insert(shown(option->parentWidget()->objectName())).second) continue;
        expected.push_back(name);
    }
    std::vector<std::string> walked;
    // The name is recorded before Tab is pressed, so the first entry is where the focus stood at
    // the start. One Tab follows for each expected stop, which is why the focus must be back on
    // the first control after the loop.
    for (std::size_t i = 0; i < expected.size(); ++i) {
        auto* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        walked.push_back(shown(focus->objectName()));
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    EXPECT_EQ(walked, expected);
    EXPECT_EQ(shown(QApplication::focusWidget()->objectName()), expected.front()) << "and round again";

    widget("Option2")->setFocus();
    QTest::keyClick(widget("Option2"), Qt::Key_Up);
    EXPECT_EQ(shown(QApplication::focusWidget()->objectName()), "Option1") << "the arrows move inside a group";
}

// Guards against Enter doing nothing on a focused button (only Space clicked it), and against a
// default button taking Enter from the other controls.
TEST_F(RealWindow, EnterAndKeypadEnterClickTheFocusedButtonOnly) {
    ASSERT_TRUE(QTest::qWaitForWindowActive(main()));
    std::vector<std::string> clicked;
    for (const auto& c : layout().controls) {
        if (c.kind != ControlKind::Button) continue;
        // Each button records its own name, so a key that reaches the wrong button shows up by
        // name in the comparison instead of being missed.
        t().onClick(platform::Control(c.name), [&clicked, name = c.name](int) { clicked.push_back(name); });
        EXPECT_FALSE(widgetAs<QPushButton>(c.name)->isDefault()) << c.name;
    }
    QWidget* const focusNobody = nullptr;  // keys go where the focus is

    widget("cmdCONFERMA")->setFocus(Qt::TabFocusReason);
    // Key_Return is the key of the main block and Key_Enter the one of the keypad. Qt reports them
    // as different keys, so handling one does not cover the other; two clicks are expected from
    // the two presses.
    QTest::keyClick(focusNobody, Qt::Key_Return);
    QTest::keyClick(focusNobody, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(clicked, (std::vector<std::string>{"cmdCONFERMA", "cmdCONFERMA"}));

    clicked.clear();
    for (const char* other : {"Text1", "txtPATH_RICERCA", "Check1", "List1"}) {
        widget(other)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(focusNobody, Qt::Key_Return);
        QTest::keyClick(focusNobody, Qt::Key_Enter, Qt::KeypadModifier);
    }
    // gtest evaluates the message only when the check fails, which is when clicked has an entry,
    // so front() is not called on an empty vector.
    EXPECT_TRUE(clicked.empty()) << "clicked " << clicked.front();
    EXPECT_EQ(t().value(controls::Check1), 1) << "Enter does not tick a check box";
}

// The accessible names of the window, control by control.
std::map<std::string, std::string> accessibleNamesShown(const platform::WindowSpec& layout) {
    std::map<std::string, std::string> names;
    for (const auto& c : layout.controls) {
        auto* w = toolkit().widget(c.name);
        // Controls without a widget are left out of the map, while one that has a widget but no
        // accessible interface gets an empty name below, which the caller then reports as a
        // missing name.
        if (w == nullptr) continue;
        auto* accessible = QAccessible::queryAccessibleInterface(w);
        names[c.name] = accessible != nullptr ? shown(accessible->text(QAccessible::Name)) : "";
    }
    return names;
}

// Guards against controls announced by their control names ("List1"), by a bare "...", or two
// alike, in either caption set.
TEST_F(RealWindow, EveryControlIsAnnouncedByWhatItIsForInTheCurrentLanguage) {
    std::map<std::string, ControlKind> kinds;
    for (const auto& c : layout().controls) kinds[c.name] = c.kind;
    // The two title labels overlap as one shadowed title; a text box is named after its label.
    const auto mayShare = [&kinds](const std::string& a, const std::string& b) {
        // Putting both kinds in a set makes their order irrelevant. Two labels collapse to a set
        // of one element, which differs from the pair of label and text box, so they may not share
        // a name except for the title pair named in the next line.
        const std::set<ControlKind> pair = {kinds[a], kinds[b]};
        // The title pair is tested in one order only. That suffices because names are visited in
        // map order, where "Label6(5)" comes after "Label6(4)" and is therefore always the second
        // of the two.
        return (a == "Label6(5)" && b == "Label6(4)") || pair == std::set{ControlKind::Label, ControlKind::TextBox};
    };
    const auto expectEachNamedOnce = [&mayShare](const std::map<std::string, std::string>& names) {
        std::map<std::string, std::string> owner;
        for (const auto& [control, name] : names) {
            SCOPED_TRACE(control);
            EXPECT_NE(name, "") << "no name";
            EXPECT_NE(name, control) << "named by its control name";
            EXPECT_NE(name, "...");
            // emplace leaves an existing entry alone, so other points at the first control that
            // had this name, and fresh tells whether the name was new. The failure can then name
            // both controls.
            const auto [other, fresh] = owner.emplace(name, control);
            if (!fresh && !mayShare(control, other->second)) {
                ADD_FAILURE() << "\"" << name << "\" also names " << other->second;
            }
        }
    };
    struct Expected {
        const char* control;
        const char* italian;  // at start, and after the Italian flag
        const char* english;
    };
    // clang-format off
    const Expected expected[] = {
        {"Command7", "Scegli la cartella di input", "Choose the input folder"},
        {"Command6", "Scegli la cartella dell'elenco sostituzioni", "Choose the folder of the replacement list"},
        {"List1", "Elenco files", "File list"},
        {"Frame1", "Selezione dell'elenco", "List selection"},
        {"Shape1", "Nome files con maiuscole o minuscole", "Name files with upper or lower case"},
        {"Text2", "Testo sostitutivo", "Replacement text"},
        {"Command3", "Sfoglia / Ricerca   Cartella/Directory...", "Search Folder..."},
        {"txtPATH_RICERCA", "Cartella di input files", "Folder input immagini"},
        {"txtNUM_FILE", "N.files trovati", "N.files found"},
    };
    // clang-format on
    auto names = accessibleNamesShown(layout());
    expectEachNamedOnce(names);
    for (const auto& e : expected) EXPECT_EQ(names[e.control], e.italian) << e.control << " at start";

    // Image1(1) switches the captions to English and Image1(0) to Italian. The names are read
    // again after the click, since the map is a copy of what was announced earlier.
    click("Image1(1)");
    names = accessibleNamesShown(layout());
    expectEachNamedOnce(names);
    for (const auto& e : expected) EXPECT_EQ(names[e.control], e.english) << e.control;

    click("Image1(0)");
    // The Italian captions after a flag click are not word for word those at the start:
    // txtPATH_RICERCA goes from "Cartella di input files" to "Cartella di input immagini". So
    // these two are checked singly and not against the table.
    EXPECT_EQ(accessibleNamesShown(layout())["Command6"], "Scegli la cartella dell'elenco sostituzioni");
    EXPECT_EQ(accessibleNamesShown(layout())["txtPATH_RICERCA"], "Cartella di input immagini") << "named after Label1";
}

// Guards against the option buttons being announced as check boxes.
TEST_F(RealWindow, OptionButtonsAreRadioButtonsAndAClickOnASelectedOneStillRunsItsHandler) {
    for (const char* option : {"Option1", "Option2", "Option3(0)", "Option3(1)"}) {
        auto* accessible = QAccessible::queryAccessibleInterface(widget(option));
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->role(), QAccessible::RadioButton) << option;
    }
    std::vector<int> clicks;
    // Clicking a radio button that is already on emits clicked but not toggled in Qt. A toolkit
    // that listened to toggled would record one 0 here instead of two.
    t().onClick(controls::Option3, [&clicks](int index) { clicks.push_back(index); });
    click("Option3(0)");
    click("Option3(0)");
    EXPECT_EQ(clicks, (std::vector<int>{0, 0}));
    EXPECT_EQ(t().value(controls::Option3(0)), 1) << "a click leaves a selected one selected";
}

// Each way of ending runs in a child process of this program, which must end by itself.
TEST(Ending, TheProgramEndsAtOnceWithNoQuestion) {
    // The two flags are read from the child's output. The child prints EventLoopReturned after
    // application.run() comes back, so an ending from inside a click leaves it out; it prints
    // WorkFinished after the last of its 40 files, so the line shows that closing the window did
    // not cut the pass short.
    struct Case {
        window_testing::ChildMode mode;
        const char* story;
        bool loopReturns;   // ended by leaving the event loop, not from inside a click
        bool workFinishes;  // a pass in progress runs to its end first
    };
    // clang-format off
    const std::vector<Case> cases = {
        {ChildMode::EndButton, "a click on cmdFINE", false, false},
        {ChildMode::EndButtonWhilePumping, "cmdFINE clicked inside a click that pumps events", false, false},
        {ChildMode::CloseWhilePumping, "the window closed inside a click that pumps events", false, false},
        {ChildMode::CloseWindow, "the window closed by its title bar", true, false},
        {ChildMode::CloseDuringWork, "the window closed during a pass: after the pass", false, true},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.story);
        const char* argument = nullptr;
        // The table shared with the child turns the mode into the command line argument that
        // main() recognises, so parent and child cannot disagree on the spelling.
        for (const auto& m : ChildModes) {
            if (m.mode == c.mode) argument = m.argument;
        }
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(argument)});
        // The limit of 20 seconds turns a child that hangs into a failure. The QProcess destructor
        // then kills it, so it does not outlive the test.
        ASSERT_TRUE(child.waitForFinished(20000)) << "the program did not end";
        const auto output = child.readAllStandardOutput().toStdString();
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
        // Comparing the two truth values checks both directions: the line must be there when the
        // case expects it and must be absent when it does not.
        EXPECT_EQ(output.find(EventLoopReturned) != std::string::npos, c.loopReturns) << output;
        EXPECT_EQ(output.find(WorkFinished) != std::string::npos, c.workFinishes) << output;
    }
}

// Every file below a folder with its bytes.
std::map<std::string, std::string> filesBelow(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        // Folders are recorded as well, with a fixed text in place of bytes, so a newly made empty
        // folder also changes the map. Relative paths as keys make two snapshots of one folder
        // comparable with ==.
        files[std::filesystem::relative(entry.path(), folder).string()] =
            entry.is_regular_file() ? testing_support::readFile(entry.path()) : "(folder)";
    }
    return files;
}

// The value a child reported after the given words, up to the end of its line.
std::string reported(const std::string& output, const std::string& words) {
    const auto at = output.find(words);
    if (at == std::string::npos) return "(not reported)";
    // With the words "chose " and the output "chose \a" plus a newline, at is 0, from is 6 and the
    // newline stands at 8, so two characters are taken. Without a newline the count becomes huge
    // and substr stops at the end of the output.
    const auto from = at + words.size();
    return output.substr(from, output.find('\n', from) - from);
}

// Guards against Qt's dialog keeping its history, last folder, sidebar and view in the user's
// configuration (QtProject.conf) and starting from them at the next start.
TEST(OpenDialog, ReadsAndWritesNothingInTheUsersConfiguration) {
    testing_support::TempDir dir;
    for (const char* folder : {"home", "work", "remembered", "cache"}) dir.makeFolder(folder);
    const auto remembered = QUrl::fromLocalFile(QString::fromStdString((dir / "remembered").string())).toString();
    const auto config = dir / "home" / ".config";
    dir.write("home/.config/QtProject.conf",
              ("[FileDialog]\nhistory=" + remembered + "\nlastVisited=" + remembered + "\nshortcuts=" + remembered +
               "\nviewMode=Detail\nsidebarWidth=90\nqtVersion=6.4.2\n")
                  .toStdString());
    // Taken after the configuration has been planted, so that the comparison at the end notices a
    // changed QtProject.conf as well as an added or removed file.
    const auto before = filesBelow(config);

    QProcess child;
    auto environment = QProcessEnvironment::systemEnvironment();
    // The child finds the planted configuration through these variables, so the test neither reads
    // nor alters the settings of whoever runs it.
    environment.insert("HOME", QString::fromStdString((dir / "home").string()));
    environment.insert("XDG_CONFIG_HOME", QString::fromStdString(config.string()));
    environment.insert("XDG_CACHE_HOME", QString::fromStdString((dir / "cache").string()));
    child.setProcessEnvironment(environment);
    // The child's request names no starting folder, so the dialog should open in the working
    // directory. That makes "work" the expected start, and "remembered" the sign that the
    // configuration was used.
    child.setWorkingDirectory(QString::fromStdString((dir / "work").string()));
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child=open-dialog")});
    ASSERT_TRUE(child.waitForFinished(20000));
    const auto output = child.readAllStandardOutput().toStdString();
    ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();

    EXPECT_EQ(reported(output, DialogStartedIn), (dir / "work").string()) << "not the remembered folder";
    for (const char* list : {DialogHistory, DialogSidebar}) {
        // The sidebar and the history may hold other entries; what matters is that the planted
        // folder is in neither of them.
        EXPECT_EQ(reported(output, list).find("remembered"), std::string::npos) << list << reported(output, list);
    }
    // The child types the bare name nuovo.txt, which is taken relative to the folder the dialog
    // shows. The answer is therefore a second proof of where it started.
    EXPECT_EQ(reported(output, DialogChose), dir.system("work/nuovo.txt"));
    EXPECT_EQ(filesBelow(config), before) << "nothing written";
}

// Guards against "Yes" and "No" under prompts that say "(S/N)": Qt's own words in the user's
// language.
TEST(MessageBoxButtons, SpeakTheUsersLanguage) {
    struct Case {
        const char* locale;
        const char* buttons;  // in the order the box shows them
    };
    // The bytes c3 ac are the UTF-8 form of the accented i in the Italian word for yes. The child
    // strips the & that marks a shortcut and joins the button texts with semicolons in the order
    // the box gives them.
    for (const auto& c : {Case{"it_IT.UTF-8", "S\xc3\xac;No"}, Case{"de_DE.UTF-8", "Ja;Nein"}, Case{"C", "Yes;No"}}) {
        SCOPED_TRACE(c.locale);
        QProcess child;
        auto environment = QProcessEnvironment::systemEnvironment();
        // LC_ALL overrides the other locale variables, but LANGUAGE may take precedence for the
        // choice of translations. A value left over from the tester's session could otherwise
        // decide the button words.
        for (const char* unset : {"LANGUAGE", "LC_MESSAGES"}) environment.remove(unset);
        environment.insert("LC_ALL", c.locale);
        environment.insert("LANG", c.locale);
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child=question")});
        ASSERT_TRUE(child.waitForFinished(20000));
        EXPECT_EQ(reported(child.readAllStandardOutput().toStdString(), QuestionButtons), c.buttons);
    }
}

// The name becomes part of the gtest name, which allows no spaces or punctuation, so a new case
// needs a plain word here.
struct BytesCase {
    const char* name;
    std::string bytes;
};

class TextRoundTrip : public RealWindow, public testing::WithParamInterface<BytesCase> {};

// Guards against the core reading back other bytes than it wrote (a Linux file name that is
// not UTF-8, a long text cut at Qt's default length limit).
TEST_P(TextRoundTrip, BytesComeBackExactlyFromListAndBoxes) {
    // Several cases are not valid UTF-8, such as the byte e9 followed by a space. Decoding it into
    // a QString puts a replacement character there, and encoding that again gives other bytes; an
    // exact return needs the original bytes kept beside the shown text.
    const auto& bytes = GetParam().bytes;
    t().listAppend(controls::List1, "before");
    t().listAppend(controls::List1, bytes);
    EXPECT_EQ(t().listText(controls::List1, 1), bytes);
    // Removing the first entry moves the tested one from position 1 to 0, and its kept bytes have
    // to move with it.
    t().listRemove(controls::List1, 0);
    EXPECT_EQ(t().listText(controls::List1, 0), bytes);
    // The controls cover text boxes, one of them read-only, a label and a button. A QLineEdit
    // holds 32767 characters unless told otherwise, so the case of 70,001 bytes would come back
    // cut if that limit were left in place.
    for (const auto control :
         {controls::txtPATH_RICERCA, controls::Text1, controls::txtNUM_FILE, controls::Label1, controls::Command2}) {
        t().setText(control, bytes);
        EXPECT_EQ(t().text(control), bytes) << control.name();
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Texts, TextRoundTrip,
    testing::Values(BytesCase{"Utf8Accents", "\\home\\ada\\citt\xc3\xa0\\perch\xc3\xa9.txt"},
                    BytesCase{"Latin1FileName", "\\home\\ada\\caf\xe9 cr\xe8me.txt"},
                    BytesCase{"StrayContinuationBytes", "\x80\x81 abc \xbf"},
                    BytesCase{"CutSequenceAtTheEnd", "abc\xe2\x82"},
                    BytesCase{"EncodedSurrogate", "x\xed\xa0\x80y"},
                    BytesCase{"LongTextWithABadByte", std::string(70000, 'x') + "\xff"}),
    [](const testing::TestParamInfo<BytesCase>& info) { return std::string(info.param.name); });
// clang-format on

// The core reads the box, the user types, the core reads it again: it sees the typing, not
// what it read before or the bytes it put in.
TEST_F(RealWindow, TypingIntoABoxReplacesTheKeptBytesAndWhatWasReadBefore) {
    t().setText(controls::Text1, "caf\xe9");
    EXPECT_EQ(t().text(controls::Text1), "caf\xe9");
    auto* box = widgetAs<QLineEdit>("Text1");
    box->setFocus();
    // With everything selected, the first typed letter replaces the old text, so the expected
    // result is the typed word alone.
    box->selectAll();
    QTest::keyClicks(box, "perche");
    EXPECT_EQ(t().text(controls::Text1), "perche");
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(t().text(controls::Text1), "perch");
    // Undo is one more way for the text to change without setText, and the toolkit has to notice
    // it just as it notices the keys.
    box->undo();
    EXPECT_EQ(t().text(controls::Text1), "perche");
}

TEST_F(RealWindow, TheListSelectsAsAnExtendedSelectionWithTheMouse) {
    for (int i = 0; i < 6; ++i) t().listAppend(controls::List1, "\\data\\file" + std::to_string(i) + ".txt");
    auto* list = widgetAs<QListWidget>("List1");
    // visualItemRect gives viewport coordinates, which is why the clicks go to list->viewport()
    // and not to the list itself.
    const auto entry = [list](int row) { return list->visualItemRect(list->item(row)).center(); };
    const auto selected = [this] {
        std::vector<int> rows;
        for (int i = 0; i < t().listCount(controls::List1); ++i) {
            if (t().listSelected(controls::List1, i)) rows.push_back(i);
        }
        return rows;
    };
    EXPECT_EQ(t().listFocused(controls::List1), -1);

    click(list->viewport(), Qt::NoModifier, entry(1));
    EXPECT_EQ(selected(), (std::vector<int>{1}));
    EXPECT_EQ(t().listFocused(controls::List1), 1);

    // The plain click on row 1 set the anchor, and Shift extends from there to row 4. Ctrl then
    // turns off row 2 alone, yet the focus moves to it, so the focused entry need not be a
    // selected one.
    click(list->viewport(), Qt::ShiftModifier, entry(4));
    EXPECT_EQ(selected(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(t().listFocused(controls::List1), 4);

    click(list->viewport(), Qt::ControlModifier, entry(2));
    EXPECT_EQ(selected(), (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(t().listFocused(controls::List1), 2);

    // The remove command sees the selection made with the mouse.
    click("cmdCANC_FILE");
    // Rows 1, 3 and 4 were selected, so entries 0, 2 and 5 must remain. Removing in ascending
    // order with the old positions would go wrong, as taking out row 1 moves row 3 to position 2.
    std::vector<std::string> kept;
    for (int i = 0; i < t().listCount(controls::List1); ++i) kept.push_back(t().listText(controls::List1, i));
    EXPECT_EQ(kept, (std::vector<std::string>{"\\data\\file0.txt", "\\data\\file2.txt", "\\data\\file5.txt"}));
    EXPECT_TRUE(selected().empty());

    // The other direction: a selection made through the toolkit must show in the widget. Clearing
    // the list then has to reset the focused entry to -1, the value for none.
    t().listSetSelected(controls::List1, 2, true);
    EXPECT_TRUE(list->item(2)->isSelected());
    t().listClear(controls::List1);
    EXPECT_EQ(t().listFocused(controls::List1), -1);
}

TEST_F(RealWindow, ListRangesKeepTheirContract) {
    auto* list = widgetAs<QListWidget>("List1");
    // The shared check knows only the toolkit interface, so it gets this callback to click on a
    // position the way a user would.
    testing_support::checkListRanges(t(), [list](int position) {
        click(list->viewport(), Qt::NoModifier, list->visualItemRect(list->item(position)).center());
    });
}

TEST_F(RealWindow, SelectingEveryEntryLeavesOneSelectionRange) {
    auto* list = widgetAs<QListWidget>("List1");
    for (int i = 0; i < 50; ++i) t().listAppend(controls::List1, "\\data\\file" + std::to_string(i) + ".txt");
    click("Option3(0)");
    // Selecting 50 entries one at a time could leave a selection made of many ranges, which Qt
    // goes through again on each change and repaint. One range covering rows 0 to 49 keeps
    // selecting everything cheap for long lists.
    EXPECT_EQ(list->selectionModel()->selection().size(), 1) << "one range, not one per entry";
    EXPECT_EQ(list->selectionModel()->selectedRows().size(), 50);
    click("Option3(1)");
    EXPECT_TRUE(list->selectionModel()->selection().isEmpty());
}

TEST_F(RealWindow, TheListScrollsAcrossItsExtentAndItsWidestEntry) {
    auto* list = widgetAs<QListWidget>("List1");
    t().listSetHorizontalExtent(controls::List1, 800);
    t().listAppend(controls::List1, "short");
    // The scroll bars take their new limits when the view lays itself out, which happens in the
    // event loop, so the events are processed before measuring.
    QApplication::processEvents();
    const int viewport = list->viewport()->width();
    // The bar's maximum is the content width less the visible width. With a viewport of 300
    // pixels, an extent of 800 asks for at least 800 - 300 - 8 = 492, where 8 is the tolerance the
    // test grants.
    EXPECT_GE(list->horizontalScrollBar()->maximum(), 800 - viewport - 8);
    t().listAppend(controls::List1, std::string(400, 'W'));
    QApplication::processEvents();
    // The same sum turned round: the maximum plus the visible width is the full width that can be
    // reached, and it must hold 400 letters W even where that exceeds the extent set above.
    EXPECT_GE(list->horizontalScrollBar()->maximum() + viewport,
              list->fontMetrics().horizontalAdvance(QString(400, QLatin1Char('W'))));
}

// Either pressed names the button to click, and the last three fields are unused, or it is
// NoButton and key is typed with modifiers at the focused button. If focused is NoButton too, the
// key goes to the box itself. The defaults describe a plain Escape, so the case EscapeIsNo needs
// to name nothing more.
struct BoxCase {
    const char* name;
    platform::Buttons buttons;
    QDialogButtonBox::StandardButton pressed;  // NoButton: closed with the key
    platform::Answer answer;
    Qt::Key key = Qt::Key_Escape;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    QDialogButtonBox::StandardButton focused = QDialogButtonBox::NoButton;  // where the key is typed
};

class MessageBoxes : public RealWindow, public testing::WithParamInterface<BoxCase> {};

TEST_P(MessageBoxes, AnswerWithTheButtonPressed) {
    const auto& c = GetParam();
    QString title;
    bool modal = false;
    WhenModalOpens answer([&](QWidget* box) {
        title = box->windowTitle();
        modal = box->isModal();
        if (c.pressed == QDialogButtonBox::NoButton) {
            auto* target = c.focused == QDialogButtonBox::NoButton
                               ? box
                               : static_cast<QWidget*>(box->findChild<QDialogButtonBox*>()->button(c.focused));
            // The focus is put on the target first so the key meets a box in that state. Typing S
            // while No has the focus must still answer Yes, whereas Enter there must answer No.
            target->setFocus();
            QTest::keyClick(target, c.key, c.modifiers);
        } else {
            press(box, c.pressed);
        }
    });
    // messageBox returns only after the box is answered, and the callback runs inside this call.
    // So title and modal are already filled in when the checks below read them.
    EXPECT_EQ(t().messageBox("Trovata stringa abc\r\nAnnullo messaggi (S/N) ?", c.buttons), c.answer);
    EXPECT_TRUE(answer.acted());
    EXPECT_TRUE(modal);
    EXPECT_EQ(shown(title), app::startupProductName()) << "no title: the application's name";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Buttons, MessageBoxes,
    testing::Values(BoxCase{"Yes", platform::Buttons::YesNo, QDialogButtonBox::Yes, platform::Answer::Yes},
                    BoxCase{"No", platform::Buttons::YesNo, QDialogButtonBox::No, platform::Answer::No},
                    BoxCase{"EscapeIsNo", platform::Buttons::YesNo, QDialogButtonBox::NoButton, platform::Answer::No},
                    BoxCase{"Ok", platform::Buttons::Ok, QDialogButtonBox::Ok, platform::Answer::Ok},
                    BoxCase{"SIsYes", platform::Buttons::YesNo, QDialogButtonBox::NoButton, platform::Answer::Yes, Qt::Key_S, Qt::ShiftModifier},
                    BoxCase{"LowerSIsYes", platform::Buttons::YesNo, QDialogButtonBox::NoButton, platform::Answer::Yes, Qt::Key_S},
                    BoxCase{"SOnTheNoButtonIsYes", platform::Buttons::YesNo, QDialogButtonBox::NoButton, platform::Answer::Yes, Qt::Key_S, Qt::NoModifier, QDialogButtonBox::No},
                    BoxCase{"NIsNo", platform::Buttons::YesNo, QDialogButtonBox::NoButton, platform::Answer::No, Qt::Key_N, Qt::ShiftModifier, QDialogButtonBox::Yes},
                    BoxCase{"LowerNIsNo", platform::Buttons::YesNo, QDialogButtonBox::NoButton, platform::Answer::No, Qt::Key_N},
                    BoxCase{"EnterIsTheDefaultYes", platform::Buttons::YesNo, QDialogButtonBox::NoButton, platform::Answer::Yes, Qt::Key_Return},
                    BoxCase{"EnterOnNoIsNo", platform::Buttons::YesNo, QDialogButtonBox::NoButton, platform::Answer::No, Qt::Key_Return, Qt::NoModifier, QDialogButtonBox::No}),
    [](const testing::TestParamInfo<BoxCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(RealWindow, AHugePromptOpensFitsOnTheScreenAndKeepsItsQuestion) {
    // About 4 MB on one line tests the width and the work of laying out, and the 300,000 line
    // breaks test the height. The question comes last, where a box that only cut off the end would
    // lose it.
    const std::string line = "Confermi la nuova stringa " + std::string(4 * 1024 * 1024, 'a') + "\r\n" +
                             std::string(300'000, '\n') + "Annullo messaggi (S/N) ?";
    QRect box;
    QRect screen;
    QString text;
    WhenModalOpens answer([&](QWidget* modal) {
        // Everything is copied out before the button is pressed, because the box must not be
        // relied on once it has been answered.
        box = modal->frameGeometry();
        screen = modal->screen()->availableGeometry();
        if (auto* area = modal->findChild<QPlainTextEdit*>("prompt")) text = area->toPlainText();
        press(modal, QDialogButtonBox::Yes);
    });
    EXPECT_EQ(t().messageBox(line, platform::Buttons::YesNo, std::string("File: \\data\\big.txt")),
              platform::Answer::Yes);
    ASSERT_TRUE(answer.acted());
    EXPECT_TRUE(screen.contains(box)) << "box " << box.width() << "x" << box.height();
    EXPECT_TRUE(text.startsWith("Confermi la nuova stringa aaaa"));
    EXPECT_TRUE(text.endsWith("\nAnnullo messaggi (S/N) ?")) << "the question stays readable";
    // The prompt has more than four million characters, so this bound shows that the box holds an
    // extract, while the two checks above show that both ends survived.
    EXPECT_LT(text.size(), 200'000);
}

// outcome goes with the kind of work: a replacement answered with No ends as Annullata, and a
// search without replacement as Trovata. The case with 7,000 characters before the match is shown
// whole, so its cut is false although the match lies outside the first view.
struct LongLineCase {
    const char* name;
    std::size_t before;          // characters of the line before the match
    std::size_t after;           // and after it
    std::string replacement;     // blank: search only
    std::string marked;          // the text the box marks
    bool cut;                    // the box shows only part of the prompt
    common::Stato_Riga outcome;  // after the answer No
};

// gtest finds this through the type's namespace and prints the case by name; without it the
// parameter would be printed as raw bytes.
void PrintTo(const LongLineCase& c, std::ostream* out) { *out << c.name; }

class LongLineInABox : public RealWindow, public testing::WithParamInterface<LongLineCase> {};

// Guards against a box that showed the first 10,000 characters of a 1 MB line while the change
// stood at character 500,000, so the user confirmed blind.
TEST_P(LongLineInABox, OpensOnTheTextFoundOrPutInMarked) {
    const auto& c = GetParam();
    // The line says "VeCchio" and the search text is "vecchio", so the match must ignore case, and
    // in a search the marked text must keep the spelling of the line.
    const auto line = std::string(c.before, 'a') + "VeCchio" + std::string(c.after, 'b');
    t().setText(controls::Text1, "vecchio");
    t().setText(controls::Text2, c.replacement);
    // With Check1 on, the user is asked at a match. The test looks into that box, so it has to be
    // set before the line is worked on.
    t().setValue(controls::Check1, 1);
    QString text;
    QString marked;
    bool markInView = false;
    WhenModalOpens look([&](QWidget* box) {
        // Lets the box finish its layout and scrolling; the cursor rectangle measured below would
        // otherwise describe an earlier state.
        QApplication::processEvents();
        if (auto* area = box->findChild<QPlainTextEdit*>("prompt")) {
            text = area->toPlainText();
            // Exactly one mark is expected. With none or several, marked stays empty and
            // markInView false, and the checks after the call fail.
            if (const auto marks = area->extraSelections(); marks.size() == 1) {
                marked = marks.front().cursor.selectedText();
                // Works on a copy of the cursor and moves it to where the mark begins, so the test
                // asks whether the beginning of the text found is visible.
                auto first = marks.front().cursor;
                first.setPosition(first.selectionStart());
                markInView = area->viewport()->rect().contains(area->cursorRect(first));
            }
        }
        press(box, QDialogButtonBox::No);
    });
    EXPECT_EQ(edit::Modifica_Riga(t(), line, "\\data\\big.txt").state, c.outcome);
    ASSERT_TRUE(look.acted());
    EXPECT_EQ(shown(marked), c.marked);
    EXPECT_TRUE(markInView) << "the box opens scrolled to it";
    // Asks for 100 characters on either side of the mark, so a new case needs before and after to
    // be at least 100. The smallest value in use is 150.
    const auto around = QString(100, 'a') + QString::fromStdString(c.marked) + QString(100, 'b');
    EXPECT_TRUE(text.contains(around)) << "with what surrounds it";
    EXPECT_TRUE(text.startsWith(c.replacement.empty() ? "Trovata stringa aaa" : "Confermi la nuova stringa aaa"));
    if (c.replacement.empty()) {
        EXPECT_TRUE(text.endsWith("\nAnnullo messaggi (S/N) ?")) << "the question stays";
    }
    EXPECT_EQ(text.contains(" caratteri non mostrati] "), c.cut) << "what was left out is told";
    EXPECT_LT(text.size(), 20'000);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Lines, LongLineInABox,
    testing::Values(
        LongLineCase{"ReplacedInAMegabyte", 500'000, 500'000, "NUOVO", "NUOVO", true, common::Stato_Riga::Annullata},
        LongLineCase{"FoundInAMegabyte", 500'000, 500'000, "", "VeCchio", true, common::Stato_Riga::Trovata},
        LongLineCase{"ReplacedBeyondTheFirstView", 7'000, 500, "NUOVO", "NUOVO", false, common::Stato_Riga::Annullata},
        LongLineCase{"ReplacedNearTheEnd", 800'000, 150, "NUOVO", "NUOVO", true, common::Stato_Riga::Annullata}),
    [](const testing::TestParamInfo<LongLineCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(RealWindow, TheOpenDialogStartsInTheHostFolderAndGivesTheSystemPath) {
    testing_support::TempDir dir;
    dir.write("in/a.txt", "x");
    const auto folder = QString::fromStdString((dir / "in").string());
    QString startedIn;
    WhenModalOpens answer([&](QWidget* dialog) {
        // The folder is read before choose() runs, since choosing closes the dialog and may change
        // its folder.
        startedIn = qobject_cast<QFileDialog*>(dialog)->directory().absolutePath();
        choose(dialog, folder + "/a.txt");
    });
    platform::OpenDialogRequest request;
    request.title = "Ricerca cartelle/directory contenenti Foto/Film/Suoni";
    // The drive prefix "C:" has no counterpart on the host, and the dialog must open in the folder
    // named after it.
    request.initialFolder = "C:" + dir.system("in") + "\\";
    request.filter = "*.*";
    request.defaultExtension = "*.*";
    EXPECT_EQ(t().openFileDialog(request), dir.system("in/a.txt"));
    EXPECT_EQ(startedIn, folder);

    // Guards the dialog starting where the scan looks for a folder typed in another letter case
    // (not where the last choice was made).
    dir.write("other/b.txt", "x");
    request.initialFolder = dir.system("other") + "\\";
    // This choice moves the dialog's last used folder to "other". The next opening can then end up
    // in "in" only by resolving the folder "IN" it is given, not by staying where it was.
    WhenModalOpens elsewhere(
        [&](QWidget* dialog) { choose(dialog, QString::fromStdString((dir / "other/b.txt").string())); });
    ASSERT_EQ(t().openFileDialog(request), dir.system("other/b.txt"));
    request.initialFolder = dir.system("IN") + "\\";
    // Cleared so that the value from the first dialog cannot satisfy the check if the callback
    // does not run.
    startedIn.clear();
    WhenModalOpens again([&](QWidget* dialog) {
        startedIn = qobject_cast<QFileDialog*>(dialog)->directory().absolutePath();
        choose(dialog, {});
    });
    EXPECT_EQ(t().openFileDialog(request), "");
    EXPECT_EQ(startedIn, folder);

    // An empty folder and one that does not exist must still give a working dialog. Cancelling
    // returns an empty string, which callers can tell from a choice.
    for (const std::string& missing : {std::string(), dir.system("gone") + "\\"}) {
        request.initialFolder = missing;
        WhenModalOpens cancel([&](QWidget* dialog) { choose(dialog, {}); });
        EXPECT_EQ(t().openFileDialog(request), "") << "cancelled, starting in " << missing;
        EXPECT_TRUE(cancel.acted());
    }
}

// Guards against the dialog refusing a name that does not exist, which left an empty folder
// impossible to pick.
TEST_F(RealWindow, ATypedNameThatDoesNotExistIsChosenAsTyped) {
    testing_support::TempDir dir;
    dir.makeFolder("empty");
    platform::OpenDialogRequest request;
    request.initialFolder = dir.system("empty") + "\\";
    request.filter = "*.*";
    struct Typed {
        const char* story;
        QString typed;
        std::string chosen;
    };
    // clang-format off
    const Typed cases[] = {
        {"a name in the folder shown", "nuovo.txt", dir.system("empty/nuovo.txt")},
        {"a full path", QString::fromStdString((dir / "empty" / "x").string()), dir.system("empty/x")},
    };
    // clang-format on
    for (const auto& c : cases) {
        // One answer serves one modal window, so a new one is armed for each opening and disarmed
        // at the end of the pass through the loop.
        WhenModalOpens type([&](QWidget* dialog) { choose(dialog, c.typed); });
        EXPECT_EQ(t().openFileDialog(request), c.chosen) << c.story;
        EXPECT_TRUE(type.acted());
    }

    // Through the picker: the empty folder becomes the input folder.
    t().setText(controls::txtPATH_RICERCA, dir.system("empty") + "\\");
    // The picker needs the user to name something, but only the folder of that name counts: the
    // typed "qualsiasi" must not show up in the input box.
    WhenModalOpens type([&](QWidget* dialog) { choose(dialog, "qualsiasi"); });
    click("Command7");
    EXPECT_EQ(t().text(controls::txtPATH_RICERCA), dir.system("empty") + "\\");
    EXPECT_TRUE(type.acted());
}

// Guards against a chosen "/tmp/X/a\b.txt" coming back as "\tmp\X\a\b.txt", which names
// /tmp/X/a/b.txt.
TEST_F(RealWindow, AChosenNameHoldingABackslashIsRefusedWithAMessage) {
    testing_support::TempDir dir;
    dir.write("a\\b.txt", "x");
    platform::OpenDialogRequest request;
    request.initialFolder = dir.system();
    request.filter = "*.*";
    QString told;
    // Kept outside the callback that creates it: an answer is disarmed when it is destroyed, and
    // the message it waits for opens after that callback has returned.
    std::unique_ptr<WhenModalOpens> tell;
    WhenModalOpens type([&](QWidget* dialog) {
        // The message comes once the dialog has closed.
        tell = std::make_unique<WhenModalOpens>([&told](QWidget* box) {
            told = promptOf(box);
            press(box, QDialogButtonBox::Ok);
        });
        choose(dialog, "a\\b.txt");
    });
    EXPECT_EQ(t().openFileDialog(request), "") << "nothing chosen";
    // A fatal check, because tell stays null until the dialog's callback has run and the next line
    // dereferences it.
    ASSERT_TRUE(type.acted());
    EXPECT_TRUE(tell->acted());
    EXPECT_TRUE(told.contains("\\")) << shown(told);
    EXPECT_TRUE(told.startsWith("Il nome scelto contiene il carattere")) << shown(told);
}

TEST_F(RealWindow, TheProgramFolderIsTheExecutablesInTheSystemsForm) {
    const auto folder = t().programFolder();
    EXPECT_EQ(folder, platform::qt::systemPath(QCoreApplication::applicationDirPath()));
    EXPECT_EQ(folder.front(), '\\');
    // Without a trailing backslash, callers can append "\\" and a file name, as the expected path
    // of the log file does in the first test.
    EXPECT_NE(folder.back(), '\\');
}

TEST_F(RealWindow, TheBusyPointerStaysBalanced) {
    t().setBusyPointer(true);
    // Qt keeps override cursors on a stack, so two pushes and one restore would leave the wait
    // cursor showing. The toolkit has to push once however often it is told true, and a second
    // false must find nothing to undo.
    t().setBusyPointer(true);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    t().setBusyPointer(false);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    t().setBusyPointer(false);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// A scan pumps after every file: the pump handles events at most once a frame.
TEST_F(RealWindow, ThePumpHandlesEventsAtMostOnceAFrame) {
    int ran = 0;
    QElapsedTimer clock;
    // Waiting longer than a frame makes the next pump handle events for certain, which fixes the
    // moment from which the following frame is counted.
    QThread::msleep(platform::qt::QtToolkit::FrameMilliseconds + 4);
    t().pumpEvents();
    clock.start();
    QTimer::singleShot(0, [&ran] { ++ran; });
    t().pumpEvents();
    // If the machine took a whole frame between the two pumps, the second was entitled to handle
    // events and ran would prove nothing, so the test is skipped and not failed.
    if (clock.elapsed() >= platform::qt::QtToolkit::FrameMilliseconds) GTEST_SKIP() << "the machine stalled";
    EXPECT_EQ(ran, 0) << "a pump within a frame of the last one returns at once";
    QThread::msleep(platform::qt::QtToolkit::FrameMilliseconds + 4);
    t().pumpEvents();
    EXPECT_EQ(ran, 1);
}

// Guards against entries appended inside a click, which reach the list in batches, being
// missed by whoever reads the widget itself: a box, an event the pump delivers, the click's end.
TEST_F(RealWindow, EntriesAppendedInsideAClickAreInTheListForWhoeverLooks) {
    auto* list = widgetAs<QListWidget>("List1");
    // Starting at -1 tells a callback that did not run from one that saw an empty list.
    int inBox = -1;
    int inEvent = -1;
    t().onClick(controls::Command2, [&](int) {
        t().listAppend(controls::List1, "\\data\\a.txt");
        t().listAppend(controls::List1, "\\data\\caf\xe9.txt");
        // The box must see the two entries appended before it. After the third append the sleep
        // lets the pump really deliver the timer event, which must see three. The fourth has
        // neither box nor pump behind it, so the end of the click has to bring it to the list.
        WhenModalOpens answer([&](QWidget* modal) {
            inBox = list->count();
            press(modal, QDialogButtonBox::Ok);
        });
        t().messageBox("entries", platform::Buttons::Ok);
        t().listAppend(controls::List1, "\\data\\c.txt");
        QTimer::singleShot(0, [&] { inEvent = list->count(); });
        QThread::msleep(platform::qt::QtToolkit::FrameMilliseconds + 4);
        t().pumpEvents();
        t().listAppend(controls::List1, "\\data\\d.txt");
    });
    click("Command2");
    EXPECT_EQ(inBox, 2);
    EXPECT_EQ(inEvent, 3);
    ASSERT_EQ(list->count(), 4);
    EXPECT_EQ(list->item(3)->text(), "\\data\\d.txt");
    EXPECT_EQ(t().listText(controls::List1, 1), "\\data\\caf\xe9.txt") << "a batched entry keeps its bytes";
}

// What a load over a small tree meets at each pump that handles events, and what it does there.
// The tree's levels hold one file each, so the pumps come after f.txt, g.txt, h.txt, i.txt; the
// pumps are made to handle events every time.
class LoadWithPumps : public RealWindow {
protected:
    void SetUp() override {
        // The base comes first, because the setText calls below need the window it starts.
        RealWindow::SetUp();
        for (const auto* name : {"f.txt", "L1/g.txt", "L1/L2/h.txt", "L1/L2/L3/i.txt"}) tree.write(name, "x");
        t().setText(controls::txtPATH_RICERCA, tree.system());
        t().setText(controls::txtESTENSIONE, "txt");
    }

    // Loads the list, running atPump at each pump with the entries the list widget holds then.
    void load(const std::function<void(int entries)>& atPump) {
        // A timer of interval 0 is due whenever events are handled, so it stands for the pumps.
        // click() runs the load to its end before returning, and the timer is destroyed with this
        // scope, so atPump is not called after load().
        auto* list = widgetAs<QListWidget>("List1");
        QTimer pumps;
        pumps.setInterval(0);
        QObject::connect(&pumps, &QTimer::timeout, [&] {
            // cmdCONFERMA is disabled while the load runs, so timer events delivered outside the
            // load are not counted as pumps.
            if (!t().enabled(controls::cmdCONFERMA)) atPump(list->count());
            // Sleeping past a frame here means the load's next pump is not skipped by the
            // once-a-frame limit, so no file goes by unseen.
            QThread::msleep(platform::qt::QtToolkit::FrameMilliseconds + 4);
        });
        pumps.start();
        click("cmdCONFERMA");
    }

    testing_support::TempDir tree;
};

// Guards against a list kept blank through a load: at every pump the entries it holds are laid
// out, drawn, and take a click, which the selection keeps after the load.
TEST_F(LoadWithPumps, TheEntriesFoundSoFarAreDrawnAndTakeClicksAtEveryPump) {
    auto* list = widgetAs<QListWidget>("List1");
    const auto background = list->viewport()->palette().color(QPalette::Base);
    std::vector<int> drawnRows;
    load([&](int entries) {
        // Every entry is as high as the first: the list is built so, and nothing here asks it to
        // lay itself out.
        const int rowHeight = QFontMetrics(list->font()).height();
        const auto image = list->viewport()->grab().toImage();
        int drawn = 0;
        // Only rows that lie wholly inside the image are examined. One pixel differing from the
        // background is enough to call a row drawn, and both inner loops stop at it.
        for (int row = 0; row < entries && (row + 1) * rowHeight <= image.height(); ++row) {
            bool inked = false;
            for (int y = row * rowHeight; y < (row + 1) * rowHeight && !inked; ++y) {
                for (int x = 0; x < image.width() / 2 && !inked; ++x) inked = image.pixelColor(x, y) != background;
            }
            if (inked) ++drawn;
        }
        drawnRows.push_back(drawn);
        // Aims at the middle of the second row: with a row height of 16, y is 16 + 8 = 24, inside
        // the rows of pixels 16 to 31. Exactly one pump sees two entries, so the click happens
        // once.
        if (entries == 2) click(list->viewport(), Qt::NoModifier, QPoint(20, rowHeight + rowHeight / 2));
    });
    // After each file, then as the subfolders of L2, L1 and the start folder are done.
    EXPECT_EQ(drawnRows, (std::vector<int>{1, 2, 3, 4, 4, 4, 4})) << "the rows drawn at each pump";
    ASSERT_EQ(t().listCount(controls::List1), 4);
    // Entries three and four were added after the click, so this also shows that appending does
    // not disturb the selection or the focused entry.
    EXPECT_EQ(t().listSelection(controls::List1), (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(t().listFocused(controls::List1), 1);
}

// Escape pressed in the window stops the load at that pump, with what it found listed and
// counted; pressed while nothing runs, it does nothing to the next load.
TEST_F(LoadWithPumps, EscapeStopsTheLoadAtThePumpThatSeesIt) {
    load([&](int entries) {
        if (entries == 2) QTest::keyClick(main()->focusWidget(), Qt::Key_Escape);
    });
    EXPECT_EQ(t().listCount(controls::List1), 2);
    EXPECT_EQ(t().text(controls::txtNUM_FILE), "2");
    EXPECT_TRUE(t().enabled(controls::cmdCONFERMA));

    // An Escape with nothing running must not be remembered: the load after it has to list all
    // four files.
    QTest::keyClick(main()->focusWidget(), Qt::Key_Escape);
    load([](int) {});
    EXPECT_EQ(t().listCount(controls::List1), 4);
}

// Escape pressed on the keyboard, with the focus on the button that started the load (the one
// clicked, disabled while the load runs), stops the load as from a text box: the key goes to the
// window as the platform delivers it, to whatever has the focus then.
TEST_F(LoadWithPumps, EscapeOnTheKeyboardStopsTheLoadWithTheFocusOnItsButton) {
    widget("cmdCONFERMA")->setFocus();
    // Confirms the starting point of the test. The load disables this very button, and the
    // question is whether the key still arrives afterwards.
    ASSERT_EQ(QApplication::focusWidget(), widget("cmdCONFERMA"));
    load([&](int entries) {
        if (entries == 1) QTest::keyClick(main()->windowHandle(), Qt::Key_Escape);
    });
    EXPECT_EQ(t().listCount(controls::List1), 1);
    EXPECT_EQ(t().text(controls::txtNUM_FILE), "1");
}

// Escape pressed while a pass shows its first file stops the pass before that file, and the
// closing box says so in the language of the captions.
TEST_F(LoadWithPumps, EscapeStopsAPassAtTheFileItsWindowShows) {
    // The load fills the list that the pass works through, and the English flag makes the language
    // of the closing box visible in its text.
    load([](int) {});
    click("Image1(1)");
    t().setText(controls::Text1, "x");
    QTimer pressing;
    pressing.setInterval(0);
    QObject::connect(&pressing, &QTimer::timeout, [&] {
        // The pass shows the busy pointer while it works.
        if (QApplication::activeModalWidget() != nullptr || QGuiApplication::overrideCursor() == nullptr) return;
        // Stopped before the key is sent, so Escape is pressed once and cannot also land in the
        // closing box, which the other callback answers.
        pressing.stop();
        QTest::keyClick(main()->focusWidget(), Qt::Key_Escape);
    });
    QString told;
    WhenModalOpens answer([&](QWidget* box) {
        told = promptOf(box);
        press(box, QDialogButtonBox::Ok);
    });
    pressing.start();
    click("Command1");
    ASSERT_TRUE(answer.acted());
    EXPECT_EQ(shown(told), "Work stopped by the user !");
    // The text box holds the path in the system's form with backslashes, so it is turned into a
    // host path before the file is read.
    const auto log = testing_support::readFile(platform::hostPath(t().text(controls::txtNOME_FILE_LOG)));
    EXPECT_EQ(log, "WORK STOPPED BY THE USER (Esc)\r\n") << "no file was searched";
}

// A pass pumps no events, but shows its file: the window keeps answering the desktop and
// takes no clicks or typing, then or afterwards.
TEST_F(RealWindow, WhileWorkIsShownTheWindowTakesNoClicksOrTyping) {
    int clicks = 0;
    t().onClick(controls::Command7, [&clicks](int) { ++clicks; });
    auto* button = widget("Command7");
    auto* box = widget("Text1");
    // The events are posted and not sent, so they wait in the queue while the click handler runs,
    // as input from the desktop would. Qt takes ownership of posted events and deletes them.
    const auto postClickAndTyping = [&] {
        const QPointF at = button->rect().center();
        for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QCoreApplication::postEvent(
                button,
                new QMouseEvent(type, at, button->mapToGlobal(at), Qt::LeftButton,
                                type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier));
        }
        QCoreApplication::postEvent(box, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
    };

    // The same events reach the window when no work is shown.
    postClickAndTyping();
    QApplication::processEvents();
    ASSERT_EQ(clicks, 1);
    ASSERT_EQ(t().text(controls::Text1), "a");
    t().setText(controls::Text1, "");

    QString titleDuringWork;
    t().onClick(controls::Command2, [&](int) {
        postClickAndTyping();
        for (int i = 0; i < 10; ++i) {
            t().showWork("\\data\\file" + std::to_string(i) + ".txt");
            QThread::msleep(3);
        }
        titleDuringWork = main()->windowTitle();
    });
    click("Command2");
    // Events merely held back during the work would be delivered now. The counts must stay as they
    // were, which shows that the input was dropped and not delayed.
    QApplication::processEvents();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(t().text(controls::Text1), "");
    EXPECT_TRUE(titleDuringWork.startsWith("\\data\\file")) << shown(titleDuringWork);
    EXPECT_TRUE(titleDuringWork.endsWith(QString::fromStdString(app::startupProductName())));
    EXPECT_EQ(shown(main()->windowTitle()), t().windowCaption()) << "the title comes back after the work";
}

// Guards against a failure thrown by a click handler crossing Qt's event loop and ending the program.
TEST_F(RealWindow, AFailureInAClickIsShownInABoxAndTheWindowGoesOn) {
    int clicks = 0;
    t().onClick(controls::Command2, [&clicks](int) {
        // Thrown at the first click only, so the second click at the end can show that the handler
        // still runs after the failure.
        if (++clicks == 1) throw std::filesystem::filesystem_error("copy", std::make_error_code(std::errc::io_error));
    });
    QString title;
    QString text;
    WhenModalOpens answer([&](QWidget* modal) {
        title = modal->windowTitle();
        // A short prompt sits in a label, while the long prompts of the tests above sit in a text
        // area; both go by the object name "prompt".
        if (auto* label = modal->findChild<QLabel*>("prompt")) text = label->text();
        press(modal, QDialogButtonBox::Ok);
    });
    click("Command2");
    ASSERT_TRUE(answer.acted());
    EXPECT_EQ(shown(title), app::startupProductName());
    // The wording of what() depends on the standard library, so the expected text comes from an
    // equal exception instead of being spelled out.
    EXPECT_EQ(shown(text), std::filesystem::filesystem_error("copy", std::make_error_code(std::errc::io_error)).what());
    EXPECT_TRUE(main()->isVisible());
    click("Command2");
    EXPECT_EQ(clicks, 2) << "the window takes the next click";
}

// Guards against a pass clicked inside a scan's pump holding the window as busy until the scan ends.
TEST_F(RealWindow, WorkClickedInsideAPumpingClickEndsWithItsOwnClick) {
    // The inner click shows work and ends while the outer one is still running. The title must be
    // back to the product name at that point, and a caption set later in the outer click must
    // appear at once and not be held until the outer click ends.
    t().onClick(controls::Command7, [this](int) { t().showWork("\\data\\file.txt"); });
    QString titleAfterPass;
    t().onClick(controls::Command2, [&](int) {
        click("Command7");
        titleAfterPass = main()->windowTitle();
        t().setWindowCaption("caption set by a flag inside the scan");
        titleAfterPass += " | " + main()->windowTitle();
    });
    click("Command2");
    EXPECT_EQ(shown(titleAfterPass), app::startupProductName() + " | caption set by a flag inside the scan");
}

// Every caption of a window in a given language fits its control, so all of it can be read.
void expectEveryCaptionFits(const platform::WindowSpec& layout) {
    for (const auto& c : layout.controls) {
        auto* w = toolkit().widget(c.name);
        if (w == nullptr) continue;
        const auto caption = QString::fromStdString(toolkit().text(platform::Control(c.name)));
        const QFontMetrics metrics(w->font());
        if (auto* button = qobject_cast<platform::qt::CaptionButton*>(w)) {
            // A button may wrap its caption, so the check has two parts: the number of lines times
            // the line height must fit the area, as 2 lines of 13 pixels need 26, and each line
            // must fit its width.
            const auto area = button->captionArea();
            const auto lines = button->captionLines();
            EXPECT_LE(static_cast<int>(lines.size()) * metrics.height(), area.height())
                << c.name << ": \"" << shown(caption) << "\" in " << lines.size() << " lines";
            for (const auto& line : lines) {
                EXPECT_LE(metrics.horizontalAdvance(line), area.width()) << c.name << ": \"" << shown(line) << "\"";
            }
        } else if (qobject_cast<QLabel*>(w) != nullptr) {
            EXPECT_LE(metrics.horizontalAdvance(caption), w->width()) << c.name << ": \"" << shown(caption) << "\"";
            EXPECT_LE(metrics.height(), w->height()) << c.name;
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            // Part of a check box or option button goes to its indicator. The style is asked for
            // the rectangle left for the text, since the full width of the widget would be too
            // generous a limit.
            QStyleOptionButton option;
            option.initFrom(b);
            option.text = caption;
            const auto element = qobject_cast<QRadioButton*>(w) != nullptr ? QStyle::SE_RadioButtonContents
                                                                           : QStyle::SE_CheckBoxContents;
            const auto room = b->style()->subElementRect(element, &option, b);
            EXPECT_LE(metrics.horizontalAdvance(caption), room.width()) << c.name << ": \"" << shown(caption) << "\"";
        }
    }
}

// The screenshots of the README come from here.
TEST_F(RealWindow, RendersReadablyAtStartInItalianAndInEnglish) {
    const QDir folder(QStringLiteral(TESSITORE_SCREENSHOTS));
    ASSERT_TRUE(folder.mkpath("."));
    struct Shot {
        const char* file;
        int flag;  // -1: as at start
    };
    // The order matters: the start picture has to come before a flag is clicked, and the Italian
    // one comes last, which leaves the window in the language that the final check expects.
    for (const auto& shot :
         {Shot{"window-start.png", -1}, Shot{"window-english.png", 1}, Shot{"window-italian.png", 0}}) {
        SCOPED_TRACE(shot.file);
        if (shot.flag >= 0) click("Image1(" + std::to_string(shot.flag) + ")");
        expectEveryCaptionFits(layout());
        const auto image = main()->grab().toImage();
        // The image is measured in device pixels: at a ratio of 2 the window of 619 by 473 gives
        // 1238 by 946.
        EXPECT_EQ(image.size(), QSize(619, 473) * image.devicePixelRatio());
        EXPECT_TRUE(image.save(folder.filePath(shot.file)));
    }
    EXPECT_EQ(t().text(controls::cmdFINE), "F I N E");
}

// The window after a load and with a pass's confirmation box over it, beside the Windows
// program's screenshots of the same steps (tests/win32_window).
TEST_F(RealWindow, ScreenshotsAfterALoadAndWithAConfirmationBox) {
    const QDir folder(QStringLiteral(TESSITORE_SCREENSHOTS));
    ASSERT_TRUE(folder.mkpath("."));
    testing_support::TempDir data;
    for (const auto* name : {"lettera.txt", "note/appunti.txt", "note/vecchie/elenco.txt", "ricette/pane.txt"}) {
        // Only lettera.txt contains the word searched for below, and once, so the pass has a
        // single change to confirm.
        data.write(name, std::string(name) == "lettera.txt" ? "una riga\r\nil testo da cambiare\r\n" : "una riga\r\n");
    }
    t().setText(controls::txtPATH_RICERCA, data.system() + "\\");
    t().setText(controls::txtESTENSIONE, "txt");
    click("cmdCONFERMA");
    ASSERT_EQ(t().listCount(controls::List1), 4);
    EXPECT_TRUE(main()->grab().toImage().save(folder.filePath("window-loaded.png")));

    t().setText(controls::Text1, "testo");
    t().setText(controls::Text2, "contenuto");
    ASSERT_EQ(t().value(controls::Check1), 1) << "the pass asks before each change";
    std::unique_ptr<WhenModalOpens> closing;
    WhenModalOpens confirm([&](QWidget* box) {
        // The box is a window of its own and is missing from a grab of the main window. It is
        // drawn on top at the difference of the two screen positions, and the painter is ended
        // before the image is saved.
        QImage shot = main()->grab().toImage();
        QPainter painter(&shot);
        painter.drawPixmap(box->mapToGlobal(QPoint(0, 0)) - main()->mapToGlobal(QPoint(0, 0)), box->grab());
        painter.end();
        EXPECT_TRUE(shot.save(folder.filePath("window-confirm.png")));
        // The closing box opens within the same click on Command8, after this answer has been
        // given, so its own answer has to be armed here; nothing would press its button otherwise.
        closing = std::make_unique<WhenModalOpens>([](QWidget* done) { press(done, QDialogButtonBox::Ok); });
        press(box, QDialogButtonBox::No);
    });
    click("Command8");
    EXPECT_TRUE(confirm.acted());
    // closing stays null if no confirmation box came up, so this check must stop the test before
    // the pointer is used.
    ASSERT_TRUE(closing);
    EXPECT_TRUE(closing->acted());
    EXPECT_EQ(data.read("lettera.txt"), "una riga\r\nil testo da cambiare\r\n") << "the change was refused";
}

TEST_F(RealWindow, AFlagClickSwitchesTheCaptionsOnTheRealWindow) {
    // The end button is read through the toolkit and the titles from the widgets themselves, so a
    // caption that was changed on one side alone would be noticed.
    click("Image1(1)");
    EXPECT_EQ(t().text(controls::cmdFINE), "E N D");
    EXPECT_EQ(shown(main()->windowTitle()), app::productName(app::Language::English));
    EXPECT_EQ(shown(widgetAs<QLabel>("Label6(4)")->text()), app::productName(app::Language::English));
    click("Image1(0)");
    EXPECT_EQ(t().text(controls::Label1), "Cartella di input immagini");
    EXPECT_EQ(shown(main()->windowTitle()), app::productName(app::Language::Italian));
}

}  // namespace
