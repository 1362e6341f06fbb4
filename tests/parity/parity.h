#pragma once

// One table of scenarios that both windows go through, the Linux one on Qt's offscreen platform
// and the Windows one under Wine, each written out as a transcript (the boxes shown and answered,
// the list, the count, the log and the tree) in which the tree's and the program folder's paths
// and the log's clock are masked. The two hosts' transcripts must be the same, byte for byte.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/toolkit/toolkit.h"

namespace parity {

// The real window of a host, worked as a person works it.
class WindowDriver {
public:
    virtual ~WindowDriver() = default;
    WindowDriver() = default;
    WindowDriver(const WindowDriver&) = delete;
    WindowDriver& operator=(const WindowDriver&) = delete;

    virtual platform::Toolkit& toolkit() = 0;
    // Types text into a text box, its old text replaced.
    virtual void type(const std::string& control, const std::string& text) = 0;
    // Clicks a control and answers the message boxes its click shows, in turn, with answers (one
    // letter a box: Y yes, N no, O ok); gives each box's prompt, its line breaks as "\n".
    virtual std::vector<std::string> click(const std::string& control, const std::string& answers) = 0;
    // Clicks a list entry with the Control key held, adding it to the selection.
    virtual void selectEntry(int position) = 0;
};

// Runs every scenario on a window that driver makes anew for each, in a fresh tree and program
// folder below work, and writes each transcript to out/<scenario>.txt. The names written.
using WindowMaker = std::unique_ptr<WindowDriver> (*)(const std::string& programFolder);
std::vector<std::string> runAll(WindowMaker makeWindow, const std::filesystem::path& work,
                                const std::filesystem::path& out);

}  // namespace parity
