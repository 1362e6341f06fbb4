#pragma once

// What every window toolkit decides alike, whatever its widgets: how much of a long prompt a box
// shows, what a close asked for while work is under way does, and what the window's pictures
// are. A toolkit shows, draws and takes input; it asks these for every decision.

#include "platform/internal_only.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/toolkit/shown_prompt.h"
#include "platform/toolkit/toolkit.h"

namespace platform {

// The prompt as a box shows it (shown_prompt.h). A prompt around a stretch that is no longer
// than what a box shows of any prompt (one the core shortened already) is shown as it is, its
// breaks made LF; a longer one is shortened.
ShownPrompt shownPrompt(std::string_view prompt, std::optional<PromptStretch> stretch = std::nullopt);

// The window's caption while it shows the file at work.
std::string workCaption(const std::string& what, const std::string& caption);

// What a window toolkit does when the rules of WindowWork call for it.
class WorkWindow {
public:
    // Handles the clicks and typing held for the window while it showed work, throwing them away,
    // so none of them runs once the work is over or answers a box.
    virtual void dropHeldInput() = 0;
    // The work is over: the window shows its own caption again.
    virtual void showOwnCaption() = 0;

protected:
    ~WorkWindow() = default;
};

// The clicks under way and the work one of them shows: when that work ends, and what a close
// asked for meanwhile does. A rewrite must not be cut off.
class WindowWork {
public:
    WindowWork(Toolkit& toolkit, WorkWindow& window) : toolkit_(toolkit), window_(window) {}
    WindowWork(const WindowWork&) = delete;
    WindowWork& operator=(const WindowWork&) = delete;

    // Runs a click's handler at the toolkit's edge (runClickHandler), counted as under way also
    // when it unwinds; then tidy, the toolkit's own step after a click; then, when the work shown
    // ends with this click, ends it, and ends the program when a close waited for it.
    template <class Tidy>
    void click(const Toolkit::ClickHandler& handler, int index, Tidy&& tidy) {
        {
            const Running running(*this);
            runClickHandler(toolkit_, handler, index);
        }
        tidy();
        if (workEndsHere()) endWork();
    }

    bool inClick() const { return running_ > 0; }
    bool working() const { return working_; }

    // The work begins, or goes on: it belongs to the clicks running when it began, and it ends with
    // the click that started it (also a pass clicked inside a scan's pump), at the latest with the
    // last click.
    void workShown();

    // Before a box or a dialog opens over work under way: the input held meanwhile is dropped, so
    // it does not answer the box.
    void beforeAsking();

    // A close of the window asked for: false while work is under way, and the program ends once
    // the work is over; inside a click that pumps events (a scan) the program ends at once,
    // without unwinding it; otherwise true, the window may close.
    bool mayClose();
    // The end of the session asked for: it waits for work under way as a close does (false).
    bool sessionMayEnd();

    // The stop key pressed in the window: a request to stop the running click's work, none while
    // no click runs.
    void stopKeyPressed() {
        if (inClick()) stopAsked_ = true;
    }
    bool takeStopRequest() { return std::exchange(stopAsked_, false); }

private:
    class Running {
    public:
        // The outermost click begins with no stop asked: an Escape of an earlier moment is no
        // request to stop this one.
        explicit Running(WindowWork& work) : work_(work) {
            if (work_.running_++ == 0) work_.stopAsked_ = false;
        }
        ~Running() { --work_.running_; }
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;

    private:
        WindowWork& work_;
    };

    bool workEndsHere() const { return running_ < depth_ || running_ == 0; }
    void endWork();

    Toolkit& toolkit_;
    WorkWindow& window_;
    int running_ = 0;
    int depth_ = 0;  // how many clicks were running when the work began
    bool working_ = false;
    bool closeAsked_ = false;
    bool stopAsked_ = false;
};

// A picture of the window as data, on a grid of its own that a toolkit stretches over the
// picture's place inside its border: steps drawn in order, then the border.
struct PictureStep {
    enum class Kind { Fill, Line };
    Kind kind = Kind::Fill;
    Rgb colour{};
    // A fill's corners (left, top, right, bottom); a line's ends (x1, y1, x2, y2). Grid units.
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
    int width = 0;  // a line's, in grid units across it
};

struct Picture {
    int gridWidth = 1;
    int gridHeight = 1;
    std::vector<PictureStep> steps;
};

// The border every picture has, one pixel wide.
inline constexpr Rgb PictureBorder{40, 40, 40};

// The named picture of an image control ("flag_it", "flag_uk"); an unknown name has no steps
// and shows only its border.
const Picture& picture(std::string_view name);

// What a picture shows, in words, for screen readers and tool tips; an unknown name is itself.
std::string pictureDescription(std::string_view name);

// A rectangle of pixels: left and top inside, right and bottom just outside.
struct PixelRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// Where a fill of the picture falls in area, each edge on the nearest whole pixel, so no edge
// blurs and bands of one width on the grid are as wide as the pixels allow (a flag's outer bands
// are alike). Lines are drawn stretched with the grid.
PixelRect fillPixels(const Picture& picture, const PictureStep& fill, const PixelRect& area);

}  // namespace platform
