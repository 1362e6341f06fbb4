#include "platform/win32/win32_toolkit.h"

#include <commdlg.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <utility>

#include "platform/files/files.h"
#include "platform/toolkit/internal/window_policy.h"
#include "platform/win32/resources.h"
#include "platform/win32/win32_artwork.h"

namespace platform::win32 {

namespace {

constexpr const char* WindowClass = "TessitoreWindow";
constexpr int FirstId = 1000;
// Room beside a list's widest entry, so its last character is not cut by the border.
constexpr int ListMargin = 12;

std::string windowText(HWND hwnd) {
    std::string text(static_cast<std::size_t>(GetWindowTextLengthA(hwnd)), '\0');
    if (!text.empty()) {
        const int got = GetWindowTextA(hwnd, text.data(), static_cast<int>(text.size() + 1));
        text.resize(static_cast<std::size_t>(std::max(got, 0)));
    }
    return text;
}

COLORREF colourOf(const Rgb& c) { return RGB(c.red, c.green, c.blue); }

bool isUserInput(UINT message) {
    return (message >= WM_KEYFIRST && message <= WM_KEYLAST) || (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
           (message >= WM_NCMOUSEMOVE && message <= WM_NCXBUTTONDBLCLK);
}

bool overlap(const RECT& a, const RECT& b) {
    return std::max(a.left, b.left) < std::min(a.right, b.right) &&
           std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

// A prompt as MessageBoxA shows it: every break a CR LF.
std::string promptWithCrLf(const std::string& prompt, std::optional<PromptStretch> stretch) {
    const auto shown = shownPrompt(prompt, stretch).text;
    std::string text;
    text.reserve(shown.size() + shown.size() / 32);
    for (const char c : shown) {
        if (c == '\n') text += '\r';
        text += c;
    }
    return text;
}

// The filter of the open dialog, given as "*.*" or as "description|patterns|...": pairs ended
// by NULs, as GetOpenFileNameA reads them.
std::string dialogFilter(const std::string& filter) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const auto bar = filter.find('|', start);
        parts.push_back(filter.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    if (parts.size() == 1) parts.push_back(parts.front());
    if (parts.size() % 2 != 0) parts.push_back("*.*");
    std::string out;
    for (const auto& part : parts) {
        out += part.empty() ? "*.*" : part;
        out += '\0';
    }
    out += '\0';
    return out;
}

WNDPROC originalListProcedure = nullptr;

}  // namespace

Win32Toolkit::Win32Toolkit(HINSTANCE instance) : instance_(instance) {
    // The program declares it in its manifest; a test program has none.
    SetProcessDPIAware();
    const HDC screen = GetDC(nullptr);
    dpi_ = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    if (dpi_ <= 0) dpi_ = 96;

    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = instance_;
    windowClass.hIcon = LoadIconA(instance_, MAKEINTRESOURCEA(TESSITORE_ICON));
    windowClass.hIconSm = windowClass.hIcon;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = WindowClass;
    RegisterClassExA(&windowClass);
}

// The window goes without a WM_QUIT: that is posted only when the user closes it.
void Win32Toolkit::destroyWindow() {
    const HWND closing = window_;
    window_ = nullptr;
    if (closing != nullptr) DestroyWindow(closing);
}

Win32Toolkit::~Win32Toolkit() {
    destroyWindow();
    for (auto& [name, c] : controls_) {
        if (c.background != nullptr) DeleteObject(c.background);
    }
    for (auto& [key, f] : fonts_) DeleteObject(f);
}

int Win32Toolkit::scaled(int pixels) const { return MulDiv(pixels, dpi_, 96); }

HWND Win32Toolkit::handle(std::string_view name) const {
    const auto found = controls_.find(name);
    return found == controls_.end() ? nullptr : found->second.hwnd;
}

Win32Toolkit::State& Win32Toolkit::control(Control name) {
    const auto found = findControl(controls_, name);
    if (found == controls_.end()) throw std::out_of_range("no control " + name.name());
    return found->second;
}

const Win32Toolkit::State& Win32Toolkit::control(Control name) const {
    const auto found = findControl(controls_, name);
    if (found == controls_.end()) throw std::out_of_range("no control " + name.name());
    return found->second;
}

HWND Win32Toolkit::list(Control name) const {
    const auto& c = control(name);
    if (c.layout.kind != ControlKind::ListBox || c.hwnd == nullptr)
        throw std::invalid_argument(name.name() + " is no list");
    return c.hwnd;
}

Win32Toolkit::List& Win32Toolkit::listState(HWND hwnd) { return lists_[hwnd]; }

namespace {

TEXTMETRICA metricsOf(HFONT font) {
    const HDC screen = GetDC(nullptr);
    const HGDIOBJ old = SelectObject(screen, font);
    TEXTMETRICA metrics{};
    GetTextMetricsA(screen, &metrics);
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    return metrics;
}

// The height in pixels of a font's characters, without the room above them.
LONG characterHeight(HFONT font) {
    const auto metrics = metricsOf(font);
    return metrics.tmHeight - metrics.tmInternalLeading;
}

bool hasCaption(ControlKind kind) {
    return kind == ControlKind::Button || kind == ControlKind::CheckBox || kind == ControlKind::OptionButton ||
           kind == ControlKind::Label;
}

// The room a control leaves its caption: a push button's inside its raised edge and the focus
// rectangle's line, a check box's or an option button's beside its box, a label's all of it.
RECT captionRoom(HWND hwnd, ControlKind kind) {
    RECT room{};
    GetClientRect(hwnd, &room);
    const int edgeX = GetSystemMetrics(SM_CXEDGE);
    const int edgeY = GetSystemMetrics(SM_CYEDGE);
    if (kind == ControlKind::Button) InflateRect(&room, -(edgeX + 1), -(edgeY + 1));
    if (kind == ControlKind::CheckBox || kind == ControlKind::OptionButton) {
        room.right -= GetSystemMetrics(SM_CXMENUCHECK) + edgeX;
    }
    return room;
}

// The lines of a caption as its control draws them: a button's centred and wrapped at its words
// within the room, any other on one line.
UINT captionFormat(ControlKind kind) {
    return DT_NOPREFIX | (kind == ControlKind::Button ? DT_WORDBREAK | DT_CENTER : DT_SINGLELINE);
}

// The size of a caption drawn in the font selected into dc, within width.
SIZE captionSize(HDC dc, ControlKind kind, const std::string& caption, LONG width) {
    RECT needed{0, 0, width, 0};
    DrawTextA(dc, caption.c_str(), static_cast<int>(caption.size()), &needed, DT_CALCRECT | captionFormat(kind));
    return {needed.right - needed.left, needed.bottom - needed.top};
}

// Whether the caption, drawn in font, fits the control's room.
bool captionFits(HWND hwnd, ControlKind kind, const std::string& caption, HFONT font) {
    const RECT room = captionRoom(hwnd, kind);
    const HDC dc = GetDC(hwnd);
    const HGDIOBJ old = SelectObject(dc, font);
    const SIZE needed = captionSize(dc, kind, caption, room.right - room.left);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    return needed.cx <= room.right - room.left && needed.cy <= room.bottom - room.top;
}

}  // namespace

HFONT Win32Toolkit::font(const Font& f, int widthPercent) {
    const auto key =
        f.family + "/" + std::to_string(f.points) + (f.bold ? "/bold" : "") + "/" + std::to_string(widthPercent);
    auto& made = fonts_[key];
    if (made == nullptr && widthPercent != 100) {
        const HFONT natural = font(f);
        LOGFONTA logical{};
        GetObjectA(natural, sizeof logical, &logical);
        logical.lfWidth = std::max<LONG>(1, metricsOf(natural).tmAveCharWidth * widthPercent / 100);
        made = CreateFontIndirectA(&logical);
    }
    if (made == nullptr) {
        LOGFONTA logical{};
        // Points at the screen's dots per inch: 8.25 points is 11 pixels at 96 dpi.
        logical.lfHeight = -static_cast<LONG>(std::lround(f.points * dpi_ / 72.0));
        logical.lfWeight = f.bold ? FW_BOLD : FW_NORMAL;
        logical.lfCharSet = DEFAULT_CHARSET;
        lstrcpynA(logical.lfFaceName, f.family.c_str(), LF_FACESIZE);
        made = CreateFontIndirectA(&logical);
        // "MS Sans Serif" is a bitmap font of a few sizes; at a size it lacks (large, or on a
        // screen above 96 dpi) its scalable twin draws sharp at the size asked for.
        if (f.family == MsSansSerif && characterHeight(made) != -logical.lfHeight) {
            DeleteObject(made);
            lstrcpynA(logical.lfFaceName, ScalableMsSansSerif, LF_FACESIZE);
            made = CreateFontIndirectA(&logical);
        }
    }
    return made;
}

// The table's sizes were laid out for the bitmap font at 96 dpi; at other dpi its scalable twin
// draws a few percent wider, and a caption that then overflows its control is drawn in the same
// font narrowed, as little as it takes.
HFONT Win32Toolkit::fittingFont(const State& c, const std::string& caption) {
    constexpr int NarrowestPercent = 80;
    for (int percent = 100; percent > NarrowestPercent; percent -= 2) {
        const HFONT tried = font(c.layout.font, percent);
        if (captionFits(c.hwnd, c.layout.kind, caption, tried)) return tried;
    }
    return font(c.layout.font, NarrowestPercent);
}

void Win32Toolkit::fitCaption(State& c, const std::string& caption) {
    if (c.hwnd == nullptr || !hasCaption(c.layout.kind)) return;
    const HFONT fitting = fittingFont(c, caption);
    if (fitting == c.font) return;
    c.font = fitting;
    SendMessageA(c.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(fitting), TRUE);
}

void Win32Toolkit::createWindow(const WindowSpec& layout) {
    destroyWindow();
    handlers_.clear();
    controls_.clear();
    names_.clear();
    lists_.clear();
    idNames_.clear();
    focusOrder_.clear();
    caption_ = layout.caption;

    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    RECT frame{0, 0, scaled(layout.clientWidth), scaled(layout.clientHeight)};
    AdjustWindowRectEx(&frame, style, FALSE, 0);
    window_ = CreateWindowExA(0, WindowClass, caption_.c_str(), style, CW_USEDEFAULT, CW_USEDEFAULT,
                              frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, instance_, this);
    if (window_ == nullptr) throw std::runtime_error("CreateWindowExA failed");
    SendMessageA(window_, WM_SETFONT, reinterpret_cast<WPARAM>(font(Font{})), FALSE);

    for (const auto& c : layout.controls) {
        const int id = FirstId + static_cast<int>(idNames_.size());
        idNames_.push_back(c.name);
        State made{c, nullptr, c.text, nullptr};
        // A frame is no container here: its controls lie on the window, placed by the frame.
        if (!c.container.empty()) {
            const auto& frameLayout = control(Control(c.container)).layout;
            made.layout.left += frameLayout.left;
            made.layout.top += frameLayout.top;
        }
        if (c.background) made.background = CreateSolidBrush(colourOf(*c.background));
        auto& stored = controls_.insert_or_assign(c.name, std::move(made)).first->second;
        if (c.visible) {
            stored.hwnd = build(stored.layout, id);
            stored.font = font(c.font);
            names_[stored.hwnd] = c.name;
            fitCaption(stored, c.text);
        }
    }
    for (const auto& name : layout.focusOrder) {
        if (const HWND hwnd = handle(name)) focusOrder_.push_back(hwnd);
    }
}

HWND Win32Toolkit::build(const ControlSpec& c, int id) {
    const char* windowClass = "STATIC";
    DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
    DWORD extended = 0;
    switch (c.kind) {
    case ControlKind::Label: style |= SS_OWNERDRAW; break;
    case ControlKind::TextBox:
        windowClass = "EDIT";
        style |= ES_AUTOHSCROLL | (c.readOnly ? ES_READONLY : 0);
        extended = WS_EX_CLIENTEDGE;
        break;
    // Drawn here, so its caption is wrapped where it was measured: the system's button measures
    // it in one width and draws it in another, where under Wine it may break a line more.
    case ControlKind::Button:
        windowClass = "BUTTON";
        style |= BS_OWNERDRAW;
        break;
    case ControlKind::CheckBox:
        windowClass = "BUTTON";
        style |= BS_AUTOCHECKBOX;
        break;
    case ControlKind::OptionButton: {
        windowClass = "BUTTON";
        // Not an automatic radio button, so none is selected at start; each group begins anew.
        style |= BS_RADIOBUTTON;
        const bool firstOfGroup = std::none_of(controls_.begin(), controls_.end(), [&](const auto& entry) {
            const auto& other = entry.second.layout;
            return other.kind == ControlKind::OptionButton && other.container == c.container &&
                   entry.second.hwnd != nullptr;
        });
        if (firstOfGroup) style |= WS_GROUP;
        break;
    }
    case ControlKind::ListBox:
        windowClass = "LISTBOX";
        // WS_HSCROLL is what lets LB_SETHORIZONTALEXTENT show a scroll bar.
        style |= LBS_EXTENDEDSEL | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY | WS_VSCROLL | WS_HSCROLL;
        extended = WS_EX_CLIENTEDGE;
        break;
    // A frame without a caption, as this one always is, has its edge at its top, where a group box
    // would lower it by half a line.
    case ControlKind::Frame: style |= SS_ETCHEDFRAME; break;
    case ControlKind::Image: style |= SS_OWNERDRAW | SS_NOTIFY; break;
    case ControlKind::Shape: style |= SS_OWNERDRAW; break;
    case ControlKind::OpenDialog: return nullptr;
    }
    if (c.kind == ControlKind::TextBox || c.kind == ControlKind::Button || c.kind == ControlKind::CheckBox ||
        c.kind == ControlKind::OptionButton || c.kind == ControlKind::ListBox) {
        style |= WS_TABSTOP;
    }
    if (!c.enabled) style |= WS_DISABLED;
    const HWND hwnd = CreateWindowExA(extended, windowClass, c.kind == ControlKind::TextBox ? "" : c.text.c_str(),
                                      style, scaled(c.left), scaled(c.top), scaled(c.width), scaled(c.height), window_,
                                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance_, nullptr);
    if (hwnd == nullptr) throw std::runtime_error("cannot create control " + c.name);
    // A later control lies above an earlier one.
    SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // A control never sent a font shows the bold System font.
    SendMessageA(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font(c.font)), FALSE);
    switch (c.kind) {
    case ControlKind::TextBox:
        // No limit, so long paths can be typed.
        SendMessageA(hwnd, EM_SETLIMITTEXT, 0, 0);
        SetWindowTextA(hwnd, c.text.c_str());
        break;
    case ControlKind::CheckBox: SendMessageA(hwnd, BM_SETCHECK, c.ticked ? BST_CHECKED : BST_UNCHECKED, 0); break;
    case ControlKind::ListBox: {
        listState(hwnd);
        const auto previous = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Win32Toolkit::listProcedure)));
        originalListProcedure = previous;
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        break;
    }
    default: break;
    }
    return hwnd;
}

