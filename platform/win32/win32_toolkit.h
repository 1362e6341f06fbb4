#pragma once

// The toolkit on the Win32 API, with the ANSI functions and the system's code page: standard
// controls (EDIT, BUTTON, STATIC, LISTBOX) built from the control table, MessageBoxA owned by the
// window, GetOpenFileNameA, and an event pump over PeekMessageA. The table's pixels, fonts
// included, are scaled by the system's DPI / 96, so at 96 dpi the window has exactly its pixels.

#include <windows.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/toolkit/internal/window_policy.h"
#include "platform/toolkit/toolkit.h"

namespace platform::win32 {

class Win32Toolkit final : public Toolkit, WorkWindow {
public:
    explicit Win32Toolkit(HINSTANCE instance);
    ~Win32Toolkit() override;
    Win32Toolkit(const Win32Toolkit&) = delete;
    Win32Toolkit& operator=(const Win32Toolkit&) = delete;

    // Runs the message loop until the window is closed; the program's exit code.
    int run();

    // The window and the control of a name, for the program and for tests; null when there is none.
    HWND window() const { return window_; }
    HWND handle(std::string_view control) const;
    // The system's dots per inch that the table's pixels are scaled to.
    int dpi() const { return dpi_; }
    int scaled(int pixels) const;

    void createWindow(const WindowSpec& layout) override;
    void showWindow() override;
    void setWindowCaption(const std::string& caption) override;
    std::string windowCaption() const override { return caption_; }
    [[noreturn]] void endProgram() override;

    std::string text(Control control) const override;
    void setText(Control control, const std::string& text) override;
    int value(Control control) const override;
    void setValue(Control control, int value) override;
    bool enabled(Control control) const override;
    void setEnabled(Control control, bool enabled) override;

    void listClear(Control list) override;
    void listAppend(Control list, const std::string& entry) override;
    void listRemove(Control list, int position) override;
    int listCount(Control list) const override;
    std::string listText(Control list, int position) const override;
    bool listSelected(Control list, int position) const override;
    void listSetSelected(Control list, int position, bool selected) override;
    int listFocused(Control list) const override;
    void listSetHorizontalExtent(Control list, int pixels) override;
    void listSetRangeSelected(Control list, int first, int last, bool selected) override;
    std::vector<bool> listSelection(Control list) const override;
    void listReplace(Control list, const std::vector<std::string>& entries) override;

    Answer messageBox(const std::string& prompt, Buttons buttons,
                      const std::optional<std::string>& title = std::nullopt) override;
    Answer messageBoxAround(const std::string& prompt, PromptStretch stretch, Buttons buttons,
                            const std::optional<std::string>& title = std::nullopt) override;
    void beep() override;
    void setBusyPointer(bool busy) override;
    void pumpEvents() override;
    bool showWork(const std::string& what) override;
    bool takeStopRequest() override;
    std::string openFileDialog(const OpenDialogRequest& request) override;
    std::string applicationName() const override { return applicationName_; }
    void setApplicationName(const std::string& name) override { applicationName_ = name; }

    // The window's default font and the scalable face that stands in at sizes it lacks.
    static constexpr const char* MsSansSerif = "MS Sans Serif";
    static constexpr const char* ScalableMsSansSerif = "Microsoft Sans Serif";

    // A frame of the screen: the pump and the work display run at most once in this time.
    static constexpr auto Frame = std::chrono::milliseconds(16);
    // The caption shows the work's file at most once in this time.
    static constexpr auto CaptionPeriod = std::chrono::milliseconds(250);

protected:
    void connectClick(std::string_view baseName, ClickHandler handler) override;

private:
    struct State {
        ControlSpec layout;
        HWND hwnd = nullptr;
        std::string text;  // for a control without a window
        HBRUSH background = nullptr;
        HFONT font = nullptr;  // the table's font, or that font narrowed so the caption fits
    };
    struct List {
        bool touched = false;  // the user clicked or typed in it: its caret is a focused entry
        bool redrawHeld = false;
        int extent = 0;
        int widest = 0;
        std::vector<INT> widths;  // of each byte, on a single-byte code page
    };

    static LRESULT CALLBACK windowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK listProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    void destroyWindow();
    Answer showBox(const std::string& shown, Buttons buttons, const std::optional<std::string>& title);
    int boxOverWindow(const std::string& shown, const std::string& caption, UINT style);
    State& control(Control name);
    const State& control(Control name) const;
    HWND list(Control name) const;
    List& listState(HWND list);
    HWND build(const ControlSpec& layout, int id);
    HFONT font(const Font& font, int widthPercent = 100);
    HFONT fittingFont(const State& c, const std::string& caption);
    void fitCaption(State& c, const std::string& caption);
    void click(int id);
    void drawItem(const DRAWITEMSTRUCT& item) const;
    static void drawShape(HDC dc, const RECT& place);
    static void drawButton(const DRAWITEMSTRUCT& item, HFONT font);
    LRESULT colourStatic(HDC dc, HWND control);
    bool moveFocusByTab(const MSG& message);
    void noteStopKey(const MSG& message);
    bool dispatch(MSG& message);
    // Handles every pending message; with Input::Dropped clicks and typing are thrown away, so
    // the window repaints and answers the system without taking input.
    enum class Input { Handled, Dropped };
    void drainMessages(Input input);
    void releaseListRedraw();
    void holdListRedraw(HWND list);
    void widenList(HWND list, const std::string& entry);
    void applyListExtent(HWND list);
    void dropHeldInput() override;
    void showOwnCaption() override;

    HINSTANCE instance_;
    HWND window_ = nullptr;
    int dpi_ = 96;
    std::vector<std::string> idNames_;  // a control's name by its id - FirstId
    std::map<std::string, State, std::less<>> controls_;
    std::map<HWND, std::string> names_;
    std::map<HWND, List> lists_;
    std::map<std::string, ClickHandler, std::less<>> handlers_;
    std::map<std::string, HFONT> fonts_;
    std::vector<HWND> focusOrder_;
    HWND lastFocus_ = nullptr;      // the focus when the window was last deactivated
    HWND disabledFocus_ = nullptr;  // a control disabled while it had the focus
    std::string caption_;
    std::string applicationName_;
    std::chrono::steady_clock::time_point lastPump_{};
    std::chrono::steady_clock::time_point lastWorkShown_{};
    std::chrono::steady_clock::time_point lastCaptionShown_{};
    WindowWork work_{*this, *this};
    bool busy_ = false;
    bool listRedrawHeld_ = false;
};

}  // namespace platform::win32
