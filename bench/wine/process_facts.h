#pragma once

// What the Windows benchmarks tell of a process beside its time: its peak memory and its threads,
// as Windows counts them.

#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>
#include <tlhelp32.h>

#include <atomic>
#include <cstdio>
#include <thread>

namespace peer {

// The process's largest working set so far, in KiB.
inline unsigned long long peakWorkingSetKiB(HANDLE process) {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (GetProcessMemoryInfo(process, &counters, sizeof counters) == FALSE) return 0;
    return counters.PeakWorkingSetSize / 1024;
}

// The threads the process runs now.
inline int threadsOf(DWORD processId) {
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return 0;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    int threads = 0;
    for (BOOL more = Thread32First(snapshot, &entry); more != FALSE; more = Thread32Next(snapshot, &entry)) {
        if (entry.th32OwnerProcessID == processId) ++threads;
    }
    CloseHandle(snapshot);
    return threads;
}

// The most threads a process ran at once while it lived, counted every 2 ms on a thread of its
// own, so the watcher's own waits are not slowed.
class ThreadPeak {
public:
    explicit ThreadPeak(DWORD processId)
        : watcher_([this, processId] {
              while (!done_.load()) {
                  const int now = threadsOf(processId);
                  if (now > peak_.load()) peak_.store(now);
                  Sleep(2);
              }
          }) {}
    ThreadPeak(const ThreadPeak&) = delete;
    ThreadPeak& operator=(const ThreadPeak&) = delete;
    ~ThreadPeak() { stop(); }

    int stop() {
        done_.store(true);
        if (watcher_.joinable()) watcher_.join();
        return peak_.load();
    }

private:
    std::atomic<bool> done_{false};
    std::atomic<int> peak_{0};
    std::thread watcher_;
};

// What a peer prints of itself at its end: "peak_kib" and "threads" lines.
inline void printOwnFacts() {
    std::printf("peak_kib %llu\nthreads %d\n", peakWorkingSetKiB(GetCurrentProcess()),
                threadsOf(GetCurrentProcessId()));
}

}  // namespace peer