void Win32Toolkit::showWindow() {
    if (window_ == nullptr) return;
    ShowWindow(window_, SW_SHOWNORMAL);
    UpdateWindow(window_);
    SetForegroundWindow(window_);
    if (!focusOrder_.empty()) SetFocus(focusOrder_.front());
}

void Win32Toolkit::setWindowCaption(const std::string& caption) {
    caption_ = caption;
    if (window_ != nullptr && !work_.working()) SetWindowTextA(window_, caption_.c_str());
}

void Win32Toolkit::endProgram() {
    if (window_ != nullptr) ShowWindow(window_, SW_HIDE);
    std::fflush(nullptr);
    // At once: no message loop, no destructors that could run more of the program.
    std::_Exit(0);
}

void Win32Toolkit::connectClick(std::string_view baseName, ClickHandler handler) {
    handlers_.insert_or_assign(std::string(baseName), std::move(handler));
}

LRESULT CALLBACK Win32Toolkit::windowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<Win32Toolkit*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (self == nullptr) return DefWindowProcA(hwnd, message, wParam, lParam);
    return self->handle(hwnd, message, wParam, lParam);
}

// The list keeps its own "no focused entry" until the user clicks or types in it: its caret
// index reads 0 on a list nobody touched.
LRESULT CALLBACK Win32Toolkit::listProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_LBUTTONDOWN || message == WM_KEYDOWN) {
        if (auto* self = reinterpret_cast<Win32Toolkit*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA)))
            self->listState(hwnd).touched = true;
    }
    return CallWindowProcA(originalListProcedure, hwnd, message, wParam, lParam);
}

