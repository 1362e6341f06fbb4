// The scenarios through the Windows window, under Wine on a virtual display.
// usage: test_parity_win32 OUT_FOLDER

#include <windows.h>

#include <cstdio>
#include <memory>

#include "app/module1.h"
#include "platform/files/files.h"
#include "platform/win32/win32_toolkit.h"
#include "tests/parity/parity.h"
#include "tests/support/temp_dir.h"

namespace {

std::string className(HWND hwnd) {
    char name[64] = {};
    GetClassNameA(hwnd, name, sizeof name);
    return name;
}

std::string windowText(HWND hwnd) {
    // One more than the length, for the closing zero that GetWindowTextA writes. The resize then
    // cuts the text to the count really copied, which may be less than the length announced.
    std::string text(static_cast<std::size_t>(GetWindowTextLengthA(hwnd)) + 1, '\0');
    text.resize(static_cast<std::size_t>(GetWindowTextA(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::string withNewLines(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out += text[i] == '\r' ? '\n' : text[i];
    }
    return out;
}

// The boxes of the click under way, answered from a timer of this thread, which each box's
// modal loop runs.
struct Answering {
    std::string answers;
    std::vector<std::string> prompts;
    HWND last = nullptr;
};
// A timer callback is handed no pointer of the caller's, so the click under way is found through
// this global. It is null between clicks, and answerBox then does nothing.
Answering* answering = nullptr;

// Returning TRUE goes on to the next window and FALSE ends the search, so found gets the first
// visible dialog of the thread and stays null if there is none. #32770 is the class Windows gives
// its dialog boxes.
BOOL CALLBACK findBox(HWND hwnd, LPARAM found) {
    if (className(hwnd) != "#32770" || IsWindowVisible(hwnd) == FALSE) return TRUE;
    *reinterpret_cast<HWND*>(found) = hwnd;
    return FALSE;
}

BOOL CALLBACK findPrompt(HWND child, LPARAM prompt) {
    // A Static without text, such as one that shows an icon, is passed over, so the first one with
    // text gives the prompt.
    if (className(child) != "Static" || windowText(child).empty()) return TRUE;
    *reinterpret_cast<std::string*>(prompt) = windowText(child);
    return FALSE;
}

int buttonFor(char answer) {
    switch (answer) {
    case 'Y': return IDYES;
    case 'N': return IDNO;
    default: return IDOK;
    }
}

void CALLBACK answerBox(HWND, UINT, UINT_PTR, DWORD) {
    HWND box = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), findBox, reinterpret_cast<LPARAM>(&box));
    // The press is only posted, so a box already answered may still be open at the next tick; last
    // keeps it from being recorded and answered a second time.
    if (box == nullptr || answering == nullptr || box == answering->last) return;
    auto& a = *answering;
    a.last = box;
    // The count of prompts is the index of this box, so the answer has to be read before the
    // prompt is added.
    const auto answer = a.prompts.size() < a.answers.size() ? a.answers[a.prompts.size()] : 'O';
    std::string prompt;
    EnumChildWindows(box, findPrompt, reinterpret_cast<LPARAM>(&prompt));
    a.prompts.push_back(withNewLines(prompt));
    HWND button = GetDlgItem(box, buttonFor(answer));
    // A box without the button asked for is answered with its first and said so.
    if (button == nullptr) {
        a.prompts.back() += " (answered with its first button)";
        // Tried in this order, and the first that exists is kept: a box with Yes and No that was
        // to get O is answered Yes.
        for (const int id : {IDOK, IDYES}) {
            if (button == nullptr) button = GetDlgItem(box, id);
        }
    }
    // Posted, not sent, so the callback returns first and the box's own loop handles the press.
    PostMessageA(button, BM_CLICK, 0, 0);
}

class Win32Window final : public parity::WindowDriver {
public:
    explicit Win32Window(const std::string& programFolder) {
        toolkit_.setProgramFolder(programFolder);
        window_ = app::start(toolkit_, files_);
        // Lets the window finish what its start has queued before the first step touches it.
        settle();
    }

    platform::Toolkit& toolkit() override { return toolkit_; }

    void type(const std::string& control, const std::string& text) override {
        SetWindowTextA(toolkit_.handle(control), text.c_str());
    }

    std::vector<std::string> click(const std::string& control, const std::string& answers) override {
        Answering a{answers, {}, nullptr};
        // Set before the timer starts, as the callback reads it. It points to a local, so it has
        // to be cleared again before the function returns.
        answering = &a;
        const UINT_PTR timer = SetTimer(nullptr, 0, 20, answerBox);
        // Returns once the click has been handled, its boxes included; their modal loops run the
        // timer meanwhile. The timer still runs during settle, so a box opened by queued work is
        // answered too.
        SendMessageA(toolkit_.handle(control), BM_CLICK, 0, 0);
        settle();
        // A timer without a window is known by the number SetTimer gave back, not by the 0 passed
        // to it.
        KillTimer(nullptr, timer);
        answering = nullptr;
        return a.prompts;
    }

    void selectEntry(int position) override {
        const HWND list = toolkit_.handle("List1");
        RECT item{};
        SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(position), reinterpret_cast<LPARAM>(&item));
        // The middle of the entry in the list's own coordinates: a rectangle from 0 to 100 across
        // and 16 to 32 down gives the point 50, 24.
        const LPARAM at = MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
        SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, at);
        SendMessageA(list, WM_LBUTTONUP, MK_CONTROL, at);
        settle();
    }

private:
    // Lets the window handle what is queued, past the pump's once-a-frame limit.
    void settle() {
        // Three rounds of at least 20 ms each, so work queued by one round is met by the next.
        for (int i = 0; i < 3; ++i) {
            Sleep(20);
            toolkit_.pumpEvents();
        }
    }

    // The window is started with the toolkit and the files, so both are declared before it and
    // outlive it.
    platform::win32::Win32Toolkit toolkit_{GetModuleHandleA(nullptr)};
    platform::FileSystem files_;
    std::unique_ptr<app::frmALBUM> window_;
};

std::unique_ptr<parity::WindowDriver> makeWindow(const std::string& programFolder) {
    return std::make_unique<Win32Window>(programFolder);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT_FOLDER\n", argv[0]);
        return 2;
    }
    const testing_support::TempDir work;
    for (const auto& name : parity::runAll(makeWindow, work / "scenario", argv[1])) std::printf("%s\n", name.c_str());
    return 0;
}
