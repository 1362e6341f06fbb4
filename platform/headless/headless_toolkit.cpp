/*
 * Keeps a window's controls in a map by name and plays the user's part from queues a test fills
 * beforehand. A click adjusts the control, then runs the handler connected under the control's
 * base name. While it runs, the handler's pumps, message boxes and work display calls take queued
 * actions, which may click again, so clicks nest. Boxes, beeps, pointer changes and dialogs go to
 * one event list, from which the journal is written. The window has to be created before a control
 * is used, and answers have to be queued before the question that takes them.
 */
#include "platform/headless/headless_toolkit.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace platform {

namespace {

const char* buttonsName(Buttons buttons) { return buttons == Buttons::YesNo ? "YesNo" : "Ok"; }

}  // namespace

HeadlessToolkit::HeadlessToolkit() { setProgramFolder("\\tmp"); }

// Starts the controls afresh from the layout; connected handlers, recorded events and queued
// actions stay. Of two controls with the same name the first is kept, as emplace does not
// overwrite.
void HeadlessToolkit::createWindow(const WindowSpec& layout) {
    spec_ = layout;
    caption_ = layout.caption;
    controls_.clear();
    for (const auto& c : layout.controls) {
        State state;
        state.layout = c;
        state.text = c.text;
        state.value = c.ticked ? 1 : 0;
        state.enabled = c.enabled;
        controls_.emplace(c.name, std::move(state));
    }
}

// The reference stays good until createWindow clears the map. An unknown name throws, so a
// misspelt control ends the test and does not read as empty.
HeadlessToolkit::State& HeadlessToolkit::control(Control name) {
    const auto found = findControl(controls_, name);
    if (found == controls_.end()) throw std::out_of_range("no control " + name.name());
    return found->second;
}

const HeadlessToolkit::State& HeadlessToolkit::control(Control name) const {
    const auto found = findControl(controls_, name);
    if (found == controls_.end()) throw std::out_of_range("no control " + name.name());
    return found->second;
}

// The way in for the list methods: a control of another kind throws before its entries are
// touched.
HeadlessToolkit::State& HeadlessToolkit::list(Control name) {
    auto& c = control(name);
    if (c.layout.kind != ControlKind::ListBox) throw std::invalid_argument(name.name() + " is no list");
    return c;
}

const HeadlessToolkit::State& HeadlessToolkit::list(Control name) const {
    const auto& c = control(name);
    if (c.layout.kind != ControlKind::ListBox) throw std::invalid_argument(name.name() + " is no list");
    return c;
}

void HeadlessToolkit::endProgram() {
    // Set before the throw, so that later clicks find the program ended and run nothing.
    ended_ = true;
    throw ProgramEnded{};
}

void HeadlessToolkit::connectClick(std::string_view baseName, ClickHandler handler) {
    // One handler serves all controls of a base name and is told the index; connecting the name
    // again replaces it.
    handlers_.insert_or_assign(std::string(baseName), std::move(handler));
}

bool HeadlessToolkit::click(Control name) {
    auto& c = control(name);
    // A disabled control ignores the click and gives true, as the program still runs; after the
    // end it is false for any control.
    if (!c.enabled || ended_) return !ended_;
    if (c.layout.kind == ControlKind::OptionButton) setValue(name, 1);
    // Anything but 1 becomes 1, so a value of 2 is ticked by the click, not cleared.
    if (c.layout.kind == ControlKind::CheckBox) c.value = c.value == 1 ? 0 : 1;
    const auto handler = handlers_.find(name.base());
    if (handler == handlers_.end()) return true;
    // An Escape of an earlier moment is no request to stop this click.
    if (clicksRunning_ == 0) stopAsked_ = false;
    // A click inside another click's pump lets the end of the program unwind the outer one too.
    ++clicksRunning_;
    try {
        runClickHandler(*this, handler->second, name.index());
    } catch (const ProgramEnded&) {
        // With two clicks running, the inner one lowers the count to 1 and throws on through the
        // outer handler; the outer one reaches 0 and returns false.
        if (--clicksRunning_ > 0) throw;
        return false;
    } catch (...) {
        // The count has to fall here too, or the next click would pass for a nested one and keep
        // an old stop request.
        --clicksRunning_;
        throw;
    }
    --clicksRunning_;
    return true;
}

void HeadlessToolkit::clickListEntry(Control name, int position, bool extend) {
    auto& l = list(name);
    if (!extend) {
        for (auto& e : l.entries) e.selected = false;
    }
    l.entries.at(static_cast<std::size_t>(position)).selected = true;
    l.focused = position;
}

void HeadlessToolkit::setListFocus(Control name, int position) { list(name).focused = position; }

std::string HeadlessToolkit::text(Control name) const { return control(name).text; }

void HeadlessToolkit::setText(Control name, const std::string& text) { control(name).text = text; }

int HeadlessToolkit::value(Control name) const { return control(name).value; }

