#pragma once

// Failures that need a process of their own (POSIX): privileges dropped or a limit set in a
// child, so that a file fails for root as a read-only file does, and the test process is left as
// it was.

#include <functional>
#include <string>

namespace testing_support {

// Root opens any file; without the two capabilities that let it, the permission bits hold for
// root as for anyone else. Nothing to drop for another user. Ends the process with 3 when the
// capabilities cannot be changed.
void dropFileAccessOverride();

// Runs act in a child process and returns the text act returned; the child's memory is lost, so
// the text comes back through a pipe. A child that throws, exits early or dies gives back
// "child failed, status N" instead, which no test expects.
std::string textFromChild(const std::function<std::string()>& act);

// A child process that takes something (a lock) with take and holds it, as another window
// would, until end() or the destructor kills it. The objects take uses are the child's copies of
// the parent's, so they stay alive in the child while it waits.
class HeldByChild {
public:
    explicit HeldByChild(const std::function<bool()>& take);
    ~HeldByChild();
    HeldByChild(const HeldByChild&) = delete;
    HeldByChild& operator=(const HeldByChild&) = delete;

    // Whether the child took it.
    bool taken() const { return taken_; }
    // Kills the child and waits for it: what it held is let go.
    void end();

private:
    int pid_ = -1;
    bool taken_ = false;
};

}  // namespace testing_support