LRESULT Win32Toolkit::handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED && lParam != 0) click(LOWORD(wParam));
        return 0;
    case WM_DRAWITEM: {
        const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        drawItem(item);
        return TRUE;
    }
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC: {
        const LRESULT brush = colourStatic(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
        if (brush != 0) return brush;
        break;
    }
    case WM_SETCURSOR:
        if (busy_) {
            SetCursor(LoadCursorA(nullptr, IDC_WAIT));
            return TRUE;
        }
        break;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            lastFocus_ = GetFocus();
        } else if (lastFocus_ != nullptr && IsWindow(lastFocus_)) {
            SetFocus(lastFocus_);
        } else if (!focusOrder_.empty()) {
            SetFocus(focusOrder_.front());
        }
        return 0;
    case WM_CLOSE:
        if (work_.mayClose()) DestroyWindow(hwnd);
        return 0;
    // The end of the session waits for a pass, as a close does: the program ends after it.
    case WM_QUERYENDSESSION: return work_.sessionMayEnd() ? TRUE : FALSE;
    case WM_ENDSESSION:
        if (wParam != FALSE) endProgram();
        return 0;
    case WM_DESTROY:
        if (hwnd == window_) {
            window_ = nullptr;
            PostQuitMessage(0);
        }
        return 0;
    default: break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

