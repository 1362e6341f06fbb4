#include "platform/files/internal/ahead_pace.h"

#include "platform/files/files_content_ahead.h"

// The program's own: nothing at a step, and the program's room. A test program that links its
// own definitions of these gets them instead (this file's object is then not linked).

namespace platform::ahead_pace {

void at(Step /*step*/, std::size_t /*index*/) {}

std::size_t contentRoom() { return std::size_t{64} << 20; }

std::chrono::nanoseconds freshFor() { return ContentReadAhead::FreshFor; }

}  // namespace platform::ahead_pace