void HeadlessToolkit::setValue(Control name, int value) {
    auto& c = control(name);
    // Options in the same container exclude each other: all are cleared, this one included, then
    // it is set to 1 whatever non-zero value came. Setting 0 takes the plain way below and leaves
    // the others, so a group may have none chosen.
    if (c.layout.kind == ControlKind::OptionButton && value != 0) {
        for (auto& [otherName, other] : controls_) {
            if (other.layout.kind == ControlKind::OptionButton && other.layout.container == c.layout.container) {
                other.value = 0;
            }
        }
        c.value = 1;
        return;
    }
    c.value = value;
}

bool HeadlessToolkit::enabled(Control name) const { return control(name).enabled; }

void HeadlessToolkit::setEnabled(Control name, bool enabled) { control(name).enabled = enabled; }

void HeadlessToolkit::listClear(Control name) {
    auto& l = list(name);
    l.entries.clear();
    l.focused = -1;
}

void HeadlessToolkit::listAppend(Control name, const std::string& entry) {
    list(name).entries.push_back({entry, false});
}

// Position must be an existing entry, as erase does not check it.
void HeadlessToolkit::listRemove(Control name, int position) {
    auto& l = list(name);
    l.entries.erase(l.entries.begin() + position);
    if (l.focused == position) {
        // The focus passes to the entry that moved up, or to the new last one: of five entries
        // with 4 focused, removing 4 leaves four and focuses 3. An emptied list has -1.
        l.focused = l.entries.empty() ? -1 : std::min(position, static_cast<int>(l.entries.size()) - 1);
    } else if (l.focused > position) {
        // The focused entry itself moved up by one: with 3 focused, removing 1 makes it 2.
        --l.focused;
    }
}

int HeadlessToolkit::listCount(Control name) const { return static_cast<int>(list(name).entries.size()); }

// A negative position turns into a huge index in the cast, so at throws for it as for one past the
// end.
std::string HeadlessToolkit::listText(Control name, int position) const {
    return list(name).entries.at(static_cast<std::size_t>(position)).text;
}

bool HeadlessToolkit::listSelected(Control name, int position) const {
    return list(name).entries.at(static_cast<std::size_t>(position)).selected;
}

void HeadlessToolkit::listSetSelected(Control name, int position, bool selected) {
    list(name).entries.at(static_cast<std::size_t>(position)).selected = selected;
}

int HeadlessToolkit::listFocused(Control name) const { return list(name).focused; }

void HeadlessToolkit::listSetRangeSelected(Control name, int first, int last, bool selected) {
    auto& entries = list(name).entries;
    // An empty range such as 0 to -1 is no error, even in an empty list. Other bounds are checked
    // before the first change, so a throw leaves the selection as it was.
    if (last < first) return;
    if (first < 0 || static_cast<std::size_t>(last) >= entries.size()) {
        throw std::out_of_range("no list entries " + std::to_string(first) + " to " + std::to_string(last));
    }
    for (int position = first; position <= last; ++position)
        entries[static_cast<std::size_t>(position)].selected = selected;
}

std::vector<bool> HeadlessToolkit::listSelection(Control name) const {
    std::vector<bool> flags;
    for (const auto& entry : list(name).entries) flags.push_back(entry.selected);
    return flags;
}

void HeadlessToolkit::listReplace(Control name, const std::vector<std::string>& entries) {
    auto& l = list(name);
    l.entries.clear();
    for (const auto& entry : entries) l.entries.push_back({entry, false});
    l.focused = -1;
}

void HeadlessToolkit::listSetHorizontalExtent(Control name, int pixels) { list(name).horizontalExtent = pixels; }

int HeadlessToolkit::listHorizontalExtent(Control name) const { return list(name).horizontalExtent; }

std::vector<std::string> HeadlessToolkit::listEntries(Control name) const {
    std::vector<std::string> texts;
    for (const auto& e : list(name).entries) texts.push_back(e.text);
    return texts;
}

void HeadlessToolkit::answerNextQuestion(Answer answer) { answers_.push_back(answer); }

void HeadlessToolkit::chooseInNextDialog(std::string path) { dialogChoices_.push_back(std::move(path)); }

void HeadlessToolkit::atNextBox(std::function<void()> action) { boxActions_.push_back(std::move(action)); }

void HeadlessToolkit::atPump(std::function<void()> action, int afterPumps) {
    // At pump 4, afterPumps 2 makes it due at pump 6; 0 or less counts as 1, the next pump.
    pending_.push_back({pumps_ + std::max(afterPumps, 1), std::move(action)});
}