LRESULT Win32Toolkit::colourStatic(HDC dc, HWND hwnd) {
    const auto name = names_.find(hwnd);
    if (name == names_.end()) return 0;
    const auto& c = controls_.find(name->second)->second;
    if (c.background == nullptr) return 0;
    SetBkColor(dc, colourOf(*c.layout.background));
    return reinterpret_cast<LRESULT>(c.background);
}

// A shape is its border alone, one pixel in the colour of the window's text.
void Win32Toolkit::drawShape(HDC dc, const RECT& place) { FrameRect(dc, &place, GetSysColorBrush(COLOR_WINDOWTEXT)); }

// A push button as the system draws one, its caption centred in the room that measured it, grey
// and embossed while disabled, shifted while pressed, the focus rectangle around it.
void Win32Toolkit::drawButton(const DRAWITEMSTRUCT& item, HFONT font) {
    const HDC dc = item.hDC;
    const bool pressed = (item.itemState & ODS_SELECTED) != 0;
    RECT frame = item.rcItem;
    DrawFrameControl(dc, &frame, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0));
    const int saved = SaveDC(dc);
    SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    const auto caption = windowText(item.hwndItem);
    const RECT room = captionRoom(item.hwndItem, ControlKind::Button);
    const SIZE needed = captionSize(dc, ControlKind::Button, caption, room.right - room.left);
    RECT place = room;
    place.top += (room.bottom - room.top - needed.cy) / 2;
    place.bottom = place.top + needed.cy;
    if (pressed) OffsetRect(&place, 1, 1);
    const auto draw = [&](const RECT& at, int colour) {
        RECT where = at;
        SetTextColor(dc, GetSysColor(colour));
        DrawTextA(dc, caption.c_str(), static_cast<int>(caption.size()), &where, captionFormat(ControlKind::Button));
    };
    if ((item.itemState & ODS_DISABLED) != 0) {
        RECT below = place;
        OffsetRect(&below, 1, 1);
        draw(below, COLOR_BTNHIGHLIGHT);
        draw(place, COLOR_GRAYTEXT);
    } else {
        draw(place, COLOR_BTNTEXT);
    }
    RestoreDC(dc, saved);
    if ((item.itemState & ODS_FOCUS) != 0) {
        RECT focus = room;
        InflateRect(&focus, 1, 1);
        DrawFocusRect(dc, &focus);
    }
}

// A label is drawn on the window's colour with every label beneath it that it overlaps, as
// labels have no background of their own: the two title labels make one shadowed line.
void Win32Toolkit::drawItem(const DRAWITEMSTRUCT& item) const {
    const auto name = names_.find(item.hwndItem);
    if (name == names_.end()) return;
    const auto& drawn = controls_.find(name->second)->second;
    if (drawn.layout.kind == ControlKind::Image) {
        win32::drawPicture(item.hDC, item.rcItem, drawn.layout.picture);
        return;
    }
    if (drawn.layout.kind == ControlKind::Shape) {
        drawShape(item.hDC, item.rcItem);
        return;
    }
    if (drawn.layout.kind == ControlKind::Button) {
        drawButton(item, drawn.font);
        return;
    }
    const HDC dc = item.hDC;
    FillRect(dc, &item.rcItem, GetSysColorBrush(COLOR_BTNFACE));
    RECT own{};
    GetWindowRect(item.hwndItem, &own);
    const int saved = SaveDC(dc);
    SetBkMode(dc, TRANSPARENT);
    for (const auto& labelName : idNames_) {
        const auto& label = controls_.find(labelName)->second;
        if (label.layout.kind != ControlKind::Label || label.hwnd == nullptr) continue;
        RECT other{};
        GetWindowRect(label.hwnd, &other);
        if (label.hwnd != item.hwndItem && !overlap(own, other)) continue;
        RECT place{other.left - own.left, other.top - own.top, other.right - own.left, other.bottom - own.top};
        SelectObject(dc, label.font);
        SetTextColor(dc, label.layout.foreground ? colourOf(*label.layout.foreground) : GetSysColor(COLOR_BTNTEXT));
        const auto text = windowText(label.hwnd);
        DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &place,
                  DT_LEFT | DT_TOP | DT_NOPREFIX | DT_EXPANDTABS);
        if (label.hwnd == item.hwndItem) break;
    }
    RestoreDC(dc, saved);
}

