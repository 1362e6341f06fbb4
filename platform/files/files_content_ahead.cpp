#include "platform/files/files_content_ahead.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/files/internal/ahead_text.h"
#include "platform/files/internal/files_common.h"
#include "platform/files/internal/files_host.h"
#include "platform/text/text.h"

namespace platform {

namespace {

constexpr unsigned MostReaders = 4;

unsigned readerCount(std::size_t files) {
    const unsigned cores = std::thread::hardware_concurrency();
    const unsigned spare = cores > 1 ? cores - 1 : 0;
    return static_cast<unsigned>(std::min<std::size_t>({MostReaders, spare, files}));
}

std::int64_t nanosecondsNow() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// A later write gives an older file a time of its own; one within a step of the clock after a
// recent write could leave it as it was.
bool writtenRecently(const host::FileStamp& stamp) {
    return nanosecondsNow() - stamp.modified < ContentReadAhead::RecentNanoseconds;
}

// Reads exactly size bytes; false when the file ends sooner or a read fails. A file that grew
// meanwhile has new times, which its turn finds.
bool readExactly(host::FileHandle file, std::vector<char>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const auto got = host::readSome(file, bytes.data() + done, bytes.size() - done);
        if (got.failed() || *got == 0) return false;
        done += *got;
    }
    return true;
}

}  // namespace

struct ContentReadAhead::State {
    enum class Stage { Reading, Read, Left };

    struct Slot {
        Stage stage = Stage::Reading;
        std::size_t reserved = 0;  // bytes counted in bytesHeld for it
        AheadFile file;
        std::string hostPath;
        host::FileStamp stamp;
    };

    // Waking a thread, and meeting the lock taken, cost more than reading a small file: a reader
    // takes up a batch of files at a time, sleeping readers wake only when the caller has made
    // room for several batches, and the caller takes every file read so far at once.
    static constexpr std::size_t Batch = 8;
    static constexpr std::size_t WakeAt = 4 * Batch;

    State(std::vector<std::string> p, std::string_view s) : paths(std::move(p)), search(s) {}

    const std::vector<std::string> paths;
    const AheadSearch search;  // shared by the readers

    std::mutex mutex;
    std::condition_variable forReaders;  // files to take up
    std::condition_variable forRoom;     // bytes freed, or the caller's turn moved
    std::condition_variable forCaller;   // files read
    std::deque<Slot> window;             // the files from first on, as far as the readers have taken them up
    std::size_t first = 0;               // the index of window's front
    std::size_t turn = 0;                // the index the caller took last: the readers keep within reach of it
    bool callerWaits = false;
    std::atomic<bool> stopping = false;  // set under the lock, read without it between two files
    // Reserved by the files read and not yet used or dropped; changed without the lock while
    // there is room, so readers waiting for room are counted.
    std::atomic<std::size_t> bytesHeld = 0;
    std::atomic<std::size_t> waitingForRoom = 0;
    std::vector<std::thread> readers;

    // The caller's own: the files it took from the window, from pulledFirst on.
    std::deque<Slot> pulled;
    std::size_t pulledFirst = 0;
    std::size_t callerNext = 0;  // no earlier index is asked for again

    std::size_t nextToRead() const { return first + window.size(); }

    // How many files a reader may take up now, when it would take up no fewer than least.
    std::size_t filesToTakeUp(std::size_t least) const {
        const auto next = nextToRead();
        const auto end = std::min(paths.size(), turn + MostFilesAhead);
        if (next >= end || bytesHeld >= MostBytesAhead) return 0;
        const auto room = end - next;
        if (room < least && end < paths.size()) return 0;
        return std::min(room, Batch);
    }

    Slot* slotOf(std::size_t index) {
        if (index < first || index >= nextToRead()) return nullptr;
        return &window[index - first];
    }

