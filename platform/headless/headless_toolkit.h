#pragma once

// The toolkit in memory, for tests. It keeps the state of every control, records every message
// box, beep, pointer change and dialog in order, answers questions and the open dialog from a
// script, and runs queued actions when the core pumps events, so a test can click a control in
// the middle of a scan.

#include <deque>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/toolkit/toolkit.h"

namespace platform {

// Thrown by endProgram and caught by click: the handler chain unwinds at once, as the program
// would end.
struct ProgramEnded : HandlerUnwind {};

// A question came with no answer in the script; it ends the test's click instead of showing as a
// failure of the handler.
struct UnscriptedQuestion : std::logic_error, HandlerUnwind {
    using std::logic_error::logic_error;
};

class HeadlessToolkit final : public Toolkit {
public:
    struct Event {
        enum class Kind { MessageBox, Beep, BusyPointer, DefaultPointer, OpenDialog };
        Kind kind = Kind::Beep;
        std::string prompt;  // message box prompt; dialog title
        std::string title;   // message box title as shown (the application's name when none was given)
        Buttons buttons = Buttons::Ok;
        Answer answer = Answer::Ok;
        OpenDialogRequest dialog;  // open dialog only
    };

    HeadlessToolkit();

    // Script.
    void answerNextQuestion(Answer answer);                         // Yes or No for the next Yes/No message box
    void chooseInNextDialog(std::string path);                      // the next open dialog returns this ("" = cancel)
    void atPump(std::function<void()> action, int afterPumps = 1);  // runs at the n-th pump from now
    void atNextBox(std::function<void()> action);  // runs while the next message box shows, before its answer
    // Runs when the work display shows its n-th file from now, as a key pressed while a pass works.
    void atWorkShown(std::function<void()> action, int afterFiles = 1);

    // A user's click: an enabled control's handler runs; an option button is selected first.
    // Returns false when the click ended the program.
    bool click(Control control);
    // A user's click on a list entry: selects it alone and gives it the focus; with extend, adds it.
    void clickListEntry(Control list, int position, bool extend = false);
    void setListFocus(Control list, int position);
    // A user's Escape in the window: asks the click under way to stop; nothing while none runs.
    void pressEscape();

    // What happened.
    const std::vector<Event>& events() const { return events_; }
    void clearEvents() { events_.clear(); }
    std::vector<Event> messageBoxes() const;
    int beeps() const;
    int pumps() const { return pumps_; }
    bool busy() const { return busy_; }
    bool ended() const { return ended_; }
    bool windowShown() const { return shown_; }
    std::vector<std::string> listEntries(Control list) const;
    // What the work display showed, in order; shown again as it stands, it counts once.
    const std::vector<std::string>& workShown() const { return workShown_; }
    // Every recorded event as one line each, for whole comparisons.
    std::string journal() const;
    const WindowSpec& window() const { return spec_; }

    // Toolkit.
    void createWindow(const WindowSpec& layout) override;
    void showWindow() override { shown_ = true; }
    void setWindowCaption(const std::string& caption) override { caption_ = caption; }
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
    int listHorizontalExtent(Control list) const;

    Answer messageBox(const std::string& prompt, Buttons buttons,
                      const std::optional<std::string>& title = std::nullopt) override;
    void beep() override;
    void setBusyPointer(bool busy) override;
    void pumpEvents() override;
    // True when an action set for this display ran (atWorkShown).
    bool showWork(const std::string& what) override;
    bool takeStopRequest() override;
    std::string openFileDialog(const OpenDialogRequest& request) override;
    std::string applicationName() const override { return applicationName_; }
    void setApplicationName(const std::string& name) override { applicationName_ = name; }

protected:
    void connectClick(std::string_view baseName, ClickHandler handler) override;

private:
    struct Entry {
        std::string text;
        bool selected = false;
    };
    struct State {
        ControlSpec layout;
        std::string text;
        int value = 0;
        bool enabled = true;
        std::vector<Entry> entries;
        int focused = -1;
        int horizontalExtent = 0;
    };
    struct Pending {
        int dueAtPump = 0;
        std::function<void()> action;
    };

    State& control(Control name);
    const State& control(Control name) const;
    State& list(Control name);
    const State& list(Control name) const;

    WindowSpec spec_;
    std::map<std::string, State, std::less<>> controls_;
    std::map<std::string, ClickHandler, std::less<>> handlers_;
    std::vector<Event> events_;
    std::vector<std::string> workShown_;
    std::deque<Answer> answers_;
    std::deque<std::string> dialogChoices_;
    std::vector<Pending> pending_;
    std::vector<Pending> workActions_;  // due by the number of files shown
    std::deque<std::function<void()>> boxActions_;
    std::string caption_;
    std::string applicationName_;
    int pumps_ = 0;
    int clicksRunning_ = 0;
    bool busy_ = false;
    bool stopAsked_ = false;
    bool ended_ = false;
    bool shown_ = false;
};

}  // namespace platform
