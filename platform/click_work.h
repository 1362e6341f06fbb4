#pragma once

// What the window toolkits keep of the clicks under way and of the work one of them shows: when
// that work ends, and what a close asked for meanwhile does.

#include <utility>

namespace platform {

class ClickWork {
public:
    // Counts a click from its start to its end, also when its handler unwinds.
    class Click {
    public:
        // The outermost click begins with no stop asked: an Escape of an earlier moment is no
        // request to stop this one.
        explicit Click(ClickWork& work) : work_(work) {
            if (work_.running_++ == 0) work_.stopAsked_ = false;
        }
        ~Click() { --work_.running_; }
        Click(const Click&) = delete;
        Click& operator=(const Click&) = delete;

    private:
        ClickWork& work_;
    };

    bool inClick() const { return running_ > 0; }
    bool working() const { return working_; }

    // The work begins, or goes on: it belongs to the clicks running when it began.
    void workShown() {
        if (!working_) depth_ = running_;
        working_ = true;
    }

    // Whether the work ends now that a click has ended: it ends with the click that started it,
    // also a pass clicked inside a scan's pump, and at the latest with the last click.
    bool workEndsHere() const { return running_ < depth_ || running_ == 0; }

    void endWork() { working_ = false; }

    // A close asked for now: while work is under way it waits for the work's end (true). A rewrite
    // must not be cut off.
    bool closeWaits() {
        if (working_) closeAsked_ = true;
        return working_;
    }
    bool closeWaiting() const { return closeAsked_; }

    // The stop key pressed in the window: a request to stop the running click's work, none while
    // no click runs.
    void stopKeyPressed() {
        if (inClick()) stopAsked_ = true;
    }
    bool takeStopRequest() { return std::exchange(stopAsked_, false); }

private:
    int running_ = 0;
    int depth_ = 0;  // how many clicks were running when the work began
    bool working_ = false;
    bool closeAsked_ = false;
    bool stopAsked_ = false;
};

}  // namespace platform
