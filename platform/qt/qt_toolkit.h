#pragma once

// The toolkit on Qt 6 Widgets. Every widget of the window carries its control's name as object
// name and, unless the core gives it a name of its own, its caption as accessible name, so the
// window can be inspected and driven by name.

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/toolkit/internal/window_policy.h"
#include "platform/toolkit/toolkit.h"

class QButtonGroup;
class QLineEdit;
class QListWidget;

namespace platform::qt {

class MainWindow;

class QtToolkit final : public Toolkit, WorkWindow {
public:
    QtToolkit();
    ~QtToolkit() override;
    QtToolkit(const QtToolkit&) = delete;
    QtToolkit& operator=(const QtToolkit&) = delete;

    // The window and its widgets, for the program and for tests; null when there is none.
    QWidget* window() const;
    QWidget* widget(std::string_view name) const;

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
    void setAccessibleName(Control control, const std::string& name) override;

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
    Answer messageBoxAround(const std::string& prompt, PromptStretch shown, Buttons buttons,
                            const std::optional<std::string>& title = std::nullopt) override;
    void beep() override;
    void setBusyPointer(bool busy) override;
    void pumpEvents() override;
    bool showWork(const std::string& what) override;
    bool takeStopRequest() override;
    std::string openFileDialog(const OpenDialogRequest& request) override;
    std::string applicationName() const override { return applicationName_; }
    void setApplicationName(const std::string& name) override { applicationName_ = name; }

    // A frame of the screen: the pump and the work display run at most once in this time.
    static constexpr int FrameMilliseconds = 16;
    // A pump hands pending entries over to a list of at least ShortList entries once this many
    // times the last hand-over's cost and the list's painting has passed; to a shorter one at once.
    static constexpr qint64 HandOverShare = 10;
    static constexpr qsizetype ShortList = 1'000;

protected:
    void connectClick(std::string_view baseName, ClickHandler handler) override;

private:
    struct State {
        ControlSpec layout;
        QPointer<QWidget> widget;
        std::string text;                     // for a control without a widget
        std::vector<std::string> introduces;  // text boxes named after this control's caption
        QVariant kept;                        // the bytes behind the shown text when they are not valid UTF-8
        bool named = false;                   // has an accessible name of its own, not its caption
        // A text box's text as the core reads it, until the box's text changes: a scan reads the
        // same box for every entry it meets.
        mutable std::optional<std::string> textRead{};
    };
    class ListExtent;
    class EntryList;
    class InputGuard;
    // Entries appended to a list inside a click and not yet handed to it: one insertion for many
    // entries costs far less than one each. They go in before the toolkit reads the list, before
    // a box or dialog shows, when the click ends and at a pump when due (handOverDue), so the
    // core never sees the list without them and the user sees it grow.
    struct PendingEntries {
        QPointer<QListWidget> list;
        QStringList shown;
        std::vector<std::pair<qsizetype, QVariant>> kept;  // batch position and bytes not shown exactly
    };

    State& control(Control name);
    State& control(std::string_view name) { return control(Control(name)); }
    const State& control(Control name) const;
    // The list with every appended entry in it.
    QListWidget* list(Control name) const;
    // The list as it is, entries still pending left out.
    QListWidget* listWidget(Control name) const;
    void addPendingEntries() const;
    bool handOverDue() const;
    // The widget of a control, with its place, look and start text; null for one not shown.
    QWidget* build(const ControlSpec& layout, QWidget* parent);
    void forgetTextReadOnChange(QLineEdit* box, const std::string& name);
    QWidget* newWidget(const ControlSpec& layout, QWidget* parent);
    void nameTextBoxesAfterCaptions();
    void setFocusOrder(const std::vector<std::string>& order);
    void click(const std::string& control);
    Answer ask(const std::string& prompt, std::optional<PromptStretch> shown, Buttons buttons,
               const std::optional<std::string>& title);
    void dropHeldInput() override;
    void showOwnCaption() override;

    std::unique_ptr<MainWindow> window_;
    std::map<std::string, State, std::less<>> controls_;
    std::map<std::string, ClickHandler, std::less<>> handlers_;
    std::map<std::string, QButtonGroup*, std::less<>> optionGroups_;
    std::unique_ptr<InputGuard> inputGuard_;
    mutable std::vector<PendingEntries> pending_;
    std::string caption_;
    std::string applicationName_;
    QElapsedTimer lastPump_;
    mutable QElapsedTimer lastHandOver_;  // of pending entries to their lists
    mutable qint64 handOverCost_ = 0;     // nanoseconds the last hand-over took
    QElapsedTimer lastWorkShown_;
    WindowWork work_{*this, *this};
    bool busy_ = false;
};

}  // namespace platform::qt
