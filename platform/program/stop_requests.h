#pragma once

// The requests to end the program that arrive from outside (on POSIX the signals SIGTERM, SIGINT
// and SIGHUP: a terminal closed, a log-out, a "force quit"), held back while a file is being
// rewritten, so the file can first be finished or put back and the log written out.

namespace platform {

class DeferredStop {
public:
    // From now on a request is only marked. A request the process was told to ignore (a program
    // started with nohup) stays ignored. One DeferredStop lives at a time.
    DeferredStop();
    // Requests are handled as before again; a marked one that endIfRequested did not act on is
    // dropped.
    ~DeferredStop();
    DeferredStop(const DeferredStop&) = delete;
    DeferredStop& operator=(const DeferredStop&) = delete;

    // Whether a request came since construction. Cheap enough to ask between two lines.
    bool requested() const;

    // When a request came, ends the program as that request would have ended it; otherwise
    // returns at once.
    void endIfRequested();
};

}  // namespace platform
