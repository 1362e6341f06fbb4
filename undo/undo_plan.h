#pragma once

// Undoing one kept pass: what stands in its way, checked before anything is written, and the
// putting back itself, which a dry run goes through up to the writes.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/files/file_keeping.h"
#include "undo/kept_passes.h"

namespace undo {

struct PlannedFile {
    const keeping::KeptEntry* entry = nullptr;
    platform::KeptOriginal original;
};

struct Plan {
    std::string refusal;  // why nothing may be done; empty when the undo may go on
    std::vector<PlannedFile> files;
};

// The plan for undoing passes[chosen] (passes newest first). Refused, with nothing to do, when
// its index cannot be read or does not parse, a kept copy is not a regular file inside the pass's
// own folder of copies (its "files"; an index of the older form: the pass's folder) (reached through no link) or not of
// the original's size, or (unless force) the pass was undone already, its index is of the older form (which marks
// nothing of what the pass wrote), or a newer pass that is not undone kept one of its files.
Plan planUndo(const std::vector<KeptPass>& passes, std::size_t chosen, bool force);

struct Summary {
    int restored = 0;  // recreated ones included
    int recreated = 0;
    int changed = 0;
    int linked = 0;
    int missing = 0;
    int failed = 0;

    bool complete() const { return changed == 0 && linked == 0 && missing == 0 && failed == 0; }
};

// Puts back the files of the plan, each only while it holds what the pass left or the original
// already (with force, whatever it holds), never through a link, and tells each outcome to report
// as it comes. A dry run goes through the same steps and writes nothing.
using FileReport = std::function<void(const PlannedFile&, const platform::PutBackResult&)>;
Summary carryOut(const Plan& plan, bool force, platform::PutBackRun run, const FileReport& report);

}  // namespace undo
