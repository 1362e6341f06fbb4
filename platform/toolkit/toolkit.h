#pragma once

// The window toolkit the core talks to: one window of named controls, modal message boxes, the
// beep, the busy pointer, the event pump, the open-file dialog and the program folder.
// Texts are byte strings in the system's code page; a toolkit hands back exactly the bytes the
// core wrote into a control.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// The button that closed a message box. Callers treat only Yes as consent.
enum class Answer { Ok = 1, Yes = 6, No = 7 };

enum class Buttons { Ok, YesNo };

// A stretch of a prompt, in bytes: where it begins and how many bytes it takes.
struct PromptStretch {
    std::size_t start = 0;
    std::size_t length = 0;
};

// A control of the window by its name, as the window's table gives it. It never converts from a
// text by itself: the core names controls only through the constants of common/controls.h, which
// the compiler checks. An array element carries its index.
class Control {
public:
    // "cmdFINE", or an element written with its index, "Label6(4)". The name is not copied: it
    // must outlive the control.
    constexpr explicit Control(std::string_view name) : base_(name) {
        const auto open = name.find('(');
        if (open == std::string_view::npos || open == 0 || name.back() != ')' || open + 2 >= name.size()) return;
        int index = 0;
        for (const char digit : name.substr(open + 1, name.size() - open - 2)) {
            if (digit < '0' || digit > '9') return;
            index = index * 10 + (digit - '0');
        }
        base_ = name.substr(0, open);
        index_ = index;
    }

    // The name without the index: the one the element shares with its array.
    constexpr std::string_view base() const { return base_; }
    // The element's index; 0 for a control that is no array element.
    constexpr int index() const { return index_ < 0 ? 0 : index_; }
    constexpr bool isElement() const { return index_ >= 0; }
    // The full name, as "Label6(4)" or "cmdFINE".
    std::string name() const;

    friend constexpr bool operator==(const Control&, const Control&) = default;

private:
    friend class ControlArray;
    constexpr Control(std::string_view base, int index) : base_(base), index_(index) {}

    std::string_view base_;
    int index_ = -1;
};

// Controls sharing one name, addressed by a 0-based index: Label6(4). An index outside the
// array does not compile.
class ControlArray {
public:
    constexpr ControlArray(std::string_view base, int count) : base_(base), count_(count) {}

    consteval Control operator()(int index) const {
        if (index < 0 || index >= count_) throw "no such element of the control array";
        return Control(base_, index);
    }
    constexpr std::string_view base() const { return base_; }
    constexpr int count() const { return count_; }

private:
    std::string_view base_;
    int count_ = 0;
};

enum class ControlKind { Label, TextBox, Button, CheckBox, OptionButton, ListBox, Frame, Image, Shape, OpenDialog };

struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;
};

struct Font {
    std::string family = "MS Sans Serif";
    double points = 8.25;
    bool bold = false;
};

// One control of the window. An element of a control array is named with its index,
// as "Label6(4)"; every element of an array shares the click handler of its base name.
struct ControlSpec {
    std::string name;
    ControlKind kind = ControlKind::Label;
    std::string text;  // start text of a text box, caption of the others
    int left = 0;      // pixels, from the top left corner of the container's client area
    int top = 0;
    int width = 0;
    int height = 0;
    Font font{};
    std::optional<Rgb> background;
    std::optional<Rgb> foreground;
    bool transparent = false;
    bool readOnly = false;
    bool enabled = true;
    bool ticked = false;    // check box starts with value 1
    std::string container;  // empty: the window itself; otherwise the name of a frame
    std::string picture;    // image: the name of its built-in picture
    bool visible = true;
};

struct WindowSpec {
    std::string name;
    std::string caption;
    int clientWidth = 0;
    int clientHeight = 0;
    std::vector<ControlSpec> controls;    // in creation order: a later control lies above an earlier one
    std::vector<std::string> focusOrder;  // the first one has the focus when the window shows
};

struct OpenDialogRequest {
    std::string title;
    std::string initialFolder;  // system form; empty lets the toolkit choose
    std::string filter;
    std::string defaultExtension;
};

// The control in a map keyed by full control names; end() when it is not there.
template <class Map>
auto findControl(Map& controls, Control control) {
    return control.isElement() ? controls.find(control.name()) : controls.find(control.base());
}

class Toolkit {
public:
    using ClickHandler = std::function<void(int index)>;

    virtual ~Toolkit() = default;

    // Window. endProgram closes everything at once, with no question, also from inside a
    // handler that is pumping events; it does not return.
    virtual void createWindow(const WindowSpec& layout) = 0;
    virtual void showWindow() = 0;
    virtual void setWindowCaption(const std::string& caption) = 0;
    virtual std::string windowCaption() const = 0;
    [[noreturn]] virtual void endProgram() = 0;

    // One handler per control or control array (an element given stands for its whole array); it
    // receives the element's index, 0 for a control that is not an array element. A handler runs
    // through runClickHandler: what it throws stops at the toolkit's edge.
    void onClick(Control control, ClickHandler handler) { connectClick(control.base(), std::move(handler)); }
    void onClick(ControlArray array, ClickHandler handler) { connectClick(array.base(), std::move(handler)); }

