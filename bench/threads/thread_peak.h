#pragma once

// The most threads a process ran at once while some work went on, seen by a thread of its own
// that counts the entries of the process's /proc/PID/task folder every half millisecond: a
// benchmark names the threads each side used beside its time. A thread that lived less than a
// look's time apart may go unseen.

#include <dirent.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace bench {

class ThreadPeak {
public:
    // taskFolder: "/proc/self/task" or "/proc/PID/task".
    explicit ThreadPeak(std::string taskFolder)
        : folder_(std::move(taskFolder)), watcher_([this] {
              while (!done_.load()) {
                  peak_.store(std::max(peak_.load(), count()));
                  std::this_thread::sleep_for(std::chrono::microseconds(500));
              }
          }) {}
    ThreadPeak(const ThreadPeak&) = delete;
    ThreadPeak& operator=(const ThreadPeak&) = delete;
    ~ThreadPeak() { stop(); }

    // The threads there now.
    int count() const {
        DIR* folder = opendir(folder_.c_str());
        if (folder == nullptr) return 0;
        int threads = 0;
        while (const dirent* entry = readdir(folder)) {
            if (entry->d_name[0] != '.') ++threads;
        }
        closedir(folder);
        return threads;
    }

    // Ends the watch; the most threads seen.
    int stop() {
        done_.store(true);
        if (watcher_.joinable()) watcher_.join();
        return peak_.load();
    }

private:
    std::string folder_;
    std::atomic<bool> done_{false};
    std::atomic<int> peak_{0};
    std::thread watcher_;
};

}  // namespace bench
