#include <windows.h>

#include <atomic>

#include "platform/program/stop_requests.h"

// The requests to end the program from outside are the console's events on Windows: Ctrl+C,
// Ctrl+Break, the console closed, the user logging off, the system shutting down. The handler runs
// on a thread of its own; it marks the request and holds the system off until the pass has made
// its file whole, as the system ends the process when the handler returns. (A window's end of the
// session is the toolkit's: it refuses WM_QUERYENDSESSION while a pass works.)

namespace platform {

namespace {

std::atomic<DWORD> caught{0};
std::atomic<bool> marking{false};
HANDLE finished = nullptr;  // set when the request is acted on or no longer held back

// Shorter than the time the system grants a handler before it ends the process anyway.
constexpr DWORD LongestHold = 4500;

BOOL WINAPI markRequest(DWORD event) {
    if (!marking) return FALSE;
    caught = event + 1;
    WaitForSingleObject(finished, LongestHold);
    // Handled: the process ends by endIfRequested, or by the system once this returns.
    return TRUE;
}

}  // namespace

DeferredStop::DeferredStop() {
    caught = 0;
    if (finished == nullptr) finished = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ResetEvent(finished);
    marking = true;
    SetConsoleCtrlHandler(markRequest, TRUE);
}

DeferredStop::~DeferredStop() {
    marking = false;
    SetConsoleCtrlHandler(markRequest, FALSE);
    caught = 0;
    SetEvent(finished);
}

bool DeferredStop::requested() const { return caught != 0; }

void DeferredStop::endIfRequested() {
    const DWORD event = caught;
    if (event == 0) return;
    // The code a console program ends with when Ctrl+C or the console's close ends it.
    ExitProcess(STATUS_CONTROL_C_EXIT);
}

}  // namespace platform
