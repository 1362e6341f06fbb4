// Times a pass of tessitore.exe itself under Wine, through its window as a person works it: the
// program started as a user starts it, the folder and the extension typed into its boxes, the
// load clicked, the confirmation unticked, the texts typed and the pass clicked. The pass's time
// runs from that click to the moment its completion box shows; the driver then answers the box
// and closes the window. The program is another process: the driver reaches its controls by the
// ids the window gives them (the control table's order from 1000) and watches its thread's
// windows for the box, asking the program nothing while it works.
//
// usage: bench_wine_drive PROGRAM TREE ENTRIES search|replace [SEARCH [REPLACEMENT]]
//   PROGRAM is the path of tessitore.exe, whose folder is its program folder (backups and the
//   log go there); TREE in the system's form (Z:\...); ENTRIES how many files the load lists.
//   SEARCH defaults to "needle", REPLACEMENT to "REPL".
// Prints "key value" lines: load_ms, pass_ms; exits with 1 when the window did not do what it
// should.

#include <windows.h>

#include <cstdio>
#include <stdexcept>
#include <string>

#include "app/captions.h"
#include "app/window_layout.h"

namespace {

double nowMs() {
    LARGE_INTEGER frequency{};
    LARGE_INTEGER now{};
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

void expect(bool holds, const std::string& what) {
    if (!holds) throw std::runtime_error(what);
}

std::string className(HWND hwnd) {
    char name[64] = {};
    GetClassNameA(hwnd, name, sizeof name);
    return name;
}

// A control's text, asked of the program: answered at its next pump.
std::string textOf(HWND hwnd) {
    char text[512] = {};
    DWORD_PTR got = 0;
    SendMessageTimeoutA(hwnd, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, 60000, &got);
    return text;
}

struct Program {
    PROCESS_INFORMATION process{};
    HWND window = nullptr;

    explicit Program(const std::string& path) {
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        std::string commandLine = "\"" + path + "\"";
        expect(CreateProcessA(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                              &process) != FALSE,
               "cannot start " + path);
        WaitForInputIdle(process.hProcess, 60000);
        for (int tries = 0; tries < 6000 && window == nullptr; ++tries) {
            EnumThreadWindows(process.dwThreadId, findWindow, reinterpret_cast<LPARAM>(&window));
            if (window == nullptr) Sleep(10);
        }
        expect(window != nullptr, "the program showed no window");
    }
    ~Program() {
        PostMessageA(window, WM_CLOSE, 0, 0);
        if (WaitForSingleObject(process.hProcess, 10000) != WAIT_OBJECT_0) TerminateProcess(process.hProcess, 1);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    static BOOL CALLBACK findWindow(HWND hwnd, LPARAM found) {
        if (className(hwnd) != "TessitoreWindow" || IsWindowVisible(hwnd) == FALSE) return TRUE;
        *reinterpret_cast<HWND*>(found) = hwnd;
        return FALSE;
    }

    HWND control(const std::string& name) const {
        static const auto layout = app::windowLayout(app::startupProductName());
        for (std::size_t i = 0; i < layout.controls.size(); ++i) {
            if (layout.controls[i].name == name) return GetDlgItem(window, 1000 + static_cast<int>(i));
        }
        throw std::runtime_error("no control " + name);
    }

    void type(const std::string& box, const std::string& text) const {
        SendMessageA(control(box), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }

    // The box the program shows, once it shows; none after timeout.
    HWND awaitBox(double timeoutMs) const {
        const double until = nowMs() + timeoutMs;
        for (;;) {
            HWND box = nullptr;
            EnumThreadWindows(process.dwThreadId, findBox, reinterpret_cast<LPARAM>(&box));
            if (box != nullptr || nowMs() > until) return box;
            Sleep(1);
        }
    }

    static BOOL CALLBACK findBox(HWND hwnd, LPARAM found) {
        if (className(hwnd) != "#32770" || IsWindowVisible(hwnd) == FALSE) return TRUE;
        *reinterpret_cast<HWND*>(found) = hwnd;
        return FALSE;
    }
};

BOOL CALLBACK findPrompt(HWND child, LPARAM prompt) {
    if (className(child) != "Static") return TRUE;
    auto text = textOf(child);
    if (text.empty()) return TRUE;
    *reinterpret_cast<std::string*>(prompt) = std::move(text);
    return FALSE;
}

std::string promptOf(HWND box) {
    std::string prompt;
    EnumChildWindows(box, findPrompt, reinterpret_cast<LPARAM>(&prompt));
    return prompt;
}

void run(const std::string& programPath, const std::string& tree, const std::string& entries, bool replace,
         const std::string& search, const std::string& replacement) {
    const Program p(programPath);
    p.type("txtPATH_RICERCA", tree.back() == '\\' ? tree : tree + "\\");
    p.type("txtESTENSIONE", "txt");
    const double loadStart = nowMs();
    PostMessageA(p.control("cmdCONFERMA"), BM_CLICK, 0, 0);
    // The count box shows the entries when the load is over.
    while (textOf(p.control("txtNUM_FILE")) != entries || IsWindowEnabled(p.control("cmdCONFERMA")) == FALSE) {
        expect(nowMs() - loadStart < 600000, "the load did not list " + entries + " files");
        Sleep(1);
    }
    const double loadMs = nowMs() - loadStart;

    SendMessageA(p.control("Check1"), BM_SETCHECK, BST_UNCHECKED, 0);
    p.type("Text1", search);
    p.type("Text2", replace ? replacement : "");
    const HWND start = p.control(replace ? "Command8" : "Command1");
    expect(IsWindowEnabled(start) != FALSE, "the pass's button is disabled");
    const double passStart = nowMs();
    PostMessageA(start, BM_CLICK, 0, 0);
    const HWND box = p.awaitBox(3600000);
    const double passMs = nowMs() - passStart;
    expect(box != nullptr, "the pass showed no box");
    const auto prompt = promptOf(box);
    expect(prompt == "Elaborazione terminata !", "the pass ended with \"" + prompt + "\"");
    PostMessageA(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
    for (int tries = 0; tries < 1000 && p.awaitBox(0) != nullptr; ++tries) Sleep(5);
    std::printf("load_ms %.1f\npass_ms %.1f\n", loadMs, passMs);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5 || argc > 7 || (std::string(argv[4]) != "search" && std::string(argv[4]) != "replace")) {
        std::fprintf(stderr, "usage: %s PROGRAM TREE ENTRIES search|replace [SEARCH [REPLACEMENT]]\n", argv[0]);
        return 2;
    }
    try {
        run(argv[1], argv[2], argv[3], std::string(argv[4]) == "replace", argc > 5 ? argv[5] : "needle",
            argc > 6 ? argv[6] : "REPL");
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
    return 0;
}
