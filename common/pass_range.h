#pragma once

namespace common {

// Module1's range of a pass: the run commands set it before each pass, the pass reads it. Entry
// number n is the list entry at position n - 1.
struct PassRange {
    int Num_Files = 0;
    int Da_File = 0;
    int A_File = 0;
};

}  // namespace common
