#include "platform/files/files_content_ahead.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/files/internal/ahead_pace.h"
#include "platform/files/internal/ahead_text.h"
#include "platform/files/internal/files_common.h"
#include "platform/files/internal/files_host.h"
#include "platform/text/text.h"

namespace platform {

namespace {

using ahead_pace::Step;

// Eight readers searched the trees of files of some kilobytes fastest, and those of tiny files as
// fast as six: more wait on each other's lock and the caller's.
constexpr unsigned MostReaders = 8;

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

// Takes the lock, trying a while before sleeping on it: it is held only for a few moves, and a
// thread put to sleep and woken again costs more than that.
void lockSoon(std::unique_lock<std::mutex>& lock) {
    for (int tries = 0; tries < 200; ++tries) {
        if (lock.try_lock()) return;
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }
    lock.lock();
}

// Items in order, in room made once for at least a given number of them: no item costs an
// allocation, nor its freeing on another thread. An item gone from the front stays as it was left
// until the place is taken again.
template <class T>
class Ring {
public:
    explicit Ring(std::size_t atLeast) : items_(std::bit_ceil(std::max<std::size_t>(atLeast, 1))) {}
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T& operator[](std::size_t i) { return items_[(head_ + i) & (items_.size() - 1)]; }
    const T& operator[](std::size_t i) const { return items_[(head_ + i) & (items_.size() - 1)]; }
    T& front() { return (*this)[0]; }
    // The place after the last, as it was left: the caller sets it whole.
    T& pushBack() {
        if (size_ == items_.size()) throw std::logic_error("more items than the room made for them");
        return (*this)[size_++];
    }
    void popFront() {
        head_ = (head_ + 1) & (items_.size() - 1);
        --size_;
    }

private:
    std::vector<T> items_;
    std::size_t head_ = 0;
    std::size_t size_ = 0;
};

// A file open for reading, closed at the latest when it goes.
struct InputFile {
    host::FileHandle file = host::NoFile;
    explicit InputFile(host::FileHandle opened) : file(opened) {}
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile() { close(); }
    void close() {
        if (file != host::NoFile) files_common::closeAfterReading(std::exchange(file, host::NoFile));
    }
};

}  // namespace

// Why the caller never waits for ever. It waits only for the file at its turn, and only while a
// reader has it: that reader is opening or reading it, which ends, or waits for room. Room is
// granted in list order: a file gets room only when no file before it, from the turn on, is
// still to get its own. So while the file at the turn waits for room, no file after it holds
// any, and the files before it were dropped, their room given back, before the caller looked for
// it: all the room is free but what readers of dropped files still read, which they give back
// when done, and the file fits, as it is no larger than the room. A file is handed over as soon
// as it is read (its reader takes up the next under the same lock), and the caller is woken when
// it is the one awaited. A small file needs no room: at most MostFilesAhead of them wait; the
// bytes of those the caller is done with go to the readers at its next lock, and the next reader
// to take up a file frees them first, outside the lock (larger ones the caller frees itself, as
// their room is given back). One lock guards the whole state, tried a while before a thread
// sleeps on it; no thread holds it while it waits, reads or tells its pace, and no reader holds a
// file open while it waits for room.
struct ContentReadAhead::State {
    enum class Stage {
        Opening,    // taken up by a reader, which has not yet got room for it nor found it needs none
        WantsRoom,  // its reader waits for room to read it
        Reading,    // its reader has room for it, and reads it
        Read,
        Left,  // to be read at its turn
    };

    struct Slot {
        Stage stage = Stage::Opening;
        std::size_t room = 0;  // granted to it and counted in held
        AheadFile file;
        // Where it was found and as it was, to be looked at again at its turn.
        std::string hostPath;
        host::FileStamp stamp;
        // When its reader took it up: the time, and how often the caller had been held up.
        std::chrono::steady_clock::time_point takenUp;
        std::uint64_t holdUpsBefore = 0;
    };

    // Sleeping readers wake only when several files can be taken up: waking a thread costs more
    // than reading a small file.
    static constexpr std::size_t WakeAt = 128;

    State(std::vector<std::string> p, std::string_view s, AheadUse u)
        : paths(std::move(p)),
          search(s),
          use(u),
          room(ahead_pace::contentRoom()),
          smallFile(room / (2 * MostFilesAhead)),
          freshFor(ahead_pace::freshFor()) {}

    const std::vector<std::string> paths;
    const AheadSearch search;  // shared by the readers
    const AheadUse use;
    const std::size_t room;
    // A file no larger needs no room: at most MostFilesAhead of them wait, in half the room.
    const std::size_t smallFile;
    const std::chrono::nanoseconds freshFor;