void Win32Toolkit::click(int id) {
    const auto index = static_cast<std::size_t>(id - FirstId);
    if (id < FirstId || index >= idNames_.size()) return;
    const auto& name = idNames_[index];
    const Control clicked(name);
    const auto& c = controls_.find(name)->second;
    if (c.layout.kind == ControlKind::OptionButton) setValue(clicked, 1);
    const auto found = handlers_.find(clicked.base());
    if (found == handlers_.end()) return;
    const auto handler = found->second;
    // Nothing thrown may cross the window procedure: it stops at the handler's edge.
    work_.click(handler, clicked.index(), [this] { releaseListRedraw(); });
}

void Win32Toolkit::showOwnCaption() {
    if (window_ != nullptr) SetWindowTextA(window_, caption_.c_str());
    // The next work shows its first file at once.
    lastWorkShown_ = lastCaptionShown_ = {};
}

void Win32Toolkit::dropHeldInput() {
    MSG message;
    while (PeekMessageA(&message, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
    }
    while (PeekMessageA(&message, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
    }
}

// Tab and Shift+Tab go by the window's focus order, which differs from the order the controls
// were made in (the overlapping labels and the shape need that one).
bool Win32Toolkit::moveFocusByTab(const MSG& message) {
    if (message.message != WM_KEYDOWN || message.wParam != VK_TAB || focusOrder_.empty()) return false;
    if (GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0) return false;
    const HWND focus = GetFocus();
    if (focus == nullptr || (focus != window_ && !IsChild(window_, focus))) return false;
    const auto count = static_cast<int>(focusOrder_.size());
    const int step = GetKeyState(VK_SHIFT) < 0 ? count - 1 : 1;
    const auto at = std::find(focusOrder_.begin(), focusOrder_.end(), focus);
    int position = at == focusOrder_.end() ? (step == 1 ? count - 1 : 0) : static_cast<int>(at - focusOrder_.begin());
    for (int tried = 0; tried < count; ++tried) {
        position = (position + step) % count;
        const HWND next = focusOrder_[static_cast<std::size_t>(position)];
        if (IsWindowEnabled(next) && IsWindowVisible(next)) {
            SetFocus(next);
            if (names_.count(next) != 0 && controls_.find(names_[next])->second.layout.kind == ControlKind::TextBox) {
                SendMessageA(next, EM_SETSEL, 0, -1);
            }
            return true;
        }
    }
    return true;
}

// Escape pressed in the window asks the click under way to stop; none runs, it asks nothing.
// With no focus (the button that started the work was disabled with it) the system sends the
// key to the active window as a system key.
void Win32Toolkit::noteStopKey(const MSG& message) {
    const bool keyDown = message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN;
    if (!keyDown || message.wParam != VK_ESCAPE || window_ == nullptr) return;
    if (message.hwnd == window_ || IsChild(window_, message.hwnd) != FALSE) work_.stopKeyPressed();
}

bool Win32Toolkit::dispatch(MSG& message) {
    noteStopKey(message);
    if (moveFocusByTab(message)) return true;
    if (window_ != nullptr && IsDialogMessageA(window_, &message)) return true;
    TranslateMessage(&message);
    DispatchMessageA(&message);
    return true;
}

int Win32Toolkit::run() {
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) dispatch(message);
    return static_cast<int>(message.wParam);
}

std::string Win32Toolkit::text(Control name) const {
    const auto& c = control(name);
    return c.hwnd == nullptr ? c.text : windowText(c.hwnd);
}

void Win32Toolkit::setText(Control name, const std::string& text) {
    auto& c = control(name);
    if (c.hwnd == nullptr) {
        c.text = text;
        return;
    }
    SetWindowTextA(c.hwnd, text.c_str());
    fitCaption(c, text);
    if (c.layout.kind != ControlKind::Label) return;
    // The labels that draw this one beneath them draw again.
    RECT own{};
    GetWindowRect(c.hwnd, &own);
    for (const auto& [other, otherName] : names_) {
        RECT place{};
        GetWindowRect(other, &place);
        if (controls_.find(otherName)->second.layout.kind == ControlKind::Label && overlap(own, place)) {
            InvalidateRect(other, nullptr, FALSE);
        }
    }
}

int Win32Toolkit::value(Control name) const {
    const auto& c = control(name);
    if (c.hwnd == nullptr || (c.layout.kind != ControlKind::CheckBox && c.layout.kind != ControlKind::OptionButton))
        return 0;
    return SendMessageA(c.hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
}

void Win32Toolkit::setValue(Control name, int value) {
    auto& c = control(name);
    if (c.hwnd == nullptr || (c.layout.kind != ControlKind::CheckBox && c.layout.kind != ControlKind::OptionButton))
        return;
    if (c.layout.kind == ControlKind::OptionButton && value != 0) {
        for (auto& [otherName, other] : controls_) {
            if (other.layout.kind == ControlKind::OptionButton && other.layout.container == c.layout.container &&
                other.hwnd != c.hwnd && other.hwnd != nullptr) {
                SendMessageA(other.hwnd, BM_SETCHECK, BST_UNCHECKED, 0);
            }
        }
    }
    SendMessageA(c.hwnd, BM_SETCHECK, value != 0 ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool Win32Toolkit::enabled(Control name) const {
    const auto& c = control(name);
    return c.hwnd != nullptr ? IsWindowEnabled(c.hwnd) != FALSE : c.layout.enabled;
}

void Win32Toolkit::setEnabled(Control name, bool enabled) {
    const auto& c = control(name);
    if (c.hwnd == nullptr) return;
    if (!enabled && GetFocus() == c.hwnd) disabledFocus_ = c.hwnd;
    EnableWindow(c.hwnd, enabled ? TRUE : FALSE);
    // A button that had the keyboard focus when it was disabled gets it back, so the keys go on.
    if (enabled && disabledFocus_ == c.hwnd) {
        disabledFocus_ = nullptr;
        if (GetFocus() == nullptr && GetActiveWindow() == window_) SetFocus(c.hwnd);
    }
}

void Win32Toolkit::listClear(Control name) {
    const HWND l = list(name);
    SendMessageA(l, LB_RESETCONTENT, 0, 0);
    auto& state = listState(l);
    state.touched = false;
    state.widest = 0;
    applyListExtent(l);
}

// Appending to a visible list repaints it each time, which under Wine costs some milliseconds an
// entry: the list draws again once a frame instead, at the next pump.
void Win32Toolkit::holdListRedraw(HWND l) {
    auto& state = listState(l);
    if (state.redrawHeld) return;
    SendMessageA(l, WM_SETREDRAW, FALSE, 0);
    state.redrawHeld = true;
    listRedrawHeld_ = true;
}

void Win32Toolkit::listAppend(Control name, const std::string& entry) {
    const HWND l = list(name);
    holdListRedraw(l);
    const auto added = SendMessageA(l, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
    if (added == LB_ERR || added == LB_ERRSPACE) throw std::runtime_error("the list is full");
    widenList(l, entry);
}

void Win32Toolkit::releaseListRedraw() {
    if (!listRedrawHeld_) return;
    listRedrawHeld_ = false;
    for (auto& [hwnd, state] : lists_) {
        if (!state.redrawHeld) continue;
        state.redrawHeld = false;
        applyListExtent(hwnd);
        SendMessageA(hwnd, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(hwnd, nullptr, TRUE);
    }
}

// Measuring each entry with the system costs a round trip to it (under Wine to its server) for
// every file a scan lists: on a single-byte code page the widths of the 256 characters, read once,
// add up to the entry's width, kerning left out (the margin covers it).
void Win32Toolkit::widenList(HWND l, const std::string& entry) {
    auto& state = listState(l);
    int width = 0;
    if (state.widths.empty()) {
        const HDC dc = GetDC(l);
        const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(l, WM_GETFONT, 0, 0)));
        CPINFO codePage{};
        if (GetCPInfo(CP_ACP, &codePage) != FALSE && codePage.MaxCharSize == 1) {
            state.widths.resize(256);
            if (GetCharWidth32A(dc, 0, 255, state.widths.data()) == FALSE) state.widths.clear();
        }
        if (state.widths.empty()) {
            SIZE size{};
            GetTextExtentPoint32A(dc, entry.c_str(), static_cast<int>(entry.size()), &size);
            width = size.cx;
        }
        SelectObject(dc, old);
        ReleaseDC(l, dc);
    }
    if (!state.widths.empty()) {
        for (const char c : entry) width += state.widths[static_cast<unsigned char>(c)];
    }
    state.widest = std::max(state.widest, width + scaled(ListMargin));
}

void Win32Toolkit::applyListExtent(HWND l) {
    const auto& state = listState(l);
    SendMessageA(l, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(std::max(scaled(state.extent), state.widest)), 0);
}

void Win32Toolkit::listRemove(Control name, int position) {
    const HWND l = list(name);
    if (position < 0 || position >= listCount(name))
        throw std::out_of_range("no list entry " + std::to_string(position));
    SendMessageA(l, LB_DELETESTRING, static_cast<WPARAM>(position), 0);
}

int Win32Toolkit::listCount(Control name) const {
    return static_cast<int>(SendMessageA(list(name), LB_GETCOUNT, 0, 0));
}

std::string Win32Toolkit::listText(Control name, int position) const {
    const HWND l = list(name);
    const auto length = SendMessageA(l, LB_GETTEXTLEN, static_cast<WPARAM>(position), 0);
    if (position < 0 || length == LB_ERR) throw std::out_of_range("no list entry " + std::to_string(position));
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    const auto got = SendMessageA(l, LB_GETTEXT, static_cast<WPARAM>(position), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(std::max<LRESULT>(got, 0)));
    return text;
}

bool Win32Toolkit::listSelected(Control name, int position) const {
    const auto selected = SendMessageA(list(name), LB_GETSEL, static_cast<WPARAM>(position), 0);
    if (position < 0 || selected == LB_ERR) throw std::out_of_range("no list entry " + std::to_string(position));
    return selected > 0;
}

void Win32Toolkit::listSetSelected(Control name, int position, bool selected) {
    if (position < 0 || position >= listCount(name))
        throw std::out_of_range("no list entry " + std::to_string(position));
    SendMessageA(list(name), LB_SETSEL, selected ? TRUE : FALSE, static_cast<LPARAM>(position));
}

int Win32Toolkit::listFocused(Control name) const {
    const HWND l = list(name);
    const auto found = lists_.find(l);
    if (found == lists_.end() || !found->second.touched || listCount(name) == 0) return -1;
    const auto caret = SendMessageA(l, LB_GETCARETINDEX, 0, 0);
    return caret == LB_ERR ? -1 : static_cast<int>(caret);
}

// One message for the whole range: LB_SELITEMRANGEEX selects from first to last, and clears the
// range when given the other way round (one entry alone is cleared by LB_SETSEL).
void Win32Toolkit::listSetRangeSelected(Control name, int first, int last, bool selected) {
    if (last < first) return;
    const int count = listCount(name);
    if (first < 0 || last >= count)
        throw std::out_of_range("no list entries " + std::to_string(first) + " to " + std::to_string(last));
    const HWND l = list(name);
    if (!selected && first == last) {
        SendMessageA(l, LB_SETSEL, FALSE, static_cast<LPARAM>(first));
        return;
    }
    SendMessageA(l, LB_SELITEMRANGEEX, static_cast<WPARAM>(selected ? first : last),
                 static_cast<LPARAM>(selected ? last : first));
}

std::vector<bool> Win32Toolkit::listSelection(Control name) const {
    const HWND l = list(name);
    std::vector<bool> flags(static_cast<std::size_t>(listCount(name)), false);
    const auto selectedCount = SendMessageA(l, LB_GETSELCOUNT, 0, 0);
    if (selectedCount <= 0) return flags;
    std::vector<int> positions(static_cast<std::size_t>(selectedCount));
    const auto got = SendMessageA(l, LB_GETSELITEMS, static_cast<WPARAM>(positions.size()),
                                  reinterpret_cast<LPARAM>(positions.data()));
    for (LRESULT i = 0; i < got; ++i) {
        const auto at = static_cast<std::size_t>(positions[static_cast<std::size_t>(i)]);
        if (at < flags.size()) flags[at] = true;
    }
    return flags;
}

void Win32Toolkit::listReplace(Control name, const std::vector<std::string>& entries) {
    const HWND l = list(name);
    holdListRedraw(l);
    SendMessageA(l, LB_RESETCONTENT, 0, 0);
    auto& state = listState(l);
    state.touched = false;
    state.widest = 0;
    std::size_t bytes = 0;
    for (const auto& entry : entries) bytes += entry.size() + 1;
    SendMessageA(l, LB_INITSTORAGE, static_cast<WPARAM>(entries.size()), static_cast<LPARAM>(bytes));
    for (const auto& entry : entries) {
        const auto added = SendMessageA(l, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
        if (added == LB_ERR || added == LB_ERRSPACE) throw std::runtime_error("the list is full");
        widenList(l, entry);
    }
}

void Win32Toolkit::listSetHorizontalExtent(Control name, int pixels) {
    const HWND l = list(name);
    listState(l).extent = pixels;
    applyListExtent(l);
}

Answer Win32Toolkit::messageBox(const std::string& prompt, Buttons buttons, const std::optional<std::string>& title) {
    return showBox(promptWithCrLf(prompt, std::nullopt), buttons, title);
}

// MessageBoxA cannot mark a stretch: the box keeps it and its surroundings in view.
Answer Win32Toolkit::messageBoxAround(const std::string& prompt, PromptStretch stretch, Buttons buttons,
                                      const std::optional<std::string>& title) {
    return showBox(promptWithCrLf(prompt, stretch), buttons, title);
}

namespace {

// A question's prompt names its keys, "(S/N)": S answers Yes (Si) and N answers No, whatever
// language the box's buttons speak. Seen in the box's own loop, before its buttons see them.
LRESULT CALLBACK answerByKey(int code, WPARAM wParam, LPARAM lParam) {
    const auto* message = reinterpret_cast<const MSG*>(lParam);
    const bool plain = GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_MENU) >= 0;
    if (code == MSGF_DIALOGBOX && message->message == WM_KEYDOWN && plain &&
        (message->wParam == 'S' || message->wParam == 'N')) {
        PostMessageA(GetAncestor(message->hwnd, GA_ROOT), WM_COMMAND, message->wParam == 'S' ? IDYES : IDNO, 0);
        return TRUE;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

Answer Win32Toolkit::showBox(const std::string& shown, Buttons buttons, const std::optional<std::string>& title) {
    releaseListRedraw();
    work_.beforeAsking();
    const auto caption = title.value_or(applicationName_);
    const HHOOK keys = buttons == Buttons::YesNo
                           ? SetWindowsHookExA(WH_MSGFILTER, answerByKey, nullptr, GetCurrentThreadId())
                           : nullptr;
    // Owned by the window, the box is modal: the window takes no clicks while it shows.
    const int pressed = boxOverWindow(shown, caption, buttons == Buttons::YesNo ? MB_YESNO | MB_ICONQUESTION : MB_OK);
    if (keys != nullptr) UnhookWindowsHookEx(keys);
    if (buttons == Buttons::Ok) return Answer::Ok;
    return pressed == IDYES ? Answer::Yes : Answer::No;
}

namespace {

// The window a box about to show is centred on, and the hook that places it.
HWND boxOwner = nullptr;
HHOOK boxPlacing = nullptr;

// Where a box of this size stands centred on the owner's window, kept inside its screen.
POINT centredOn(HWND owner, SIZE box) {
    RECT window{};
    GetWindowRect(owner, &window);
    MONITORINFO screen{};
    screen.cbSize = sizeof screen;
    GetMonitorInfoA(MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &screen);
    const RECT& room = screen.rcWork;
    const auto within = [](LONG at, LONG size, LONG first, LONG end) {
        return std::max(first, std::min(at, end - size));
    };
    return {within(window.left + (window.right - window.left - box.cx) / 2, box.cx, room.left, room.right),
            within(window.top + (window.bottom - window.top - box.cy) / 2, box.cy, room.top, room.bottom)};
}

// A box is placed when it is first activated, before it shows.
LRESULT CALLBACK placeBox(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE && boxPlacing != nullptr) {
        const auto box = reinterpret_cast<HWND>(wParam);
        char name[16] = {};
        GetClassNameA(box, name, sizeof name);
        if (lstrcmpA(name, "#32770") == 0) {
            RECT own{};
            GetWindowRect(box, &own);
            const POINT at = centredOn(boxOwner, {own.right - own.left, own.bottom - own.top});
            SetWindowPos(box, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            UnhookWindowsHookEx(std::exchange(boxPlacing, nullptr));
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

// The system centres a box on the screen; this one stands centred on the window, as the Linux
// window's boxes do.
int Win32Toolkit::boxOverWindow(const std::string& shown, const std::string& caption, UINT style) {
    if (window_ != nullptr && IsWindowVisible(window_)) {
        boxOwner = window_;
        boxPlacing = SetWindowsHookExA(WH_CBT, placeBox, nullptr, GetCurrentThreadId());
    }
    const int pressed = MessageBoxA(window_, shown.c_str(), caption.c_str(), style | MB_APPLMODAL);
    if (boxPlacing != nullptr) UnhookWindowsHookEx(std::exchange(boxPlacing, nullptr));
    return pressed;
}

void Win32Toolkit::beep() { MessageBeep(MB_OK); }

void Win32Toolkit::setBusyPointer(bool busy) {
    busy_ = busy;
    // The pointer changes now; WM_SETCURSOR keeps it so at the next mouse move.
    SetCursor(LoadCursorA(nullptr, busy ? IDC_WAIT : IDC_ARROW));
}

void Win32Toolkit::drainMessages(Input input) {
    releaseListRedraw();
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        if (input == Input::Handled) {
            dispatch(message);
        } else if (isUserInput(message.message)) {
            noteStopKey(message);
        } else {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
}

void Win32Toolkit::pumpEvents() {
    const auto now = std::chrono::steady_clock::now();
    if (now - lastPump_ < Frame) return;
    // A frame runs from one pump's start to the next: time spent handling messages counts.
    lastPump_ = now;
    drainMessages(Input::Handled);
}

bool Win32Toolkit::takeStopRequest() { return work_.takeStopRequest(); }

// Only a new caption shows anything of the work: the messages drained between take no input.
bool Win32Toolkit::showWork(const std::string& what) {
    if (window_ == nullptr) return false;
    work_.workShown();
    const auto now = std::chrono::steady_clock::now();
    if (now - lastWorkShown_ < Frame) return false;
    bool shown = false;
    // A new caption costs Wine over a millisecond (the title bar drawn, the X server told), a
    // tenth of a pass that changed it every frame: it shows the file at work four times a
    // second, as fast as anyone reads a name.
    if (now - lastCaptionShown_ >= CaptionPeriod) {
        SetWindowTextA(window_, workCaption(what, caption_).c_str());
        lastCaptionShown_ = now;
        shown = true;
    }
    // The window repaints and answers the system, but takes no clicks or typing.
    drainMessages(Input::Dropped);
    lastWorkShown_ = std::chrono::steady_clock::now();
    return shown;
}

std::string Win32Toolkit::openFileDialog(const OpenDialogRequest& request) {
    releaseListRedraw();
    work_.beforeAsking();
    const auto filter = dialogFilter(request.filter);
    std::string chosen(32 * 1024, '\0');
    auto extension = request.defaultExtension;
    if (!extension.empty() && extension.front() == '.') extension.erase(0, 1);
    OPENFILENAMEA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = window_;
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = chosen.data();
    dialog.nMaxFile = static_cast<DWORD>(chosen.size());
    // The folder as the scan finds it; none: the dialog starts where it likes.
    const auto folder = request.initialFolder.empty() ? std::nullopt : existingFolder(request.initialFolder);
    dialog.lpstrInitialDir = folder ? folder->c_str() : nullptr;
    dialog.lpstrTitle = request.title.empty() ? nullptr : request.title.c_str();
    dialog.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
    // No OFN_FILEMUSTEXIST: the chosen file need not exist.
    dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    // The open dialog changes the current folder despite OFN_NOCHANGEDIR, and "\" names the
    // current drive's root: it is put back.
    std::string current(MAX_PATH * 4, '\0');
    current.resize(GetCurrentDirectoryA(static_cast<DWORD>(current.size()), current.data()));
    const BOOL picked = GetOpenFileNameA(&dialog);
    if (!current.empty()) SetCurrentDirectoryA(current.c_str());
    if (picked == FALSE) return {};
    chosen.resize(std::char_traits<char>::length(chosen.c_str()));
    return chosen;
}

}  // namespace platform::win32