    void readOn() {
        // Room made before anything is taken up: from there to the batch's handing over nothing
        // throws, so no file taken up is left for ever in the reading.
        std::vector<Slot> batch;
        batch.reserve(Batch);
        std::unique_lock lock(mutex);
        for (;;) {
            auto count = filesToTakeUp(Batch);
            if (count == 0) {
                forReaders.wait(lock, [this] { return stopping || filesToTakeUp(WakeAt) > 0; });
                count = filesToTakeUp(Batch);
            }
            if (stopping) return;
            const auto from = nextToRead();
            window.resize(window.size() + count);
            const bool more = filesToTakeUp(Batch) > 0;
            lock.unlock();
            if (more) forReaders.notify_one();
            batch.clear();
            for (auto index = from; index < from + count && !stopping; ++index) batch.push_back(readOrLeave(index));
            lock.lock();
            publish(from, batch);
            if (callerWaits) {
                lock.unlock();
                forCaller.notify_one();
                lock.lock();
            }
        }
    }

    Slot readOrLeave(std::size_t index) {
        Slot read;
        try {
            readFile(index, read);
        } catch (...) {
            // Out of memory, say: this file is left to its turn.
            read.file = {};
            read.stage = Stage::Left;
            release(read);
        }
        return read;
    }

    // Hands over, under the lock, what was read of the files from from on; a file the caller
    // went past meanwhile is dropped.
    void publish(std::size_t from, std::vector<Slot>& batch) {
        for (std::size_t i = 0; i < batch.size(); ++i) {
            if (auto* slot = slotOf(from + i)) {
                *slot = std::move(batch[i]);
            } else {
                release(batch[i], Locked::Yes);
            }
        }
    }

    // Reads the file at index into slot.
    void readFile(std::size_t index, Slot& slot) {
        slot.stage = Stage::Left;
        host::Found found;
        const auto opened = host::openForReading(paths[index], &found);
        if (opened.error.failed()) return;
        const bool room = found.stamp.size <= MostBytesAhead && !writtenRecently(found.stamp) &&
                          reserve(index, static_cast<std::size_t>(found.stamp.size), slot);
        if (room) {
            slot.file.bytes.resize(slot.reserved);
            if (readExactly(opened.file, slot.file.bytes)) slot.stage = Stage::Read;
        }
        if (slot.stage != Stage::Read) {
            files_common::closeAfterReading(opened.file);
            release(slot);
            return;
        }
        auto& file = slot.file;
        file.identity = found.stamp.identity;
        if (!found.stamp.hasWholeIdentity()) {
            const auto whole = host::identityOf(opened.file);
            if (!whole) {
                files_common::closeAfterReading(opened.file);
                release(slot);
                return;
            }
            file.identity = *whole;
        }
        file.foundAsWritten = found.asWritten;
        search.prepare(file);
        files_common::closeAfterReading(opened.file);
        slot.hostPath = std::move(found.hostPath);
        slot.stamp = found.stamp;
    }

    bool reserveIfRoom(std::size_t size) {
        auto held = bytesHeld.load();
        do {
            if (held + size > MostBytesAhead) return false;
        } while (!bytesHeld.compare_exchange_weak(held, held + size));
        return true;
    }

    // Reserves room for size bytes, waiting while there is none; the file the caller takes next
    // always gets it, so the caller never waits on a reader that waits on the caller. False when
    // the file is no longer wanted.
    bool reserve(std::size_t index, std::size_t size, Slot& slot) {
        bool reserved = reserveIfRoom(size);
        if (!reserved) {
            std::unique_lock lock(mutex);
            ++waitingForRoom;
            forRoom.wait(lock, [&] {
                if (stopping || index < first) return true;
                if (index == turn) {
                    bytesHeld += size;
                    reserved = true;
                }
                return reserved || (reserved = reserveIfRoom(size));
            });
            --waitingForRoom;
        }
        if (reserved) slot.reserved = size;
        return reserved;
    }

    enum class Locked { No, Yes };

    // Frees the room a slot held; readers waiting for room are told, through the lock, so that
    // none misses it between looking and sleeping.
    void release(Slot& slot, Locked locked = Locked::No) {
        if (slot.reserved == 0) return;
        bytesHeld -= slot.reserved;
        slot.reserved = 0;
        if (waitingForRoom == 0) return;
        if (locked == Locked::No) {
            // Taken and let go: a reader between looking for room and sleeping holds it.
            const std::lock_guard lock(mutex);
        }
        forRoom.notify_all();
    }