    std::mutex mutex;
    std::condition_variable forWork;    // files to take up, or stopping
    std::condition_variable forRoom;    // room given back, or the order moved on
    std::condition_variable forCaller;  // the file at the turn handed over
    // The files from first on that readers took up; the files handed over that the caller took
    // at once. Both are files from the turn on and short of MostFilesAhead after it.
    Ring<Slot> window{std::min(paths.size(), MostFilesAhead)};
    std::size_t first = 0;
    std::size_t turn = 0;  // the caller's: no file before it is wanted any more
    std::size_t held = 0;  // room granted and not given back
    std::size_t idleReaders = 0;
    std::size_t waitingForRoom = 0;
    bool callerWaits = false;
    bool stopping = false;
    std::uint64_t holdUps = 0;  // the caller's; written under the lock
    std::vector<std::thread> readers;
    // The caller's own: no earlier index is asked for again; the files handed over that it took
    // at once, from pulledFirst on; the room of the one it has, and of those it went past, which
    // it gives back at its next lock.
    std::size_t callerNext = 0;
    Ring<Slot> pulled{std::min(paths.size(), MostFilesAhead)};
    std::size_t pulledFirst = 0;
    std::size_t handedRoom = 0;
    std::size_t owed = 0;
    std::vector<std::vector<char>> spent;   // the small files' bytes done with, since the last lock
    std::vector<std::vector<char>> toFree;  // under the lock: spent, for the next reader to free

    std::size_t nextToTakeUp() const { return first + window.size(); }

    // Whether a reader may take up a file now, with at least least of them in reach or the
    // list's end.
    bool mayTakeUp(std::size_t least) const {
        const auto next = nextToTakeUp();
        const auto end = std::min(paths.size(), turn + MostFilesAhead);
        return next < end && (end - next >= least || end == paths.size());
    }

    Slot* slotOf(std::size_t index) {
        return index >= first && index < nextToTakeUp() ? &window[index - first] : nullptr;
    }

    static bool finished(const Slot& slot) { return slot.stage == Stage::Read || slot.stage == Stage::Left; }

    // Whether what a reader read of a file read stands for what the caller would read at its turn,
    // with no look at it: for a search, when the file was taken up shortly before and the caller
    // was not held up since. The caller's own: holdUps is written only by it.
    bool standsForItsTurn(const Slot& slot) const {
        return use == AheadUse::Search && slot.holdUpsBefore == holdUps &&
               std::chrono::steady_clock::now() - slot.takenUp < freshFor;
    }

    // Whether the file at index, taken up, gets size bytes of room now: every file before it
    // has its room or needs none, and the room is there.
    bool roomFor(std::size_t index, std::size_t size) const {
        for (auto i = first; i < index; ++i) {
            const auto stage = window[i - first].stage;
            if (stage == Stage::Opening || stage == Stage::WantsRoom) return false;
        }
        return held + size <= room;
    }

    void giveBack(std::size_t bytes) {
        if (bytes == 0) return;
        held -= bytes;
        if (waitingForRoom > 0) forRoom.notify_all();
    }

    // The file a reader handed over last, until it tells so and frees what the caller went past
    // meanwhile, both outside the lock: the next file is taken up under the lock it was handed
    // over in.
    struct LastHanded {
        std::optional<std::size_t> index;
        Slot left;

        void settle() {
            if (!index) return;
            left = {};
            ahead_pace::at(Step::HandedOver, *index);
            index.reset();
        }
    };

    void readOn() {
        std::unique_lock lock(mutex, std::defer_lock);
        lockSoon(lock);
        LastHanded last;
        while (!stopping) {
            if (!mayTakeUp(1)) {
                lock.unlock();
                last.settle();
                ahead_pace::at(Step::Idle, 0);
                lockSoon(lock);
                ++idleReaders;
                forWork.wait(lock, [this] { return stopping || mayTakeUp(WakeAt); });
                --idleReaders;
                continue;
            }
            const auto index = nextToTakeUp();
            window.pushBack() = Slot{};
            if (idleReaders > 0 && mayTakeUp(WakeAt)) forWork.notify_one();
            readOne(index, lock, last);
        }
        lock.unlock();
        last.settle();
        ahead_pace::at(Step::Done, 0);
    }

    // Reads the file at index and hands it over; lock is held before and after, and last is
    // settled meanwhile and then names this file.
    void readOne(std::size_t index, std::unique_lock<std::mutex>& lock, LastHanded& last) {
        auto freeing = std::exchange(toFree, {});
        Slot read;
        read.holdUpsBefore = holdUps;
        lock.unlock();
        last.settle();
        read.takenUp = std::chrono::steady_clock::now();
        freeing.clear();
        bool wanted = false;
        try {
            wanted = readFile(index, read, lock);
        } catch (...) {
            // Out of memory, say: this file is left to its turn.
            if (lock.owns_lock()) lock.unlock();
            wanted = false;
        }
        if (!wanted) read.file = {};
        lockSoon(lock);
        handOver(index, read, wanted);
        last.index = index;
        last.left = std::move(read);
    }

