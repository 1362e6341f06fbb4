#pragma once

// Where the readers ahead of a pass and of a scan stand, told at each step of theirs, and the room
// the files of a pass may take while they wait for their turn. The program's own (ahead_pace.cpp)
// does nothing at a step and gives the program's room; a test program links its own in its place,
// to delay the readers at random, to note where each thread is for a watchdog, or to shrink the
// room so that a few small files fill it.

#include "platform/internal_only.h"

#include <chrono>
#include <cstddef>

namespace platform::ahead_pace {

enum class Step {
    TakingUp,       // a reader took up the item at index and is about to open it
    WaitingToRead,  // it waits for room to read the file at index
    Reading,        // it is reading the item at index
    HandedOver,     // the item at index is read (or left to its turn) and handed over
    Idle,           // the reader waits for an item to take up
    Done,           // the reader ends
    CallerWaits,    // the caller waits for the item at index
    CallerGoesOn,   // the caller has the item at index, or reads it itself
    Stopping,       // the caller stops the readers; index: the item it asked for last
};

// Called by the reader or the caller at each step.
void at(Step step, std::size_t index);

// How many bytes of files read ahead of a pass may wait for their turn.
std::size_t contentRoom();

// How long after its reader took it up a file read ahead for a search stands for a read at its
// turn (ContentReadAhead::FreshFor).
std::chrono::nanoseconds freshFor();

}  // namespace platform::ahead_pace
