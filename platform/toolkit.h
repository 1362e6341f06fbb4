#pragma once

// The window toolkit the core talks to: one window of named controls, modal message boxes, the
// beep, the busy pointer, the event pump, the open-file dialog and the program folder.
// Texts are byte strings in the system's code page; a toolkit hands back exactly the bytes the
// core wrote into a control.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Results of a message box. Callers treat only Yes as consent.
inline constexpr int Ok = 1;
inline constexpr int Yes = 6;
inline constexpr int No = 7;

enum class Buttons { Ok, YesNo };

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

// "Label6(4)" -> {"Label6", 4}; "cmdFINE" -> {"cmdFINE", 0}, not an array element.
struct ControlName {
    std::string base;
    int index = 0;
};
ControlName splitControlName(std::string_view name);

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

    // One handler per control or control array (by base name); it receives the element's index,
    // 0 for a control that is not an array element.
    virtual void onClick(const std::string& baseName, ClickHandler handler) = 0;

    // Controls by name. text is a text box's text or the caption of any other control.
    // value is a check box's tick (0 or 1) or whether an option button is selected (1 or 0);
    // selecting an option button deselects the others of its container.
    virtual std::string text(std::string_view control) const = 0;
    virtual void setText(std::string_view control, const std::string& text) = 0;
    virtual int value(std::string_view control) const = 0;
    virtual void setValue(std::string_view control, int value) = 0;
    virtual bool enabled(std::string_view control) const = 0;
    virtual void setEnabled(std::string_view control, bool enabled) = 0;

    // List box with extended multiple selection. Positions count from 0.
    virtual void listClear(std::string_view list) = 0;
    virtual void listAppend(std::string_view list, const std::string& entry) = 0;
    virtual void listRemove(std::string_view list, int position) = 0;
    virtual int listCount(std::string_view list) const = 0;
    virtual std::string listText(std::string_view list, int position) const = 0;
    virtual bool listSelected(std::string_view list, int position) const = 0;
    virtual void listSetSelected(std::string_view list, int position, bool selected) = 0;
    virtual int listFocused(std::string_view list) const = 0;  // -1 when no entry has the focus
    virtual void listSetHorizontalExtent(std::string_view list, int pixels) = 0;

    // Modal message box; without a title it shows the application's name. Returns Ok, Yes or No.
    virtual int messageBox(const std::string& prompt, Buttons buttons,
                           const std::optional<std::string>& title = std::nullopt) = 0;
    virtual void beep() = 0;
    virtual void setBusyPointer(bool busy) = 0;
    virtual void pumpEvents() = 0;
    // Called by a pass for each file it works on, where it pumps no events: the window may show
    // what it works on and keep answering the desktop (repaint, the window manager's checks), but
    // takes no clicks or typing. Does nothing by default.
    virtual void showWork(const std::string& /*what*/) {}

    // Modal open-file dialog: the full path chosen in the system's form, or an empty text when
    // the user cancelled or the dialog failed.
    virtual std::string openFileDialog(const OpenDialogRequest& request) = 0;

    // The folder of the program's executable in the system's form, without a trailing backslash.
    virtual std::string programFolder() const = 0;

    virtual std::string applicationName() const = 0;
    virtual void setApplicationName(const std::string& name) = 0;
};

}  // namespace platform