    // Controls. text is a text box's text or the caption of any other control.
    // value is a check box's tick (0 or 1) or whether an option button is selected (1 or 0);
    // selecting an option button deselects the others of its container.
    virtual std::string text(Control control) const = 0;
    virtual void setText(Control control, const std::string& text) = 0;
    virtual int value(Control control) const = 0;
    virtual void setValue(Control control, int value) = 0;
    virtual bool enabled(Control control) const = 0;
    virtual void setEnabled(Control control, bool enabled) = 0;
    // The name by which assistive technology (a screen reader) announces a control whose caption
    // does not say what it is for; until it is set, a control is announced by its caption. A
    // toolkit without assistive technology ignores it.
    virtual void setAccessibleName(Control /*control*/, const std::string& /*name*/) {}

    // List box with extended multiple selection. Positions count from 0.
    virtual void listClear(Control list) = 0;
    virtual void listAppend(Control list, const std::string& entry) = 0;
    virtual void listRemove(Control list, int position) = 0;
    virtual int listCount(Control list) const = 0;
    virtual std::string listText(Control list, int position) const = 0;
    virtual bool listSelected(Control list, int position) const = 0;
    virtual void listSetSelected(Control list, int position, bool selected) = 0;
    virtual int listFocused(Control list) const = 0;  // -1 when no entry has the focus
    virtual void listSetHorizontalExtent(Control list, int pixels) = 0;

    // Whole ranges of a list at once, in time that grows with the list, not faster: a toolkit
    // does each in one step of its own (one selection range, one rebuild), never entry by entry.
    // Sets (selected true) or clears the selected flag of every entry from position first to
    // position last, both included; the other entries keep their flags and the focus stays where
    // it is. A range with last below first changes nothing. A position outside the list throws
    // std::out_of_range before anything changes.
    virtual void listSetRangeSelected(Control list, int first, int last, bool selected) = 0;
    // The selected flag of every entry, in list order.
    virtual std::vector<bool> listSelection(Control list) const = 0;
    // Empties the list and appends the entries in their order: the list then holds exactly
    // them, none selected and none with the focus, as after listClear and a listAppend of each.
    virtual void listReplace(Control list, const std::vector<std::string>& entries) = 0;

    // Modal message box; without a title it shows the application's name.
    virtual Answer messageBox(const std::string& prompt, Buttons buttons,
                              const std::optional<std::string>& title = std::nullopt) = 0;
    // The same box for a prompt that holds a stretch the user must see however long the prompt
    // is (the new text in a long line): it opens with that stretch in view, marked, and where
    // only part of the prompt can be shown the part kept holds the stretch and its surroundings.
    // By default the plain box, for a toolkit that always shows the whole prompt.
    virtual Answer messageBoxAround(const std::string& prompt, PromptStretch /*shown*/, Buttons buttons,
                                    const std::optional<std::string>& title = std::nullopt) {
        return messageBox(prompt, buttons, title);
    }
    virtual void beep() = 0;
    virtual void setBusyPointer(bool busy) = 0;
    virtual void pumpEvents() = 0;
    // Called by a pass for each file it works on, where it pumps no events: the window may show
    // what it works on and keep answering the desktop (repaint, the window manager's checks), but
    // takes no clicks or typing. True when anything could act on what it showed meanwhile (the
    // window handed its events over); a pass then knows no more what its readers ahead saw. Does
    // nothing by default.
    virtual bool showWork(const std::string& /*what*/) { return false; }
    // Whether the user asked the work under way to stop (Escape pressed in the window, seen at a
    // pump or a work display) since the outermost click began or since this was last asked;
    // asking clears it. Escape pressed while no click runs asks nothing. Never, by default.
    virtual bool takeStopRequest() { return false; }

    // Modal open-file dialog: the full path chosen in the system's form, or an empty text when
    // the user cancelled or the dialog failed.
    virtual std::string openFileDialog(const OpenDialogRequest& request) = 0;

    // The program folder (programDataFolder of the executable's folder) in the system's form,
    // without a trailing backslash but for a root, which keeps its own ("C:\", or "\" on a host
    // without drives): the one given to setProgramFolder, else the running program's
    // (platform::programFolder), found the first time it is asked for.
    std::string programFolder() const;
    // For tests: the program folder to use instead of the executable's (system form).
    void setProgramFolder(std::string folder) { programFolder_ = std::move(folder); }

    virtual std::string applicationName() const = 0;
    virtual void setApplicationName(const std::string& name) = 0;

protected:
    // Keeps handler as the click handler of every control named baseName.
    virtual void connectClick(std::string_view baseName, ClickHandler handler) = 0;

private:
    mutable std::string programFolder_;
};

// Thrown by a toolkit to unwind the running handlers on purpose (the in-memory toolkit's end of
// the program, a test script's missing answer); it passes the handler's edge.
struct HandlerUnwind {};

// Runs work and returns what it returns. When work throws anything but a HandlerUnwind, undo runs
// first and the failure goes on to the handler's edge, with what work had begun made whole.
template <class Work, class Undo>
decltype(auto) undoOnFailure(Work&& work, Undo&& undo) {
    try {
        return work();
    } catch (const HandlerUnwind&) {
        throw;
    } catch (...) {
        undo();
        throw;
    }
}

// Runs a click handler at the edge between the window and the core. Whatever the handler throws
// (a failed allocation, a file system error of the standard library) stops here, except a
// HandlerUnwind: a beep, a message box with one OK button, the application's name as title and
// the failure's text, and the window goes on.
void runClickHandler(Toolkit& toolkit, const Toolkit::ClickHandler& handler, int index);

}  // namespace platform
