#pragma once

// Undoing one kept pass: what it would do for each file, checked before anything is written,
// and the putting back itself.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/files/file_keeping.h"
#include "undo/kept_passes.h"

namespace undo {

struct PlannedFile {
    const edit::KeptEntry* entry = nullptr;
    std::string target;  // the file's system path
    std::string kept;    // the kept copy's system path
    platform::FileFacts facts;
    // Restored: the file is what the pass left; Recreated: it is gone, its folder is there;
    // Changed: it is not what the pass left (with force it is put back all the same); NoFolder:
    // it and its folder are gone; Failed: it cannot be read.
    platform::PutBackResult check;
};

struct Plan {
    std::string refusal;  // why nothing may be done; empty when the undo may go on
    std::vector<PlannedFile> files;
};

// The plan for undoing passes[chosen] (passes newest first). Refused, with nothing to do, when
// its index cannot be read or does not parse, a kept copy is missing or not of the original's
// size, or (unless force) the pass was undone already, its index is of the older form (which
// marks nothing of what the pass wrote), or a newer pass that is not undone kept one of its files.
Plan planUndo(const std::vector<KeptPass>& passes, std::size_t chosen, bool force);

struct Summary {
    int restored = 0;  // recreated ones included
    int recreated = 0;
    int changed = 0;
    int missing = 0;
    int failed = 0;

    bool complete() const { return changed == 0 && missing == 0 && failed == 0; }
};

// Puts back the files of the plan, each only while it is still what the pass left (with force,
// whatever it holds), and tells each outcome to report as it comes.
using FileReport = std::function<void(const PlannedFile&, const platform::PutBackResult&)>;
Summary carryOut(const Plan& plan, bool force, const FileReport& report);

}  // namespace undo
