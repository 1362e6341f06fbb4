#pragma once

// The toolkit on Qt 6 Widgets. Every widget of the window carries its control's name as object
// name and its caption as accessible name, so the window can be inspected and driven by name.

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <map>
#include <memory>
#include <string>

#include "platform/toolkit.h"

class QButtonGroup;
class QListWidget;

namespace platform::qt {

class MainWindow;

class QtToolkit final : public Toolkit {
public:
    QtToolkit();
    ~QtToolkit() override;
    QtToolkit(const QtToolkit&) = delete;
    QtToolkit& operator=(const QtToolkit&) = delete;

    // The window and its widgets, for the program and for tests; null when there is none.
    QWidget* window() const;
    QWidget* widget(std::string_view control) const;

    void createWindow(const WindowSpec& layout) override;
    void showWindow() override;
    void setWindowCaption(const std::string& caption) override;
    std::string windowCaption() const override { return caption_; }
    [[noreturn]] void endProgram() override;
    void onClick(const std::string& baseName, ClickHandler handler) override;

    std::string text(std::string_view control) const override;
    void setText(std::string_view control, const std::string& text) override;
    int value(std::string_view control) const override;
    void setValue(std::string_view control, int value) override;
    bool enabled(std::string_view control) const override;
    void setEnabled(std::string_view control, bool enabled) override;

    void listClear(std::string_view list) override;
    void listAppend(std::string_view list, const std::string& entry) override;
    void listRemove(std::string_view list, int position) override;
    int listCount(std::string_view list) const override;
    std::string listText(std::string_view list, int position) const override;
    bool listSelected(std::string_view list, int position) const override;
    void listSetSelected(std::string_view list, int position, bool selected) override;
    int listFocused(std::string_view list) const override;
    void listSetHorizontalExtent(std::string_view list, int pixels) override;

    int messageBox(const std::string& prompt, Buttons buttons,
                   const std::optional<std::string>& title = std::nullopt) override;
    void beep() override;
    void setBusyPointer(bool busy) override;
    void pumpEvents() override;
    void showWork(const std::string& what) override;
    std::string openFileDialog(const OpenDialogRequest& request) override;
    std::string programFolder() const override;
    // For tests: the program folder to use instead of the executable's (system form).
    void setProgramFolder(std::string folder) { programFolder_ = std::move(folder); }
    std::string applicationName() const override { return applicationName_; }
    void setApplicationName(const std::string& name) override { applicationName_ = name; }

    // A frame of the screen: the pump and the work display run at most once in this time.
    static constexpr int FrameMilliseconds = 16;

private:
    struct Control {
        ControlSpec layout;
        QPointer<QWidget> widget;
        std::string text;  // for a control without a widget
        std::vector<std::string> introduces;  // text boxes named after this control's caption
        QVariant kept;  // the bytes behind the shown text when they are not valid UTF-8
    };
    class ListExtent;
    class InputGuard;

    Control& control(std::string_view name);
    const Control& control(std::string_view name) const;
    QListWidget* list(std::string_view name) const;
    // The widget of a control, with its place, look and start text; null for one not shown.
    QWidget* build(const ControlSpec& layout, QWidget* parent);
    QWidget* newWidget(const ControlSpec& layout, QWidget* parent);
    void nameTextBoxesAfterCaptions();
    void setFocusOrder(const std::vector<std::string>& order);
    void click(const std::string& control);
    bool mayClose();
    void endWork();
    void dropHeldInput();

    std::unique_ptr<MainWindow> window_;
    std::map<std::string, Control, std::less<>> controls_;
    std::map<std::string, ClickHandler, std::less<>> handlers_;
    std::map<std::string, QButtonGroup*, std::less<>> optionGroups_;
    std::unique_ptr<InputGuard> inputGuard_;
    std::string caption_;
    std::string applicationName_;
    mutable std::string programFolder_;
    QElapsedTimer lastPump_;
    QElapsedTimer lastWorkShown_;
    int handlersRunning_ = 0;
    int workDepth_ = 0;  // how many clicks were running when the work began
    bool working_ = false;
    bool closeAsked_ = false;
    bool busy_ = false;
};

}  // namespace platform::qt