    // Moves the files read from index on into pulled, waiting while the one at index is being
    // read; pulled stays empty when the readers have not reached index.
    void pull(std::size_t index) {
        std::unique_lock lock(mutex);
        while (!window.empty() && first < index) {
            release(window.front(), Locked::Yes);
            window.pop_front();
            ++first;
        }
        first = std::max(first, index);
        turn = index;
        if (window.empty()) {
            // Not reached: the caller reads it, and the readers go on after it.
            first = turn = index + 1;
        } else if (window.front().stage == Stage::Reading) {
            callerWaits = true;
            forCaller.wait(lock, [this] { return window.front().stage != Stage::Reading; });
            callerWaits = false;
        }
        pulledFirst = first;
        while (!window.empty() && window.front().stage != Stage::Reading) {
            pulled.push_back(std::move(window.front()));
            window.pop_front();
            ++first;
        }
        wakeReaders(lock);
    }

    // After the caller's turn moved: readers with room enough wake, and so does a reader waiting
    // for room for the file now at the turn.
    void wakeReaders(std::unique_lock<std::mutex>& lock) {
        const bool wake = filesToTakeUp(WakeAt) > 0;
        const bool room = waitingForRoom > 0;
        lock.unlock();
        if (wake) forReaders.notify_one();
        if (room) forRoom.notify_all();
    }

    // The readers see the caller's turn move while it goes through what it pulled, so that they
    // read on meanwhile instead of all at once when it next pulls.
    void moveTurn(std::size_t index) {
        if (index < turn + WakeAt) return;
        std::unique_lock lock(mutex);
        turn = index;
        wakeReaders(lock);
    }

    // The caller's slot for index, read or left; none when the readers had not reached it.
    std::optional<Slot> takeSlot(std::size_t index) {
        while (!pulled.empty() && pulledFirst < index) {
            release(pulled.front());
            pulled.pop_front();
            ++pulledFirst;
        }
        if (pulled.empty()) {
            pull(index);
        } else {
            moveTurn(index);
        }
        if (pulled.empty()) return std::nullopt;
        auto slot = std::move(pulled.front());
        pulled.pop_front();
        ++pulledFirst;
        release(slot);
        return slot;
    }
};

ContentReadAhead::ContentReadAhead(std::vector<std::string> paths, std::string_view search)
    : state_(std::make_unique<State>(std::move(paths), search)) {
    auto& s = *state_;
    const auto count = readerCount(s.paths.size());
    try {
        s.readers.reserve(count);
        for (unsigned i = 0; i < count; ++i) {
            s.readers.emplace_back([&s] {
                try {
                    s.readOn();
                } catch (...) {
                    // Out of memory before taking up a batch, say: this reader stops, and the
                    // others or the caller read the files.
                }
            });
        }
    } catch (const std::system_error&) {
        // No more threads to be had: the ones started read on their own.
    }
}

ContentReadAhead::~ContentReadAhead() {
    {
        const std::lock_guard lock(state_->mutex);
        state_->stopping = true;
    }
    state_->forReaders.notify_all();
    state_->forRoom.notify_all();
    for (auto& reader : state_->readers) reader.join();
}

std::optional<AheadFile> ContentReadAhead::take(std::size_t index, std::string_view path) {
    auto& s = *state_;
    // An index already gone past is read by the caller, and the readers keep their place.
    if (index < s.callerNext) return std::nullopt;
    s.callerNext = index + 1;
    auto slot = s.takeSlot(index);
    if (!slot || slot->stage != State::Stage::Read || s.paths[index] != path) return std::nullopt;
    const auto now = host::stampAt(slot->hostPath);
    if (!now || !now->sameAs(slot->stamp)) return std::nullopt;
    return std::move(slot->file);
}

bool ContentReadAhead::awaitRead(std::size_t index) {
    auto& s = *state_;
    if (index >= s.pulledFirst && index < s.pulledFirst + s.pulled.size()) {
        return s.pulled[index - s.pulledFirst].stage == State::Stage::Read;
    }
    std::unique_lock lock(s.mutex);
    s.callerWaits = true;
    s.forCaller.wait(lock, [&] {
        const auto* slot = s.slotOf(index);
        return index < s.first || (slot != nullptr && slot->stage != State::Stage::Reading) || s.readers.empty();
    });
    s.callerWaits = false;
    const auto* slot = s.slotOf(index);
    return slot != nullptr && slot->stage == State::Stage::Read;
}

}  // namespace platform
