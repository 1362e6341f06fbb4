/*
 * Checks a whole undo before the first write, then performs it. planUndo tests the index, then the
 * order among the passes unless forced, then each kept copy; the first problem becomes the refusal
 * and leaves no files planned. carryOut does not look at the refusal, so its caller must. The plan
 * points into the passes it was made from, so they must outlive it unchanged.
 */
#include "undo/undo_plan.h"

#include <algorithm>
#include <set>

namespace undo {

namespace {

using platform::PutBack;

const std::string NothingChanged = "; nothing was changed.";

std::string shown(const std::string& path) { return edit::escapeField(path); }

// Where a kept pass cannot be read as a whole.
std::string indexProblem(const KeptPass& pass) {
    if (pass.index.index) return {};
    if (pass.index.badLine == 0) return pass.name.name + ": index.txt cannot be read" + NothingChanged;
    return pass.name.name + ": index.txt is damaged at line " + std::to_string(pass.index.badLine) + NothingChanged;
}

// The newest pass newer than passes[chosen], not undone, that kept one of its files.
const KeptPass* laterPassOfTheSameFiles(const std::vector<KeptPass>& passes, std::size_t chosen) {
    std::set<std::string> paths;
    for (const auto& entry : passes[chosen].index.index->entries) paths.insert(entry.path);
    // Lower positions are newer: for chosen 2 this looks at 0, then 1, and the first match is the
    // newest. Paths match only when their text is equal.
    for (std::size_t newer = 0; newer < chosen; ++newer) {
        const auto& index = passes[newer].index.index;
        if (passes[newer].undone || !index) continue;
        const bool shares = std::any_of(index->entries.begin(), index->entries.end(),
                                        [&](const edit::KeptEntry& entry) { return paths.contains(entry.path); });
        if (shares) return &passes[newer];
    }
    return nullptr;
}

// What keeps a pass from being undone unless forced.
std::string orderProblem(const std::vector<KeptPass>& passes, std::size_t chosen) {
    const auto& pass = passes[chosen];
    if (pass.undone) return pass.name.name + " was undone already; --force undoes it again.";
    // The index is read without a test, which holds because planUndo has run indexProblem first.
    if (pass.index.index->olderForm) {
        return pass.name.name +
               ": its index.txt, of an older version, records nothing of what the pass wrote, so a later edit "
               "cannot be told; --force puts its files back all the same.";
    }
    if (const auto* later = laterPassOfTheSameFiles(passes, chosen)) {
        return later->name.name + " changed files of " + pass.name.name +
               " after it and is not undone: undo it first, or use --force.";
    }
    return {};
}

// The kept copy must hold the original whole; an older index does not say its size.
std::string keptCopyProblem(const KeptPass& pass, const PlannedFile& file) {
    const auto facts = platform::factsOf(file.kept);
    const auto what = pass.name.name + ": the kept copy of " + shown(file.entry->path);
    if (!facts) return what + " is missing (" + shown(file.entry->kept) + ")" + NothingChanged;
    if (file.entry->original && facts->size != file.entry->original->size) {
        return what + " holds " + std::to_string(facts->size) + " bytes, not the " +
               std::to_string(file.entry->original->size) + " of the original" + NothingChanged;
    }
    return {};
}

PlannedFile planFile(const edit::KeptEntry& entry) {
    PlannedFile file;
    file.entry = &entry;
    file.target = platform::systemPath(entry.path);
    file.kept = platform::systemPath(entry.kept);
    // An older index kept no facts: the kept copy's are the nearest.
    file.facts = entry.original ? *entry.original : platform::factsOf(file.kept).value_or(platform::FileFacts{});
    // This only records how the file stands now; carryOut decides from it whether to call putBack.
    file.check = platform::checkPutBack(file.target, entry.written);
    return file;
}

}  // namespace

Plan planUndo(const std::vector<KeptPass>& passes, std::size_t chosen, bool force) {
    // at() throws std::out_of_range when chosen is no position in passes.
    const auto& pass = passes.at(chosen);
    Plan plan;
    if (plan.refusal = indexProblem(pass); !plan.refusal.empty()) return plan;
    // force lifts the order checks alone; a damaged index or a bad kept copy still refuses the
    // undo.
    if (!force) {
        if (plan.refusal = orderProblem(passes, chosen); !plan.refusal.empty()) return plan;
    }
    for (const auto& entry : pass.index.index->entries) {
        plan.files.push_back(planFile(entry));
        if (plan.refusal = keptCopyProblem(pass, plan.files.back()); !plan.refusal.empty()) {
            // One bad copy drops the files planned before it too: if the third of five fails, none
            // is put back.
            plan.files.clear();
            return plan;
        }
    }
    return plan;
}

Summary carryOut(const Plan& plan, bool force, const FileReport& report) {
    // A plan without files returns all zeros, which complete() takes as success.
    Summary summary;
    for (const auto& file : plan.files) {
        auto result = file.check;
        const bool mayWrite = result.outcome == PutBack::Restored || result.outcome == PutBack::Recreated ||
                              (force && result.outcome == PutBack::Changed);
        // putBack's own result replaces the planned check, so a file planned as Restored can still
        // be counted and reported otherwise.
        if (mayWrite) result = platform::putBack(file.kept, file.target, file.facts, file.entry->written, force);
        switch (result.outcome) {
        // Falls through so that a recreated file counts as restored as well.
        case PutBack::Recreated: ++summary.recreated; [[fallthrough]];
        case PutBack::Restored: ++summary.restored; break;
        case PutBack::Changed: ++summary.changed; break;
        case PutBack::NoFolder: ++summary.missing; break;
        case PutBack::Failed: ++summary.failed; break;
        }
        report(file, result);
    }
    return summary;
}

}  // namespace undo
