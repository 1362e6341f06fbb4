#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which they build on.
#include <commdlg.h>
#include <dlgs.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/captions.h"
#include "app/module1.h"
#include "app/window_layout.h"
#include "common/controls.h"
#include "platform/files/files.h"
#include "platform/text/text.h"
#include "platform/win32/win32_toolkit.h"
#include "tests/support/temp_dir.h"

// The Win32 window under Wine on a virtual display: the controls where the table puts them, the
// focus order, clicks reaching their handlers and message boxes answered.

namespace {

using platform::Control;
using platform::ControlKind;

const platform::WindowSpec& layout() {
    static const auto table = app::windowLayout(app::startupProductName());
    return table;
}

const platform::ControlSpec& controlNamed(const std::string& name) {
    for (const auto& c : layout().controls) {
        if (c.name == name) return c;
    }
    throw std::out_of_range(name);
}

std::string className(HWND hwnd) {
    char name[64] = {};
    GetClassNameA(hwnd, name, sizeof name);
    return name;
}

std::string windowText(HWND hwnd) {
    std::string text(static_cast<std::size_t>(GetWindowTextLengthA(hwnd)) + 1, '\0');
    text.resize(static_cast<std::size_t>(GetWindowTextA(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

const char* win32Class(ControlKind kind) {
    switch (kind) {
    case ControlKind::TextBox: return "Edit";
    case ControlKind::Button:
    case ControlKind::CheckBox:
    case ControlKind::OptionButton: return "Button";
    case ControlKind::ListBox: return "ListBox";
    default: return "Static";
    }
}

// The button style a kind of control must have; -1 for controls that are no buttons.
LONG buttonType(ControlKind kind) {
    switch (kind) {
    case ControlKind::Button: return BS_OWNERDRAW;
    case ControlKind::CheckBox: return BS_AUTOCHECKBOX;
    case ControlKind::OptionButton: return BS_RADIOBUTTON;
    default: return -1;
    }
}

// Lets the window handle what is queued, past the pump's once-a-frame limit.
void settle(platform::win32::Win32Toolkit& toolkit) {
    for (int i = 0; i < 3; ++i) {
        Sleep(20);
        toolkit.pumpEvents();
    }
}

// Answers the next message box of this thread from inside its modal loop, by a click on one of
// its buttons, and notes what the box showed.
struct BoxAnswer {
    int button = IDOK;
    WPARAM key = 0;  // typed on the focused button in place of the click, when set
    std::string title;
    std::string prompt;
    bool ownerEnabled = true;
    bool answered = false;
    RECT place{};
    bool icon = false;
    std::function<void()> seen;  // called while the box shows, before the click
    BoxAnswer* then = nullptr;   // the answer to the box that follows this one
    bool shown = false;
};

BoxAnswer* pendingAnswer = nullptr;
HWND answerOwner = nullptr;
HWND lastAnswered = nullptr;  // a box clicked may show a moment longer

BOOL CALLBACK findBox(HWND hwnd, LPARAM found) {
    if (className(hwnd) == "#32770" && IsWindowVisible(hwnd)) {
        *reinterpret_cast<HWND*>(found) = hwnd;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK findPrompt(HWND hwnd, LPARAM prompt) {
    if (className(hwnd) == "Static" && !windowText(hwnd).empty()) {
        *reinterpret_cast<std::string*>(prompt) = windowText(hwnd);
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK findIcon(HWND hwnd, LPARAM found) {
    if (className(hwnd) == "Static" && (GetWindowLongA(hwnd, GWL_STYLE) & SS_TYPEMASK) == SS_ICON &&
        SendMessageA(hwnd, STM_GETICON, 0, 0) != 0) {
        *reinterpret_cast<bool*>(found) = true;
        return FALSE;
    }
    return TRUE;
}

void CALLBACK answerBox(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND box = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), findBox, reinterpret_cast<LPARAM>(&box));
    if (box == nullptr || pendingAnswer == nullptr || box == lastAnswered) return;
    auto& answer = *pendingAnswer;
    // A box to be seen gets one turn of its loop to show on the screen first.
    if (answer.seen && !answer.shown) {
        answer.shown = true;
        return;
    }
    lastAnswered = box;
    if (answer.then == nullptr) {
        KillTimer(nullptr, timer);
    } else {
        pendingAnswer = answer.then;
    }
    answer.title = windowText(box);
    EnumChildWindows(box, findPrompt, reinterpret_cast<LPARAM>(&answer.prompt));
    answer.ownerEnabled = IsWindowEnabled(answerOwner) != FALSE;
    GetWindowRect(box, &answer.place);
    EnumChildWindows(box, findIcon, reinterpret_cast<LPARAM>(&answer.icon));
    if (answer.seen) answer.seen();
    answer.answered = true;
    if (answer.key != 0) {
        const HWND focused = GetDlgItem(box, answer.button);
        SetFocus(focused);
        PostMessageA(focused, WM_KEYDOWN, answer.key, 0);
        PostMessageA(focused, WM_KEYUP, answer.key, 0);
        return;
    }
    PostMessageA(GetDlgItem(box, answer.button), BM_CLICK, 0, 0);
}

class Win32Window : public testing::Test {
protected:
    void SetUp() override {
        toolkit.setProgramFolder(programFolder.system());
        window = app::start(toolkit, files);
        settle(toolkit);
    }

    // The place of a control in the window's client area.
    RECT placeOf(const std::string& name) const {
        RECT r{};
        GetWindowRect(toolkit.handle(name), &r);
        MapWindowPoints(HWND_DESKTOP, toolkit.window(), reinterpret_cast<POINT*>(&r), 2);
        return r;
    }

    RECT expectedPlace(const platform::ControlSpec& c) const {
        int left = c.left;
        int top = c.top;
        if (!c.container.empty()) {
            left += controlNamed(c.container).left;
            top += controlNamed(c.container).top;
        }
        const auto s = [&](int v) { return toolkit.scaled(v); };
        return {s(left), s(top), s(left) + s(c.width), s(top) + s(c.height)};
    }

    BoxAnswer answerNextBox(int button, const std::function<void()>& ask) {
        BoxAnswer answer;
        answer.button = button;
        answerBoxes(answer, ask);
        return answer;
    }

    // Answers the boxes that ask shows, first and those chained to it, in turn.
    void answerBoxes(BoxAnswer& first, const std::function<void()>& ask) {
        pendingAnswer = &first;
        answerOwner = toolkit.window();
        lastAnswered = nullptr;
        SetTimer(nullptr, 0, 50, answerBox);
        ask();
        pendingAnswer = nullptr;
    }

    testing_support::TempDir programFolder;
    platform::win32::Win32Toolkit toolkit{GetModuleHandleA(nullptr)};
    platform::FileSystem files;
    std::unique_ptr<app::frmALBUM> window;
};

TEST_F(Win32Window, EveryControlIsWhereTheTablePutsItWithItsKindTextAndFont) {
    RECT client{};
    GetClientRect(toolkit.window(), &client);
    EXPECT_EQ(client.right, toolkit.scaled(619));
    EXPECT_EQ(client.bottom, toolkit.scaled(473));
    EXPECT_EQ(windowText(toolkit.window()), app::startupProductName());
    EXPECT_NE(GetClassLongPtrA(toolkit.window(), GCLP_HICON), 0U) << "the icon from the resources";

    for (const auto& c : layout().controls) {
        SCOPED_TRACE(c.name);
        const HWND hwnd = toolkit.handle(c.name);
        if (!c.visible) {
            EXPECT_EQ(hwnd, nullptr);
            continue;
        }
        ASSERT_NE(hwnd, nullptr);
        EXPECT_TRUE(IsWindowVisible(hwnd));
        EXPECT_EQ(className(hwnd), win32Class(c.kind));
        const RECT place = placeOf(c.name);
        const RECT expected = expectedPlace(c);
        EXPECT_EQ(place.left, expected.left);
        EXPECT_EQ(place.top, expected.top);
        EXPECT_EQ(place.right, expected.right);
        EXPECT_EQ(place.bottom, expected.bottom);
        if (c.name != "txtNOME_FILE_LOG") {
            EXPECT_EQ(toolkit.text(Control(c.name)), c.text);
        }
        EXPECT_EQ(IsWindowEnabled(hwnd) != FALSE, c.enabled);
        const LONG style = GetWindowLongA(hwnd, GWL_STYLE);
        if (buttonType(c.kind) >= 0) {
            EXPECT_EQ(style & BS_TYPEMASK, buttonType(c.kind));
        }

        // No text to show: a frame never has a caption.
        if (c.kind == ControlKind::Image || c.kind == ControlKind::Shape || c.kind == ControlKind::Frame) continue;
        LOGFONTA font{};
        ASSERT_NE(GetObjectA(reinterpret_cast<HFONT>(SendMessageA(hwnd, WM_GETFONT, 0, 0)), sizeof font, &font), 0);
        EXPECT_EQ(font.lfHeight, -std::lround(c.font.points * toolkit.dpi() / 72.0));
        EXPECT_EQ(font.lfWeight >= FW_BOLD, c.font.bold);
        const std::string face = font.lfFaceName;
        if (face != c.font.family) {
            EXPECT_EQ(c.font.family, platform::win32::Win32Toolkit::MsSansSerif);
            EXPECT_EQ(face, platform::win32::Win32Toolkit::ScalableMsSansSerif) << "at a size the bitmap font lacks";
        }
    }

    const LONG listStyle = GetWindowLongA(toolkit.handle("List1"), GWL_STYLE);
    EXPECT_NE(listStyle & LBS_EXTENDEDSEL, 0);
    EXPECT_NE(listStyle & LBS_NOINTEGRALHEIGHT, 0);
    EXPECT_EQ(listStyle & LBS_SORT, 0);
    EXPECT_NE(GetWindowLongA(toolkit.handle("txtNUM_FILE"), GWL_STYLE) & ES_READONLY, 0);
    for (const auto* box : {"txtPATH_RICERCA", "txtNOME_FILE_LOG", "Text1", "Text2"}) {
        EXPECT_GT(SendMessageA(toolkit.handle(box), EM_GETLIMITTEXT, 0, 0), 1 << 20)
            << box << ": long paths can be typed";
    }
    EXPECT_EQ(toolkit.value(controls::Check1), 1);
    EXPECT_EQ(toolkit.value(controls::Check3), 1);
    for (const auto option : {controls::Option1, controls::Option2, controls::Option3(0), controls::Option3(1)}) {
        EXPECT_EQ(toolkit.value(option), 0) << option.name();
    }
}

// Font sizes in pixels at 96 dpi, the table's own: 8.25 points is 11 pixels.
TEST_F(Win32Window, PointsBecomePixelsAtTheScreensDpi) {
    if (toolkit.dpi() != 96) GTEST_SKIP() << "the display is not at 96 dpi";
    LOGFONTA font{};
    GetObjectA(reinterpret_cast<HFONT>(SendMessageA(toolkit.handle("Label1"), WM_GETFONT, 0, 0)), sizeof font, &font);
    EXPECT_EQ(font.lfHeight, -11);
    const RECT place = placeOf("List1");
    EXPECT_EQ(place.right - place.left, 434);
}

TEST_F(Win32Window, TabGoesByTheFocusOrderPastDisabledControls) {
    SetForegroundWindow(toolkit.window());
    settle(toolkit);
    ASSERT_EQ(GetFocus(), toolkit.handle("txtPATH_RICERCA"));
    std::vector<std::string> expected;
    for (const auto& name : layout().focusOrder) {
        if (toolkit.enabled(Control(name))) expected.push_back(name);
    }
    expected.push_back(expected.front());
    std::vector<std::string> visited{"txtPATH_RICERCA"};
    for (std::size_t step = 1; step < expected.size(); ++step) {
        PostMessageA(GetFocus(), WM_KEYDOWN, VK_TAB, 0);
        settle(toolkit);
        std::string name = "?";
        for (const auto& c : layout().controls) {
            if (toolkit.handle(c.name) == GetFocus() && GetFocus() != nullptr) name = c.name;
        }
        visited.push_back(name);
    }
    EXPECT_EQ(visited, expected);
}

// Typed keys, as the keyboard gives them: Shift+Tab goes back by the focus order.
void typeKeys(std::initializer_list<std::pair<WORD, bool>> keys) {
    std::vector<INPUT> inputs;
    for (const auto& [key, down] : keys) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key;
        input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
        inputs.push_back(input);
    }
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

TEST_F(Win32Window, ShiftTabGoesBackByTheFocusOrder) {
    SetForegroundWindow(toolkit.window());
    SetFocus(toolkit.handle("txtPATH_RICERCA"));
    settle(toolkit);
    typeKeys({{VK_SHIFT, true}, {VK_TAB, true}, {VK_TAB, false}, {VK_SHIFT, false}});
    settle(toolkit);
    EXPECT_EQ(GetFocus(), toolkit.handle("Check1")) << "the last of the order, before the first";
    typeKeys({{VK_SHIFT, true}, {VK_TAB, true}, {VK_TAB, false}, {VK_SHIFT, false}});
    settle(toolkit);
    EXPECT_EQ(GetFocus(), toolkit.handle("Option1"));
    typeKeys({{VK_TAB, true}, {VK_TAB, false}});
    settle(toolkit);
    EXPECT_EQ(GetFocus(), toolkit.handle("Check1"));
}

TEST_F(Win32Window, AClickOnEachButtonReachesItsHandlerWithItsIndex) {
    std::vector<std::string> clicked;
    std::map<std::string, bool> bases;
    for (const auto& c : layout().controls) {
        const Control control(c.name);
        const std::string base(control.base());
        if (bases.emplace(base, true).second) {
            toolkit.onClick(
                control, [&clicked, base](int index) { clicked.push_back(base + "(" + std::to_string(index) + ")"); });
        }
    }
    std::vector<std::string> expected;
    for (const auto& c : layout().controls) {
        const bool button =
            c.kind == ControlKind::Button || c.kind == ControlKind::CheckBox || c.kind == ControlKind::OptionButton;
        if (!button && c.kind != ControlKind::Image) continue;
        SCOPED_TRACE(c.name);
        const Control control(c.name);
        expected.push_back(std::string(control.base()) + "(" + std::to_string(control.index()) + ")");
        toolkit.setEnabled(control, true);
        const HWND hwnd = toolkit.handle(c.name);
        if (button) {
            SendMessageA(hwnd, BM_CLICK, 0, 0);
        } else {
            SendMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
            SendMessageA(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
        }
        settle(toolkit);
        ASSERT_EQ(clicked.size(), expected.size());
        EXPECT_EQ(clicked.back(), expected.back());
    }
    // The last option clicked in each group is the one selected.
    EXPECT_EQ(toolkit.value(controls::Option2), 1);
    EXPECT_EQ(toolkit.value(controls::Option1), 0);
    EXPECT_EQ(toolkit.value(controls::Option3(1)), 1);
    EXPECT_EQ(toolkit.value(controls::Option3(0)), 0);
    // A click toggles a check box.
    EXPECT_EQ(toolkit.value(controls::Check1), 0);
}

struct KeyCase {
    const char* name;
    int focused;  // the button the key is typed on
    WPARAM key;
    platform::Answer answer;
};

// The keys the prompt names answer it wherever the focus stands; Enter takes the focused
// button, the default one (Yes) when the box opens.
TEST_F(Win32Window, AQuestionAnswersToTheKeysItsPromptNames) {
    const std::vector<KeyCase> cases = {
        {"S on Yes", IDYES, 'S', platform::Answer::Yes},
        {"S on No", IDNO, 'S', platform::Answer::Yes},
        {"N on Yes", IDYES, 'N', platform::Answer::No},
        {"N on No", IDNO, 'N', platform::Answer::No},
        {"Enter on Yes", IDYES, VK_RETURN, platform::Answer::Yes},
        {"Enter on No", IDNO, VK_RETURN, platform::Answer::No},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::Answer result = platform::Answer::Ok;
        BoxAnswer answer;
        answer.button = c.focused;
        answer.key = c.key;
        answerBoxes(answer, [&] {
            result = toolkit.messageBox("Trovata stringa abc\r\nAnnullo messaggi (S/N) ?", platform::Buttons::YesNo);
        });
        EXPECT_TRUE(answer.answered);
        EXPECT_EQ(result, c.answer);
    }
}

TEST_F(Win32Window, AMessageBoxIsModalToTheWindowAndGivesTheButtonPressed) {
    toolkit.setApplicationName("Tessitore (test)");
    platform::Answer result = platform::Answer::Ok;
    auto yes =
        answerNextBox(IDYES, [&] { result = toolkit.messageBox("Sostituire?\r\nla riga", platform::Buttons::YesNo); });
    ASSERT_TRUE(yes.answered);
    EXPECT_EQ(result, platform::Answer::Yes);
    EXPECT_EQ(yes.title, "Tessitore (test)");
    EXPECT_EQ(yes.prompt, "Sostituire?\r\nla riga");
    EXPECT_FALSE(yes.ownerEnabled) << "owned by the window, the box disables it";
    EXPECT_TRUE(IsWindowEnabled(toolkit.window()));
    EXPECT_TRUE(yes.icon) << "a question shows the question mark";
    RECT window{};
    GetWindowRect(toolkit.window(), &window);
    EXPECT_NEAR(yes.place.left + yes.place.right, window.left + window.right, 2) << "centred on the window";
    EXPECT_NEAR(yes.place.top + yes.place.bottom, window.top + window.bottom, 2);

    auto no =
        answerNextBox(IDNO, [&] { result = toolkit.messageBox("Sostituire?", platform::Buttons::YesNo, "Conferma"); });
    EXPECT_EQ(result, platform::Answer::No);
    EXPECT_EQ(no.title, "Conferma");

    // A lone CR breaks the line as CR LF does.
    auto ok = answerNextBox(IDOK, [&] { result = toolkit.messageBox("uno\rdue", platform::Buttons::Ok); });
    EXPECT_EQ(result, platform::Answer::Ok);
    EXPECT_EQ(ok.prompt, "uno\r\ndue");
    EXPECT_FALSE(ok.icon) << "a plain message shows none";
    EXPECT_NEAR(ok.place.left + ok.place.right, window.left + window.right, 2);
}

// A line of many thousand characters: the box shows what it asks, the stretch asked for with what
// surrounds it, and the line's end, and tells in Italian how much it left out between them.
TEST_F(Win32Window, ALongLinesBoxKeepsTheStretchInView) {
    const std::string prompt =
        "Confermi la nuova stringa " + std::string(50000, 'a') + "NUOVO" + std::string(50000, 'b');
    const platform::PromptStretch stretch{prompt.find("NUOVO"), 5};
    auto around = answerNextBox(IDYES, [&] { toolkit.messageBoxAround(prompt, stretch, platform::Buttons::YesNo); });
    ASSERT_TRUE(around.answered);
    EXPECT_NE(around.prompt.find("aNUOVOb"), std::string::npos);
    EXPECT_LT(around.prompt.size(), 20000u);
    EXPECT_TRUE(around.prompt.starts_with("Confermi la nuova stringa aaa")) << around.prompt.substr(0, 60);
    EXPECT_NE(around.prompt.find(" caratteri non mostrati] ... aaa"), std::string::npos) << "a cut before the stretch";
    EXPECT_NE(around.prompt.find(" caratteri non mostrati] ... bbb"), std::string::npos) << "a cut after the stretch";
    EXPECT_TRUE(around.prompt.ends_with("bbb"));

    auto plain = answerNextBox(IDYES, [&] { toolkit.messageBox(prompt, platform::Buttons::YesNo); });
    EXPECT_EQ(plain.prompt.find("NUOVO"), std::string::npos) << "the plain box shows the line's start";
    EXPECT_TRUE(plain.prompt.starts_with("Confermi la nuova stringa aaa"));
}

TEST_F(Win32Window, TheListKeepsNoFocusedEntryUntilTheUserTouchesIt) {
    for (const auto* entry : {"C:\\a.txt", "C:\\b.txt", "C:\\c.txt"}) toolkit.listAppend(controls::List1, entry);
    settle(toolkit);
    EXPECT_EQ(toolkit.listCount(controls::List1), 3);
    EXPECT_EQ(toolkit.listText(controls::List1, 1), "C:\\b.txt");
    EXPECT_EQ(toolkit.listFocused(controls::List1), -1) << "LB_GETCARETINDEX reads 0 on a list nobody clicked";

    const HWND list = toolkit.handle("List1");
    const int itemHeight = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
    SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, itemHeight * 2 + 2));
    SendMessageA(list, WM_LBUTTONUP, 0, MAKELPARAM(5, itemHeight * 2 + 2));
    settle(toolkit);
    EXPECT_EQ(toolkit.listFocused(controls::List1), 2);
    EXPECT_TRUE(toolkit.listSelected(controls::List1, 2));
    EXPECT_FALSE(toolkit.listSelected(controls::List1, 0));

    toolkit.listSetSelected(controls::List1, 0, true);
    EXPECT_TRUE(toolkit.listSelected(controls::List1, 0));
    toolkit.listRemove(controls::List1, 1);
    EXPECT_EQ(toolkit.listText(controls::List1, 1), "C:\\c.txt");

    toolkit.listSetHorizontalExtent(controls::List1, 800);
    EXPECT_GE(SendMessageA(list, LB_GETHORIZONTALEXTENT, 0, 0), toolkit.scaled(800));
    EXPECT_NE(GetWindowLongA(list, GWL_STYLE) & WS_HSCROLL, 0) << "the scroll bar shows";
    // An entry wider than the extent widens it, so its end can be scrolled to.
    const std::string wide = "C:\\" + std::string(300, 'W') + ".txt";
    toolkit.listAppend(controls::List1, wide);
    settle(toolkit);
    const HDC dc = GetDC(list);
    SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(list, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32A(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
    ReleaseDC(list, dc);
    EXPECT_GE(SendMessageA(list, LB_GETHORIZONTALEXTENT, 0, 0), size.cx);
    toolkit.listClear(controls::List1);
    EXPECT_EQ(toolkit.listCount(controls::List1), 0);
    EXPECT_EQ(toolkit.listFocused(controls::List1), -1);
}

TEST_F(Win32Window, TheBusyPointerHoldsOverTheWindowAndItsControls) {
    const HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);
    const HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    const auto pointerOver = [&](HWND hwnd) {
        SendMessageA(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        return GetCursor();
    };
    toolkit.setBusyPointer(true);
    EXPECT_EQ(GetCursor(), wait);
    EXPECT_EQ(pointerOver(toolkit.window()), wait) << "a mouse move does not undo it";
    EXPECT_EQ(pointerOver(toolkit.handle("List1")), wait);
    EXPECT_EQ(pointerOver(toolkit.handle("Command2")), wait);
    toolkit.setBusyPointer(false);
    EXPECT_EQ(GetCursor(), arrow);
    EXPECT_EQ(pointerOver(toolkit.window()), arrow);
}

// While a pass works the window repaints and answers the system, but a click or a key that comes
// meanwhile reaches no control, then or after.
TEST_F(Win32Window, DuringAPassTheWindowRepaintsButTakesNoInput) {
    int newListClicks = 0;
    toolkit.onClick(controls::Command2, [&](int) { ++newListClicks; });
    std::string captionDuringWork;
    bool repainted = false;
    toolkit.onClick(controls::cmdCONFERMA, [&](int) {
        const HWND button = toolkit.handle("Command2");
        PostMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
        PostMessageA(button, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
        PostMessageA(toolkit.handle("Text1"), WM_CHAR, 'x', 0);
        InvalidateRect(toolkit.handle("Label1"), nullptr, TRUE);
        toolkit.showWork("C:\\DATI\\A.TXT");
        captionDuringWork = windowText(toolkit.window());
        repainted = GetUpdateRect(toolkit.handle("Label1"), nullptr, FALSE) == FALSE;
        PostMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
        PostMessageA(button, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    });
    SendMessageA(toolkit.handle("cmdCONFERMA"), BM_CLICK, 0, 0);
    settle(toolkit);
    EXPECT_EQ(newListClicks, 0);
    EXPECT_EQ(toolkit.text(controls::Text1), "");
    EXPECT_TRUE(repainted);
    EXPECT_EQ(captionDuringWork, "C:\\DATI\\A.TXT - " + app::startupProductName());
    EXPECT_EQ(windowText(toolkit.window()), app::startupProductName()) << "the caption comes back with the pass's end";
}

// Guards against a pass right after another showing nothing of its first file: the caption
// changes at most a few times a second, but each new work shows its first file at once.
TEST_F(Win32Window, EachWorkShowsItsFirstFileAtOnce) {
    std::vector<std::string> captions;
    toolkit.onClick(controls::cmdCONFERMA, [&](int) {
        toolkit.showWork("C:\\DATI\\" + std::to_string(captions.size() + 1) + ".TXT");
        captions.push_back(windowText(toolkit.window()));
    });
    SendMessageA(toolkit.handle("cmdCONFERMA"), BM_CLICK, 0, 0);
    SendMessageA(toolkit.handle("cmdCONFERMA"), BM_CLICK, 0, 0);
    const auto name = app::startupProductName();
    EXPECT_EQ(captions, (std::vector<std::string>{"C:\\DATI\\1.TXT - " + name, "C:\\DATI\\2.TXT - " + name}));
}

// The open dialog: a file that does not exist may be chosen, the title and the folder are the
// caller's, and the current folder is as it was, since "\" names the current drive's root.
std::string typedChoice;
std::string dialogTitle;
std::string dialogFolder;

void CALLBACK chooseInDialog(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND dialog = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), findBox, reinterpret_cast<LPARAM>(&dialog));
    if (dialog == nullptr) return;
    KillTimer(nullptr, timer);
    dialogTitle = windowText(dialog);
    char folder[MAX_PATH * 4] = {};
    SendMessageA(dialog, CDM_GETFOLDERPATH, sizeof folder, reinterpret_cast<LPARAM>(folder));
    dialogFolder = folder;
    // The name box of the dialog (cmb13, or edt1 in older forms).
    HWND name = GetDlgItem(dialog, cmb13);
    if (name == nullptr) name = GetDlgItem(dialog, edt1);
    SetWindowTextA(name, typedChoice.c_str());
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
}

TEST_F(Win32Window, TheOpenDialogTakesAFileThatDoesNotExistAndLeavesTheCurrentFolder) {
    testing_support::TempDir start;
    start.write("present.txt", "x");
    char before[MAX_PATH * 4] = {};
    GetCurrentDirectoryA(sizeof before, before);
    typedChoice = start.system("nuovo.txt");
    SetTimer(nullptr, 0, 100, chooseInDialog);
    platform::OpenDialogRequest request;
    request.title = "Scegli il file";
    request.initialFolder = start.system();
    request.filter = "*.*";
    const auto chosen = toolkit.openFileDialog(request);
    char after[MAX_PATH * 4] = {};
    GetCurrentDirectoryA(sizeof after, after);
    EXPECT_EQ(chosen, typedChoice);
    EXPECT_EQ(dialogTitle, "Scegli il file");
    EXPECT_EQ(lstrcmpiA(dialogFolder.c_str(), start.system().c_str()), 0) << dialogFolder << " / " << start.system();
    EXPECT_STREQ(after, before);
    EXPECT_FALSE(start.exists("nuovo.txt")) << "choosing makes no file";
}

// The road of a replace through the real window on the Win32 file layer: a load of the list, then a
// pass without confirmation, its completion box answered; the files, the backups and the log (which
// names each file in lower case, as neither case option is selected).
TEST_F(Win32Window, ALoadAndAReplaceRewriteTheFilesAndKeepTheirBackups) {
    testing_support::TempDir data;
    data.write("a.txt", "one needle\r\n");
    data.write("sub/b.txt", "NEEDLE two\nend");
    data.write("c.log", "needle\r\n");
    const auto clickOn = [&](const char* name) { SendMessageA(toolkit.handle(name), BM_CLICK, 0, 0); };
    SetWindowTextA(toolkit.handle("txtPATH_RICERCA"), (data.system() + "\\").c_str());
    SetWindowTextA(toolkit.handle("txtESTENSIONE"), "txt");
    clickOn("cmdCONFERMA");
    settle(toolkit);
    ASSERT_EQ(toolkit.listCount(controls::List1), 2);
    EXPECT_EQ(toolkit.text(controls::txtNUM_FILE), "2");
    EXPECT_TRUE(toolkit.enabled(controls::Command8));

    SetWindowTextA(toolkit.handle("Text1"), "needle");
    SetWindowTextA(toolkit.handle("Text2"), "pin");
    clickOn("Check1");
    ASSERT_EQ(toolkit.value(controls::Check1), 0);
    const auto done = answerNextBox(IDOK, [&] { clickOn("Command8"); });
    EXPECT_EQ(done.prompt, "Elaborazione terminata !");

    EXPECT_EQ(data.read("a.txt"), "one pin\r\n");
    EXPECT_EQ(data.read("sub/b.txt"), "pin two\nend");
    EXPECT_EQ(data.read("c.log"), "needle\r\n");
    EXPECT_EQ(programFolder.read("a.tx_"), "one needle\r\n");
    EXPECT_EQ(programFolder.read("b.tx_"), "NEEDLE two\nend");
    const auto log = programFolder.read("Elenco_Files_Modificati.txt");
    EXPECT_NE(log.find("===== Elaborato file  " + platform::toLower(data.system("a.txt"))), std::string::npos) << log;
    EXPECT_NE(log.find("one pin\r\n"), std::string::npos) << log;
}

// What runs at each WM_TIMER the window's pumps hand out, while a test's timer is set.
std::function<void()>* atTimer = nullptr;
void CALLBACK runAtTimer(HWND, UINT, UINT_PTR, DWORD) {
    if (atTimer != nullptr) (*atTimer)();
}

// A timer due at the first pump of the click that follows, running act at that pump and at the
// later ones that come when it is due again.
class EachPump {
public:
    explicit EachPump(std::function<void()> act) : act_(std::move(act)) {
        atTimer = &act_;
        timer_ = SetTimer(nullptr, 0, USER_TIMER_MINIMUM, runAtTimer);
        Sleep(2 * USER_TIMER_MINIMUM);
    }
    ~EachPump() {
        KillTimer(nullptr, timer_);
        atTimer = nullptr;
    }
    EachPump(const EachPump&) = delete;
    EachPump& operator=(const EachPump&) = delete;

private:
    std::function<void()> act_;
    UINT_PTR timer_ = 0;
};

// A load over a tree whose levels hold one file each, so its first pump comes after f.txt.
class Win32Load : public Win32Window {
protected:
    void SetUp() override {
        Win32Window::SetUp();
        for (const auto* name : {"f.txt", "L1/g.txt", "L1/L2/h.txt", "L1/L2/L3/i.txt"}) tree.write(name, "x");
        SetWindowTextA(toolkit.handle("txtPATH_RICERCA"), tree.system().c_str());
        SetWindowTextA(toolkit.handle("txtESTENSIONE"), "txt");
    }

    // Loads the list, running atPump with the entries the list holds at the first pump and at
    // the later ones the timer is due at.
    void load(const std::function<void(int entries)>& atPump) {
        const EachPump pumps([&] {
            if (!toolkit.enabled(controls::cmdCONFERMA)) atPump(toolkit.listCount(controls::List1));
        });
        SendMessageA(toolkit.handle("cmdCONFERMA"), BM_CLICK, 0, 0);
        settle(toolkit);
    }

    testing_support::TempDir tree;
};

// At a pump the entries appended so far are painted (nothing of the list waits to be drawn) and
// take a click, which the selection keeps after the load.
TEST_F(Win32Load, TheEntriesFoundSoFarAreDrawnAndTakeClicksAtEveryPump) {
    const HWND list = toolkit.handle("List1");
    std::vector<int> seen;
    bool allPainted = true;
    load([&](int entries) {
        seen.push_back(entries);
        allPainted = allPainted && GetUpdateRect(list, nullptr, FALSE) == FALSE;
        if (seen.size() > 1) return;
        const int itemHeight = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
        SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, itemHeight / 2));
        SendMessageA(list, WM_LBUTTONUP, 0, MAKELPARAM(5, itemHeight / 2));
    });
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), 1);
    EXPECT_TRUE(allPainted);
    ASSERT_EQ(toolkit.listCount(controls::List1), 4);
    EXPECT_EQ(toolkit.listSelection(controls::List1), (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(toolkit.listFocused(controls::List1), 0);
}

// Escape pressed in the window stops the load at that pump with what it found counted; pressed
// while nothing runs, it does nothing to the next load.
TEST_F(Win32Load, EscapeStopsTheLoadAtThePumpThatSeesIt) {
    const auto escape = [&] { PostMessageA(toolkit.handle("Text1"), WM_KEYDOWN, VK_ESCAPE, 0); };
    bool pressed = false;
    load([&](int) {
        if (!std::exchange(pressed, true)) escape();
    });
    EXPECT_EQ(toolkit.listCount(controls::List1), 1);
    EXPECT_EQ(toolkit.text(controls::txtNUM_FILE), "1");
    EXPECT_TRUE(toolkit.enabled(controls::cmdCONFERMA));

    escape();
    settle(toolkit);
    load([](int) {});
    EXPECT_EQ(toolkit.listCount(controls::List1), 4);
}

// The Escape key pressed on the keyboard, as the system delivers it to the focus, whichever that is.
void pressEscape() {
    INPUT keys[2] = {};
    for (auto& key : keys) {
        key.type = INPUT_KEYBOARD;
        key.ki.wVk = VK_ESCAPE;
    }
    keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, keys, sizeof keys[0]);
}

// Guards against Escape lost while the button that started the load, disabled meanwhile, kept the
// focus: pressed on the keyboard with the focus there, it stops the load as from a text box.
TEST_F(Win32Load, EscapeOnTheKeyboardStopsTheLoadWithTheFocusOnItsButton) {
    SetForegroundWindow(toolkit.window());
    SetFocus(toolkit.handle("cmdCONFERMA"));
    settle(toolkit);
    ASSERT_EQ(GetFocus(), toolkit.handle("cmdCONFERMA"));
    bool pressed = false;
    load([&](int) {
        if (!std::exchange(pressed, true)) pressEscape();
    });
    EXPECT_EQ(toolkit.listCount(controls::List1), 1);
    EXPECT_EQ(toolkit.text(controls::txtNUM_FILE), "1");
}

// Escape pressed while a pass shows its first file stops the pass before that file, and the
// closing box says so in the language of the captions: posted to a text box, and pressed on the
// keyboard with the focus on the button that started the pass.
TEST_F(Win32Load, EscapeStopsAPassAtTheFileItsWindowShows) {
    const std::vector<std::pair<const char*, std::function<void()>>> presses = {
        {"posted to a text box", [&] { PostMessageA(toolkit.handle("Text1"), WM_KEYDOWN, VK_ESCAPE, 0); }},
        {"on the keyboard, the focus on the button", pressEscape},
    };
    load([](int) {});
    app::Image1_Click(toolkit, 1);
    SetWindowTextA(toolkit.handle("Text1"), "x");
    for (const auto& [how, press] : presses) {
        programFolder.write("Elenco_Files_Modificati.txt", "");
        SetForegroundWindow(toolkit.window());
        SetFocus(toolkit.handle("Command1"));
        settle(toolkit);
        BoxAnswer done;
        {
            // The caption names the file at work while the pass shows it.
            bool pressed = false;
            const EachPump pressing([&] {
                if (pressed || windowText(toolkit.window()) == toolkit.windowCaption()) return;
                pressed = true;
                press();
            });
            done = answerNextBox(IDOK, [&] { SendMessageA(toolkit.handle("Command1"), BM_CLICK, 0, 0); });
        }
        EXPECT_EQ(done.prompt, "Work stopped by the user !") << how;
        EXPECT_EQ(programFolder.read("Elenco_Files_Modificati.txt"), "WORK STOPPED BY THE USER (Esc)\r\n")
            << how << ": no file was searched";
    }
}

TEST_F(Win32Window, WholeRangesOfTheListAreSelectedAndReplacedInOneStep) {
    toolkit.listReplace(controls::List1, {"a", "b", "c", "d", "e"});
    settle(toolkit);
    EXPECT_EQ(toolkit.listCount(controls::List1), 5);
    EXPECT_EQ(toolkit.listText(controls::List1, 4), "e");
    toolkit.listSetRangeSelected(controls::List1, 1, 3, true);
    EXPECT_EQ(toolkit.listSelection(controls::List1), (std::vector<bool>{false, true, true, true, false}));
    toolkit.listSetRangeSelected(controls::List1, 2, 2, false);
    toolkit.listSetRangeSelected(controls::List1, 4, 3, true);  // last below first: nothing
    EXPECT_EQ(toolkit.listSelection(controls::List1), (std::vector<bool>{false, true, false, true, false}));
    toolkit.listSetRangeSelected(controls::List1, 0, 4, false);
    EXPECT_EQ(toolkit.listSelection(controls::List1), std::vector<bool>(5, false));
    toolkit.listSetRangeSelected(controls::List1, 0, 1, true);
    EXPECT_THROW(toolkit.listSetRangeSelected(controls::List1, 3, 5, false), std::out_of_range);
    EXPECT_EQ(toolkit.listSelection(controls::List1), (std::vector<bool>{true, true, false, false, false}))
        << "nothing changed";

    toolkit.listReplace(controls::List1, {"x", "y"});
    EXPECT_EQ(toolkit.listCount(controls::List1), 2);
    EXPECT_EQ(toolkit.listSelection(controls::List1), (std::vector<bool>{false, false}));
    EXPECT_EQ(toolkit.listFocused(controls::List1), -1);
}

// The room a control leaves its caption, in client pixels: a push button's inside its raised edge
// and the focus rectangle's line, a check box's or an option button's beside its box, a label's
// all of it.
RECT captionRoom(HWND hwnd, ControlKind kind) {
    RECT room{};
    GetClientRect(hwnd, &room);
    const int edgeX = GetSystemMetrics(SM_CXEDGE);
    const int edgeY = GetSystemMetrics(SM_CYEDGE);
    switch (kind) {
    case ControlKind::Button: InflateRect(&room, -(edgeX + 1), -(edgeY + 1)); break;
    case ControlKind::CheckBox:
    case ControlKind::OptionButton: room.right -= GetSystemMetrics(SM_CXMENUCHECK) + edgeX; break;
    default: break;
    }
    return room;
}

SIZE textSize(HWND hwnd, ControlKind kind, const std::string& caption, HFONT font, LONG width) {
    const HDC dc = GetDC(hwnd);
    const HGDIOBJ old = SelectObject(dc, font);
    RECT needed{0, 0, width, 0};
    const UINT wrap = kind == ControlKind::Button ? DT_WORDBREAK | DT_CENTER : DT_SINGLELINE;
    DrawTextA(dc, caption.c_str(), static_cast<int>(caption.size()), &needed, DT_CALCRECT | DT_NOPREFIX | wrap);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    return {needed.right - needed.left, needed.bottom - needed.top};
}

int lineHeight(HWND hwnd, HFONT font) {
    const HDC dc = GetDC(hwnd);
    const HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    return metrics.tmHeight;
}

// Where a caption fits: every line (a button's centred and wrapped at its words) within the room.
struct CaptionFit {
    bool fits = false;
    SIZE needed{};
    SIZE room{};
    int lines = 0;
};

CaptionFit captionFit(HWND hwnd, ControlKind kind, const std::string& caption, HFONT font) {
    const RECT room = captionRoom(hwnd, kind);
    CaptionFit fit;
    fit.room = {room.right - room.left, room.bottom - room.top};
    fit.needed = textSize(hwnd, kind, caption, font, fit.room.cx);
    fit.lines = fit.needed.cy / lineHeight(hwnd, font);
    fit.fits = fit.needed.cx <= fit.room.cx && fit.needed.cy <= fit.room.cy;
    return fit;
}

// The control's font at its natural width, and how wide the control's own font is drawn, in
// percent of that.
struct Narrowing {
    HFONT natural = nullptr;
    int percent = 100;
};

Narrowing narrowingOf(HWND hwnd) {
    const auto own = reinterpret_cast<HFONT>(SendMessageA(hwnd, WM_GETFONT, 0, 0));
    LOGFONTA logical{};
    GetObjectA(own, sizeof logical, &logical);
    Narrowing n;
    if (logical.lfWidth == 0) return n;
    logical.lfWidth = 0;
    n.natural = CreateFontIndirectA(&logical);
    const HDC dc = GetDC(hwnd);
    const HGDIOBJ old = SelectObject(dc, n.natural);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    GetObjectA(own, sizeof logical, &logical);
    n.percent = static_cast<int>(std::lround(100.0 * logical.lfWidth / metrics.tmAveCharWidth));
    return n;
}

// Every caption of the window at start and of both caption sets after a click on a flag, in the
// control's own font, which is narrowed only where the natural one would not fit. The measures
// are printed, one line a caption, for the record.
TEST_F(Win32Window, EveryCaptionFitsItsControl) {
    const auto checkAll = [&](const std::string& set) {
        for (const auto& c : layout().controls) {
            const bool captioned = c.kind == ControlKind::Button || c.kind == ControlKind::CheckBox ||
                                   c.kind == ControlKind::OptionButton || c.kind == ControlKind::Label;
            const HWND hwnd = toolkit.handle(c.name);
            if (!captioned || hwnd == nullptr) continue;
            const auto caption = toolkit.text(Control(c.name));
            const auto own = reinterpret_cast<HFONT>(SendMessageA(hwnd, WM_GETFONT, 0, 0));
            const auto fit = captionFit(hwnd, c.kind, caption, own);
            const auto narrowing = narrowingOf(hwnd);
            std::printf("%d dpi, %s, %s: %ld x %ld in %ld x %ld, %d line(s), width %d%%\n", toolkit.dpi(), set.c_str(),
                        c.name.c_str(), fit.needed.cx, fit.needed.cy, fit.room.cx, fit.room.cy, fit.lines,
                        narrowing.percent);
            EXPECT_TRUE(fit.fits) << set << ", " << c.name << " \"" << caption << "\" needs " << fit.needed.cx << " x "
                                  << fit.needed.cy << " in " << fit.room.cx << " x " << fit.room.cy << ", " << fit.lines
                                  << " lines, at " << toolkit.dpi() << " dpi";
            if (narrowing.natural != nullptr) {
                EXPECT_FALSE(captionFit(hwnd, c.kind, caption, narrowing.natural).fits)
                    << set << ", " << c.name << " is narrowed to " << narrowing.percent << "% but fits without";
                DeleteObject(narrowing.natural);
            }
        }
    };
    checkAll("at start");
    for (const auto* flag : {"Image1(1)", "Image1(0)"}) {
        const HWND image = toolkit.handle(flag);
        SendMessageA(image, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
        SendMessageA(image, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
        settle(toolkit);
        checkAll(std::string("after a click on ") + flag);
    }
}

// The window's client area as the screen shows it, boxes over it included: a 24-bit bottom-up
// bitmap, as a BMP file holds it.
class Picture {
public:
    explicit Picture(HWND window) {
        RECT client{};
        GetClientRect(window, &client);
        POINT origin{0, 0};
        ClientToScreen(window, &origin);
        info_.bmiHeader.biSize = sizeof info_.bmiHeader;
        info_.bmiHeader.biWidth = client.right;
        info_.bmiHeader.biHeight = client.bottom;
        info_.bmiHeader.biPlanes = 1;
        info_.bmiHeader.biBitCount = 24;
        const HDC screen = GetDC(nullptr);
        const HDC memory = CreateCompatibleDC(screen);
        void* bits = nullptr;
        const HBITMAP bitmap = CreateDIBSection(screen, &info_, DIB_RGB_COLORS, &bits, nullptr, 0);
        const HGDIOBJ old = SelectObject(memory, bitmap);
        copied_ = BitBlt(memory, 0, 0, client.right, client.bottom, screen, origin.x, origin.y, SRCCOPY) != FALSE;
        GdiFlush();
        stride_ = static_cast<std::size_t>((client.right * 3 + 3) & ~3);
        const auto* bytes = static_cast<const char*>(bits);
        bytes_.assign(bytes, bytes + stride_ * static_cast<std::size_t>(client.bottom));
        SelectObject(memory, old);
        DeleteObject(bitmap);
        DeleteDC(memory);
        ReleaseDC(nullptr, screen);
    }

    bool copied() const { return copied_; }

    COLORREF pixel(int x, int y) const {
        const auto row = static_cast<std::size_t>(info_.bmiHeader.biHeight - 1 - y);
        const auto* at = reinterpret_cast<const unsigned char*>(bytes_.data()) + row * stride_ + 3 * x;
        return RGB(at[2], at[1], at[0]);
    }

    // A blank capture is one colour only.
    bool varied() const {
        for (std::size_t i = 3; i < bytes_.size(); i += 3) {
            if (bytes_[i] != bytes_[0]) return true;
        }
        return false;
    }

    // Into the screenshots folder, named after what it shows and the dpi.
    void save(const std::string& what, int dpi) const {
        std::filesystem::create_directories(TESSITORE_SCREENSHOTS);
        const auto name = "win32-" + what + "-" + std::to_string(dpi) + "dpi.bmp";
        std::ofstream out(std::filesystem::path(TESSITORE_SCREENSHOTS) / name, std::ios::binary);
        BITMAPFILEHEADER header{};
        header.bfType = 0x4D42;
        header.bfOffBits = sizeof header + sizeof info_.bmiHeader;
        header.bfSize = static_cast<DWORD>(header.bfOffBits + bytes_.size());
        out.write(reinterpret_cast<const char*>(&header), sizeof header);
        out.write(reinterpret_cast<const char*>(&info_.bmiHeader), sizeof info_.bmiHeader);
        out.write(bytes_.data(), static_cast<std::streamsize>(bytes_.size()));
    }

private:
    BITMAPINFO info_{};
    std::size_t stride_ = 0;
    std::string bytes_;
    bool copied_ = false;
};

Picture pictureOf(platform::win32::Win32Toolkit& toolkit) {
    SetForegroundWindow(toolkit.window());
    RedrawWindow(toolkit.window(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    settle(toolkit);
    return Picture(toolkit.window());
}

// The three caption sets a window shows: at start, and after a click on each flag.
void forEachCaptionSet(platform::win32::Win32Toolkit& toolkit, const std::function<void(const std::string&)>& check) {
    check("at start");
    for (const auto* flag : {"Image1(1)", "Image1(0)"}) {
        const HWND image = toolkit.handle(flag);
        SendMessageA(image, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
        SendMessageA(image, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
        settle(toolkit);
        check(std::string("after a click on ") + flag);
    }
}

// Guards against a caption the button draws in more lines than were measured, cut by its edge:
// every pixel of a button's caption, as the screen shows it, lies in its room.
TEST_F(Win32Window, EveryButtonDrawsItsWholeCaptionInsideItsRoom) {
    SetFocus(toolkit.handle("txtPATH_RICERCA"));
    forEachCaptionSet(toolkit, [&](const std::string& set) {
        const auto picture = pictureOf(toolkit);
        ASSERT_TRUE(picture.copied());
        const int edge = GetSystemMetrics(SM_CXEDGE);
        for (const auto& c : layout().controls) {
            const HWND hwnd = toolkit.handle(c.name);
            if (c.kind != ControlKind::Button || hwnd == nullptr) continue;
            const RECT place = placeOf(c.name);
            const RECT room = captionRoom(hwnd, c.kind);
            RECT inked{LONG_MAX, LONG_MAX, LONG_MIN, LONG_MIN};
            for (LONG y = edge; y < place.bottom - place.top - edge; ++y) {
                for (LONG x = edge; x < place.right - place.left - edge; ++x) {
                    if (picture.pixel(place.left + x, place.top + y) == GetSysColor(COLOR_BTNFACE)) continue;
                    inked = {std::min(inked.left, x), std::min(inked.top, y), std::max(inked.right, x + 1),
                             std::max(inked.bottom, y + 1)};
                }
            }
            EXPECT_LT(inked.left, inked.right) << set << ", " << c.name << " shows no caption";
            EXPECT_TRUE(inked.left >= room.left && inked.top >= room.top && inked.right <= room.right &&
                        inked.bottom <= room.bottom)
                << set << ", " << c.name << " \"" << windowText(hwnd) << "\" inked from " << inked.left << ","
                << inked.top << " to " << inked.right << "," << inked.bottom << ", its room " << room.left << ","
                << room.top << " to " << room.right << "," << room.bottom << " at " << toolkit.dpi() << " dpi";
        }
    });
}

// The window's own colour is the system's button face (under the tests' Wine prefix the classic
// scheme's, which the Linux window draws too); the frame's edge lies at its top, over the list's
// last rows; the shape is drawn in the colour of the window's text.
TEST_F(Win32Window, TheWindowIsDrawnInTheSystemsColoursWithTheFrameAndShapeWhereTheTablePutsThem) {
    const auto picture = pictureOf(toolkit);
    ASSERT_TRUE(picture.copied());
    const auto s = [&](int v) { return toolkit.scaled(v); };
    EXPECT_EQ(picture.pixel(s(350), s(470)), GetSysColor(COLOR_BTNFACE)) << "the window's background";
    EXPECT_EQ(picture.pixel(s(350), s(470)), RGB(212, 208, 200)) << "the prefix's classic scheme";
    EXPECT_EQ(picture.pixel(s(8) + s(40), s(440)), GetSysColor(COLOR_BTNSHADOW)) << "Frame1's top edge";
    EXPECT_EQ(picture.pixel(s(8), s(440) + s(10)), GetSysColor(COLOR_BTNSHADOW)) << "Frame1's left edge";
    EXPECT_EQ(picture.pixel(s(445) + s(20), s(392)), GetSysColor(COLOR_WINDOWTEXT)) << "Shape1's top edge";
    EXPECT_EQ(picture.pixel(s(445), s(392) + s(20)), GetSysColor(COLOR_WINDOWTEXT)) << "Shape1's left edge";
}

// The window at start, after a load and with a pass's confirmation box, kept for the README
// beside the Linux window's.
TEST_F(Win32Window, Screenshots) {
    const auto start = pictureOf(toolkit);
    EXPECT_TRUE(start.varied());
    start.save("start", toolkit.dpi());

    testing_support::TempDir data;
    for (const auto* name : {"lettera.txt", "note/appunti.txt", "note/vecchie/elenco.txt", "ricette/pane.txt"}) {
        data.write(name, std::string(name) == "lettera.txt" ? "una riga\r\nil testo da cambiare\r\n" : "una riga\r\n");
    }
    SetWindowTextA(toolkit.handle("txtPATH_RICERCA"), (data.system() + "\\").c_str());
    SetWindowTextA(toolkit.handle("txtESTENSIONE"), "txt");
    SendMessageA(toolkit.handle("cmdCONFERMA"), BM_CLICK, 0, 0);
    settle(toolkit);
    ASSERT_EQ(toolkit.listCount(controls::List1), 4);
    pictureOf(toolkit).save("loaded", toolkit.dpi());

    SetWindowTextA(toolkit.handle("Text1"), "testo");
    SetWindowTextA(toolkit.handle("Text2"), "contenuto");
    ASSERT_EQ(toolkit.value(controls::Check1), 1) << "the pass asks before each change";
    BoxAnswer closing;
    closing.button = IDOK;
    BoxAnswer confirm;
    confirm.button = IDNO;
    bool boxInPicture = false;
    confirm.seen = [&] {
        const HWND box = GetForegroundWindow();
        RECT place{};
        GetWindowRect(box, &place);
        POINT inside{place.left + toolkit.scaled(6), place.bottom - toolkit.scaled(6)};
        ScreenToClient(toolkit.window(), &inside);
        // The screen may show what was drawn a moment later.
        for (int tries = 0; tries < 20 && !boxInPicture; ++tries) {
            RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
            GdiFlush();
            Sleep(50);
            const Picture picture(toolkit.window());
            boxInPicture = picture.pixel(inside.x, inside.y) == GetSysColor(COLOR_BTNFACE);
            if (boxInPicture) picture.save("confirm", toolkit.dpi());
        }
    };
    confirm.then = &closing;
    answerBoxes(confirm, [&] { SendMessageA(toolkit.handle("Command8"), BM_CLICK, 0, 0); });
    EXPECT_TRUE(confirm.answered);
    EXPECT_TRUE(confirm.icon);
    EXPECT_TRUE(boxInPicture);
    EXPECT_EQ(closing.prompt, "Elaborazione terminata !");
    EXPECT_EQ(data.read("lettera.txt"), "una riga\r\nil testo da cambiare\r\n") << "the change was refused";
}

}  // namespace