    // Reads the file at index into read, with room for it when it needs some; false when it is
    // left to its turn. Called and returns with lock not held.
    bool readFile(std::size_t index, Slot& read, std::unique_lock<std::mutex>& lock) {
        ahead_pace::at(Step::TakingUp, index);
        host::Found found;
        const auto opened = host::openForReading(paths[index], &found);
        if (opened.error.failed()) return false;
        InputFile input{opened.file};
        const auto size = static_cast<std::size_t>(found.stamp.size);
        if (found.stamp.size > room || writtenRecently(found.stamp)) return false;
        if (size > smallFile) {
            // No file is held open while its reader waits: on some hosts another program could
            // not replace or remove it meanwhile. Opened again, it must be the one given room.
            bool closed = false;
            if (!awaitRoom(index, size, read, lock, [&] {
                    input.close();
                    closed = true;
                })) {
                return false;
            }
            if (closed) {
                const auto given = found.stamp;
                const auto again = host::openForReading(paths[index], &found);
                if (again.error.failed()) return false;
                input.file = again.file;
                if (!found.stamp.sameAs(given)) return false;
            }
        }
        ahead_pace::at(Step::Reading, index);
        auto& file = read.file;
        file.bytes.resize(size);
        if (!readExactly(input.file, file.bytes)) return false;
        file.identity = found.stamp.identity;
        if (use == AheadUse::Rewrite && !found.stamp.hasWholeIdentity()) {
            const auto whole = host::identityOf(input.file);
            if (!whole) return false;
            file.identity = *whole;
        }
        file.state = found.stamp;
        file.state.identity = file.identity;
        file.foundAsWritten = found.asWritten;
        search.prepare(file);
        read.hostPath = std::move(found.hostPath);
        read.stamp = found.stamp;
        return true;
    }

    // Waits for size bytes of room for the file at index, in list order, calling beforeWaiting
    // when it must wait; false when the file is no longer wanted. Called and returns with lock
    // not held.
    bool awaitRoom(std::size_t index, std::size_t size, Slot& read, std::unique_lock<std::mutex>& lock,
                   const std::function<void()>& beforeWaiting) {
        lockSoon(lock);
        if (stopping || slotOf(index) == nullptr) {
            lock.unlock();
            return false;
        }
        slotOf(index)->stage = Stage::WantsRoom;
        if (!roomFor(index, size)) {
            lock.unlock();
            beforeWaiting();
            ahead_pace::at(Step::WaitingToRead, index);
            lockSoon(lock);
            ++waitingForRoom;
            forRoom.wait(lock, [&] { return stopping || index < first || roomFor(index, size); });
            --waitingForRoom;
        }
        const bool granted = !stopping && index >= first;
        if (granted) {
            held += size;
            read.room = size;
            slotOf(index)->stage = Stage::Reading;
            // The file after it in order may get its room now.
            if (waitingForRoom > 0) forRoom.notify_all();
        }
        lock.unlock();
        return granted;
    }

    // Puts what was read of the file at index in its slot, under the lock; a file the caller
    // went past meanwhile gives its room back.
    void handOver(std::size_t index, Slot& read, bool wanted) {
        auto* slot = slotOf(index);
        if (slot == nullptr || !wanted) {
            giveBack(std::exchange(read.room, 0));
            if (slot == nullptr) return;
        }
        const bool inTheWay = slot->stage == Stage::Opening || slot->stage == Stage::WantsRoom;
        read.stage = wanted ? Stage::Read : Stage::Left;
        // The slot takes the room along: read holds none after.
        *slot = std::exchange(read, Slot{});
        if (inTheWay && waitingForRoom > 0) forRoom.notify_all();
        if (callerWaits && index == turn) forCaller.notify_one();
    }

    // Drops the files before index, gives back the room the caller owes, and moves the turn.
    void moveOn(std::size_t index) {
        giveBack(std::exchange(owed, 0));
        if (toFree.empty()) {
            toFree.swap(spent);
        } else {
            for (auto& bytes : spent) toFree.push_back(std::move(bytes));
            spent.clear();
        }
        while (!window.empty() && first < index) {
            giveBack(window.front().room);
            window.front() = Slot{};
            window.popFront();
            ++first;
        }
        if (window.empty()) first = std::max(first, index);
        turn = std::max(turn, index);
        // The file at the turn may be the next in order now.
        if (waitingForRoom > 0) forRoom.notify_all();
        if (idleReaders > 0 && mayTakeUp(WakeAt)) forWork.notify_one();
    }

