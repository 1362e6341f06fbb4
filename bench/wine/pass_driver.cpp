// Times the Windows program's search-only pass as a person sees it under Wine: the program's
// window (the core on the Win32 toolkit over the Win32 file layer, as tessitore.exe starts it),
// the list loaded with the .txt files of a tree by typing into its boxes and clicking its load
// button, then the confirmation unticked, the search typed and the search button clicked. The
// pass's time runs from that click to the moment its completion box shows.
//
// usage: bench_wine_pass TREE PROGRAM_FOLDER [SEARCH]
//   TREE and PROGRAM_FOLDER in the system's form (Z:\...); the log goes to PROGRAM_FOLDER.
//   SEARCH defaults to "needle".
// Prints "key value" lines: entries, load_ms, pass_ms; exits with 1 when the window did not do
// what it should.

#include <windows.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/module1.h"
#include "common/controls.h"
#include "platform/files/files.h"
#include "platform/win32/win32_toolkit.h"

namespace {

using platform::win32::Win32Toolkit;

double nowMs() {
    LARGE_INTEGER frequency{};
    LARGE_INTEGER now{};
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

std::string windowText(HWND hwnd) {
    std::string text(static_cast<std::size_t>(GetWindowTextLengthA(hwnd)) + 1, '\0');
    text.resize(static_cast<std::size_t>(GetWindowTextA(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::string className(HWND hwnd) {
    char name[64] = {};
    GetClassNameA(hwnd, name, sizeof name);
    return name;
}

void expect(bool holds, const std::string& what) {
    if (!holds) throw std::runtime_error(what);
}

// Every message box that opens on this thread, with the time it showed; each is answered with
// its OK button as soon as it shows.
struct Box {
    std::string prompt;
    double shownAtMs = 0;
};
std::vector<Box> boxes;
HHOOK boxHook = nullptr;

BOOL CALLBACK notePrompt(HWND child, LPARAM prompt) {
    if (className(child) == "Static" && !windowText(child).empty()) {
        *reinterpret_cast<std::string*>(prompt) = windowText(child);
        return FALSE;
    }
    return TRUE;
}

LRESULT CALLBACK watchBoxes(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE) {
        const auto box = reinterpret_cast<HWND>(wParam);
        if (className(box) == "#32770") {
            const double shown = nowMs();
            std::string prompt;
            EnumChildWindows(box, notePrompt, reinterpret_cast<LPARAM>(&prompt));
            boxes.push_back({prompt, shown});
            PostMessageA(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
        }
    }
    return CallNextHookEx(boxHook, code, wParam, lParam);
}

class ProgramWindow {
public:
    explicit ProgramWindow(const std::string& programFolder) {
        toolkit_.setProgramFolder(programFolder);
        window_ = app::Main(toolkit_, files_);
        settle();
    }

    Win32Toolkit& toolkit() { return toolkit_; }

    HWND handle(platform::Control control) const {
        const HWND hwnd = toolkit_.handle(control.name());
        expect(hwnd != nullptr, "no control " + control.name());
        return hwnd;
    }

    // The text a person would type into the box, its old text replaced.
    void type(platform::Control box, const std::string& text) { SetWindowTextA(handle(box), text.c_str()); }

    // A click on the button, as the mouse gives it; returns when the window has handled it.
    void click(platform::Control button) {
        SendMessageA(handle(button), BM_CLICK, 0, 0);
        settle();
    }

    void untick(platform::Control box) {
        if (toolkit_.value(box) == 1) click(box);
        expect(toolkit_.value(box) == 0, box.name() + " stays ticked");
    }

    // Lets the window handle what is queued, repaints included.
    void settle() {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }

private:
    Win32Toolkit toolkit_{GetModuleHandleA(nullptr)};
    platform::FileSystem files_;
    std::unique_ptr<app::FrmAlbum> window_;
};

void run(const std::string& tree, const std::string& programFolder, const std::string& search) {
    ProgramWindow w(programFolder);
    w.type(controls::txtPATH_RICERCA, tree.back() == '\\' ? tree : tree + "\\");
    w.type(controls::txtESTENSIONE, "txt");
    const double loadStart = nowMs();
    w.click(controls::cmdCONFERMA);
    const double loadMs = nowMs() - loadStart;
    const int entries = w.toolkit().listCount(controls::List1);
    expect(entries > 0, "the load listed nothing");
    expect(w.toolkit().text(controls::txtNUM_FILE) == std::to_string(entries),
           "the count box does not show the entries");

    w.untick(controls::Check1);
    w.type(controls::Text1, search);
    w.type(controls::Text2, "");
    boxHook = SetWindowsHookExA(WH_CBT, watchBoxes, nullptr, GetCurrentThreadId());
    const double passStart = nowMs();
    w.click(controls::Command1);
    UnhookWindowsHookEx(boxHook);
    for (const auto& box : boxes) std::printf("box %s\n", box.prompt.c_str());
    expect(boxes.size() == 1 && boxes.front().prompt == "Elaborazione terminata !",
           "the pass showed other boxes than its completion box");
    std::printf("entries %d\nload_ms %.1f\npass_ms %.1f\n", entries, loadMs, boxes.front().shownAtMs - passStart);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: %s TREE PROGRAM_FOLDER [SEARCH]\n", argv[0]);
        return 2;
    }
    try {
        run(argv[1], argv[2], argc > 3 ? argv[3] : "needle");
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
    return 0;
}
