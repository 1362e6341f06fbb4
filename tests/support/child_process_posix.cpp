/*
 * Forks children for work the test process must not do itself. textFromChild brings a result back
 * through a pipe and reaps the child, while HeldByChild keeps its child alive until end() kills
 * it. Children leave by _Exit, so the parent's exit handlers and buffered output are not run a
 * second time in the copy.
 */
#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>

#include "tests/support/child_process.h"

namespace testing_support {

void dropFileAccessOverride() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct caps[2]{};
    if (syscall(SYS_capget, &header, caps) != 0) std::_Exit(3);
    // Both bits lie in the first 32 capabilities, hence caps[0]. Only the effective set is
    // changed.
    caps[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    if (syscall(SYS_capset, &header, caps) != 0) std::_Exit(3);
}

namespace {

void writeAll(int fd, const std::string& text) {
    // write may take only part of the text, so the loop goes on from what was accepted.
    for (std::size_t done = 0; done < text.size();) {
        const auto n = write(fd, text.data() + done, text.size() - done);
        if (n <= 0) std::_Exit(5);
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace

std::string textFromChild(const std::function<std::string()>& act) {
    int ends[2];
    if (pipe(ends) != 0) return "child failed, no pipe";
    const pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        int status = 0;
        try {
            writeAll(ends[1], act());
        } catch (...) {
            status = 2;
        }
        std::_Exit(status);
    }
    // While the parent kept this end open, the read below would never see the end of the text.
    close(ends[1]);
    std::string text;
    char buffer[4096];
    // Reads to the end before waiting: a child with more text than the pipe holds would otherwise
    // block in write while the parent waited for it.
    for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) != 0;) {
        if (n > 0)
            text.append(buffer, static_cast<std::size_t>(n));
        else if (errno != EINTR)
            break;
    }
    close(ends[0]);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return "child failed, not started";
    // The number is the raw wait status, so an act that throws (exit code 2) shows as 512 on
    // Linux.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "child failed, status " + std::to_string(status);
    return text;
}

HeldByChild::HeldByChild(const std::function<bool()>& take) {
    int ready[2];
    if (pipe(ready) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
        const char answer = take() ? 'y' : 'n';
        (void)!write(ready[1], &answer, 1);
        pause();
        std::_Exit(0);
    }
    char answer = 'n';
    if (pid_ > 0 && read(ready[0], &answer, 1) == 1) taken_ = answer == 'y';
    close(ready[0]);
    close(ready[1]);
}

HeldByChild::~HeldByChild() { end(); }

void HeldByChild::end() {
    // Lets the destructor follow an explicit end(), and keeps kill from a pid of -1, which would
    // signal every process it may reach.
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

}  // namespace testing_support