Answer HeadlessToolkit::messageBox(const std::string& prompt, Buttons buttons,
                                   const std::optional<std::string>& title) {
    Event e;
    e.kind = Event::Kind::MessageBox;
    e.prompt = prompt;
    e.title = title.value_or(applicationName_);
    e.buttons = buttons;
    if (!boxActions_.empty()) {
        // Taken off the queue before it runs, so a box shown by the action gets the next action,
        // not this one again.
        const auto action = std::move(boxActions_.front());
        boxActions_.pop_front();
        action();
    }
    if (buttons == Buttons::Ok) {
        e.answer = Answer::Ok;
    } else {
        // Looked at only after the action, which may thus still script the answer.
        if (answers_.empty()) throw UnscriptedQuestion("no answer scripted for: " + prompt);
        e.answer = answers_.front();
        answers_.pop_front();
    }
    // Recorded last, so whatever the action caused stands before this box in the events. An
    // unanswered question leaves no event.
    events_.push_back(e);
    return e.answer;
}

void HeadlessToolkit::beep() {
    Event e;
    e.kind = Event::Kind::Beep;
    events_.push_back(e);
}

void HeadlessToolkit::setBusyPointer(bool busy) {
    busy_ = busy;
    Event e;
    e.kind = busy ? Event::Kind::BusyPointer : Event::Kind::DefaultPointer;
    events_.push_back(e);
}

namespace {

// Runs the actions of queue due at now or before; false when none was. Actions queued by a running
// action wait for a later turn, as a click queued during a click would.
template <class Pending>
bool runDue(std::vector<Pending>& queue, int now) {
    // Due actions leave the queue before the first runs, since an action may add to the queue and
    // move its storage. Both parts keep their order: with 3, 1, 2 queued and now 2, the second and
    // third run and 3 stays. If one throws, those behind it are dropped.
    std::vector<Pending> due;
    auto split =
        std::stable_partition(queue.begin(), queue.end(), [now](const Pending& p) { return p.dueAtPump > now; });
    std::move(split, queue.end(), std::back_inserter(due));
    queue.erase(split, queue.end());
    for (auto& p : due) p.action();
    return !due.empty();
}

}  // namespace

// The count rises first, so an action that queues another during pump 6 makes it due at 7 at the
// earliest.
void HeadlessToolkit::pumpEvents() { runDue(pending_, ++pumps_); }

bool HeadlessToolkit::showWork(const std::string& what) {
    // Shown again while the work waits (on a reader ahead, say), the display shows nothing new.
    if (!workShown_.empty() && workShown_.back() == what) return false;
    // Added before the actions are looked up, as their due number counts this display. Only a
    // direct repeat is left out: A, B, A counts three.
    workShown_.push_back(what);
    return runDue(workActions_, static_cast<int>(workShown_.size()));
}

void HeadlessToolkit::atWorkShown(std::function<void()> action, int afterFiles) {
    workActions_.push_back({static_cast<int>(workShown_.size()) + std::max(afterFiles, 1), std::move(action)});
}

void HeadlessToolkit::pressEscape() {
    // Outside a click the key leaves no trace.
    if (clicksRunning_ > 0) stopAsked_ = true;
}

// Reading the request clears it, so one Escape is reported once.
bool HeadlessToolkit::takeStopRequest() { return std::exchange(stopAsked_, false); }

std::string HeadlessToolkit::openFileDialog(const OpenDialogRequest& request) {
    Event e;
    e.kind = Event::Kind::OpenDialog;
    e.prompt = request.title;
    e.dialog = request;
    // Recorded before the script is consulted, so unlike a message box an unscripted dialog still
    // shows in the events.
    events_.push_back(e);
    if (dialogChoices_.empty()) throw UnscriptedQuestion("no choice scripted for the dialog: " + request.title);
    auto choice = dialogChoices_.front();
    dialogChoices_.pop_front();
    return choice;
}

std::vector<HeadlessToolkit::Event> HeadlessToolkit::messageBoxes() const {
    std::vector<Event> boxes;
    std::copy_if(events_.begin(), events_.end(), std::back_inserter(boxes),
                 [](const Event& e) { return e.kind == Event::Kind::MessageBox; });
    return boxes;
}

int HeadlessToolkit::beeps() const {
    return static_cast<int>(
        std::count_if(events_.begin(), events_.end(), [](const Event& e) { return e.kind == Event::Kind::Beep; }));
}

// The answer is written as its number, and a dialog's line gives title and starting folder but not
// the path chosen.
std::string HeadlessToolkit::journal() const {
    std::ostringstream out;
    for (const auto& e : events_) {
        switch (e.kind) {
        case Event::Kind::MessageBox:
            out << "box " << buttonsName(e.buttons) << " [" << e.title << "] " << e.prompt << " -> "
                << static_cast<int>(e.answer) << '\n';
            break;
        case Event::Kind::Beep: out << "beep\n"; break;
        case Event::Kind::BusyPointer: out << "busy\n"; break;
        case Event::Kind::DefaultPointer: out << "default pointer\n"; break;
        case Event::Kind::OpenDialog:
            out << "dialog [" << e.dialog.title << "] in " << e.dialog.initialFolder << '\n';
            break;
        }
    }
    return out.str();
}

}  // namespace platform