    // The caller's slot for index, read or left; none when the readers had not reached it, or
    // whileWaiting stopped the wait. The caller takes every file handed over after it at once,
    // as a lock met costs more than a small file; the room of the files it goes past is given
    // back at once, and the readers' reach moves on every WakeAt files.
    // The slot stays the caller's, where it is, until its next call; the caller empties it of
    // what it does not take.
    Slot* takeSlot(std::size_t index, const std::function<bool()>& whileWaiting) {
        owed += std::exchange(handedRoom, 0);
        while (!pulled.empty() && pulledFirst < index) {
            owed += pulled.front().room;
            pulled.front() = Slot{};
            pulled.popFront();
            ++pulledFirst;
        }
        if (pulled.empty() && !pullFrom(index, whileWaiting)) return nullptr;
        auto& slot = pulled.front();
        pulled.popFront();
        ++pulledFirst;
        handedRoom = std::exchange(slot.room, 0);
        // The turn is the caller's own: only it writes it.
        if (owed > 0 || index >= turn + WakeAt) {
            std::unique_lock lock(mutex, std::defer_lock);
            lockSoon(lock);
            moveOn(index);
        }
        return &slot;
    }

    // Moves the files handed over from index on into pulled, waiting while the one at index is
    // read; false when the readers had not reached it, or the wait was stopped.
    bool pullFrom(std::size_t index, const std::function<bool()>& whileWaiting) {
        std::unique_lock lock(mutex, std::defer_lock);
        lockSoon(lock);
        moveOn(index);
        if (index >= nextToTakeUp()) {
            // Not reached: the caller reads it, and the readers go on after it.
            first = index + 1;
            return false;
        }
        if (!finished(window.front())) {
            callerWaits = true;
            lock.unlock();
            ahead_pace::at(Step::CallerWaits, index);
            lockSoon(lock);
            const auto handed = [this] { return finished(window.front()); };
            while (!forCaller.wait_for(lock, WaitStep, handed)) {
                if (!whileWaiting) continue;
                lock.unlock();
                const bool goOn = whileWaiting();
                lockSoon(lock);
                if (!goOn) break;
            }
            callerWaits = false;
            if (!handed()) return false;
        }
        pulledFirst = first;
        while (!window.empty() && finished(window.front())) {
            pulled.pushBack() = std::move(window.front());
            window.popFront();
            ++first;
        }
        if (idleReaders > 0 && mayTakeUp(WakeAt)) forWork.notify_one();
        return true;
    }
};

ContentReadAhead::ContentReadAhead(std::vector<std::string> paths, std::string_view search, AheadUse use)
    : state_(std::make_unique<State>(std::move(paths), search, use)) {
    auto& s = *state_;
    const auto count = readerCount(s.paths.size());
    try {
        s.readers.reserve(count);
        for (unsigned i = 0; i < count; ++i) {
            s.readers.emplace_back([&s] {
                try {
                    s.readOn();
                } catch (...) {
                    // Out of memory before taking up a file, say: this reader stops, and the
                    // others or the caller read the files.
                }
            });
        }
    } catch (const std::system_error&) {
        // No more threads to be had: the ones started read on their own.
    }
}

ContentReadAhead::~ContentReadAhead() {
    auto& s = *state_;
    ahead_pace::at(Step::Stopping, s.callerNext == 0 ? 0 : s.callerNext - 1);
    {
        const std::lock_guard lock(s.mutex);
        s.stopping = true;
    }
    s.forWork.notify_all();
    s.forRoom.notify_all();
    for (auto& reader : s.readers) reader.join();
}

void ContentReadAhead::lookAgainAtTheirTurns() {
    auto& s = *state_;
    const std::lock_guard lock(s.mutex);
    ++s.holdUps;
}

void ContentReadAhead::giveBack(std::vector<char> bytes) {
    auto& s = *state_;
    if (bytes.capacity() == 0 || bytes.capacity() > s.smallFile || s.readers.empty()) return;
    s.spent.push_back(std::move(bytes));
}

std::optional<AheadFile> ContentReadAhead::take(std::size_t index, std::string_view path,
                                                const std::function<bool()>& whileWaiting) {
    auto& s = *state_;
    // An index already gone past is read by the caller, and the readers keep their place.
    if (index < s.callerNext) return std::nullopt;
    s.callerNext = index + 1;
    auto* slot = s.takeSlot(index, whileWaiting);
    ahead_pace::at(Step::CallerGoesOn, index);
    if (slot == nullptr) return std::nullopt;
    // Its bytes go at once when they do not serve: the room they held is given back.
    auto file = std::move(slot->file);
    if (slot->stage != State::Stage::Read || s.paths[index] != path) return std::nullopt;
    if (!s.standsForItsTurn(*slot)) {
        const auto now = host::stampAt(slot->hostPath);
        if (!now || !now->sameAs(slot->stamp)) return std::nullopt;
    }
    return file;
}

}  // namespace platform
