#include "undo/undo_plan.h"

#include <algorithm>
#include <set>

#include "platform/messages/messages.h"

namespace undo {

namespace {

using platform::PutBack;

const std::string& NothingChanged = platform::messages::UndoNothingChanged;

std::string shown(const std::string& path) { return keeping::escapeField(path); }

bool isMissing(const platform::FileError& error) {
    return error.code == platform::ErrFileNotFound || error.code == platform::ErrPathNotFound;
}

// Where a kept pass cannot be read as a whole.
std::string indexProblem(const KeptPass& pass) {
    if (pass.index.index) return {};
    if (pass.index.badLine == 0) return pass.name.name + platform::messages::UndoIndexUnreadable + NothingChanged;
    return pass.name.name + platform::messages::UndoIndexDamagedAt + std::to_string(pass.index.badLine) +
           NothingChanged;
}

// The newest pass newer than passes[chosen], not undone, that kept one of its files.
const KeptPass* laterPassOfTheSameFiles(const std::vector<KeptPass>& passes, std::size_t chosen) {
    std::set<std::string> paths;
    for (const auto& entry : passes[chosen].index.index->entries) paths.insert(entry.path);
    for (std::size_t newer = 0; newer < chosen; ++newer) {
        const auto& index = passes[newer].index.index;
        if (passes[newer].undone || !index) continue;
        const bool shares = std::any_of(index->entries.begin(), index->entries.end(),
                                        [&](const keeping::KeptEntry& entry) { return paths.contains(entry.path); });
        if (shares) return &passes[newer];
    }
    return nullptr;
}

// What keeps a pass from being undone unless forced.
std::string orderProblem(const std::vector<KeptPass>& passes, std::size_t chosen) {
    const auto& pass = passes[chosen];
    if (pass.undone) return pass.name.name + platform::messages::UndoUndoneAlready;
    if (pass.index.index->olderForm) {
        return pass.name.name + platform::messages::UndoOlderIndex;
    }
    if (const auto* later = laterPassOfTheSameFiles(passes, chosen)) {
        return later->name.name + platform::messages::UndoLaterPassChanged + pass.name.name +
               platform::messages::UndoLaterPassChangedEnd;
    }
    return {};
}

// Where the index puts a kept copy inside the pass's folder: the part of its path after
// "<the pass's folder>\\", wherever that folder stood when the pass wrote it, below "files" in an
// index of the present form. Empty when the copy is not there.
std::string keptBelow(const KeptPass& pass, const std::string& kept) {
    const auto marker = "\\" + pass.name.name + "\\";
    const auto at = kept.find(marker);
    if (at == std::string::npos) return {};
    auto below = kept.substr(at + marker.size());
    const bool olderForm = pass.index.index && pass.index.index->olderForm;
    return olderForm || below.starts_with("files\\") ? below : std::string();
}

// The kept copy must be the pass's own and hold the original whole; an older index says not its
// size, and the copy's own facts stand in for what it did not keep.
std::string keptCopyProblem(const KeptPass& pass, PlannedFile& file) {
    const auto what = pass.name.name + platform::messages::UndoKeptCopyOf + shown(file.entry->path);
    if (file.original.keptBelow.empty()) {
        return what + platform::messages::UndoKeptCopyElsewhere + shown(file.entry->kept) + ")" + NothingChanged;
    }
    const auto facts = platform::keptCopyFacts(file.original.keptFolder, file.original.keptBelow);
    if (facts.failed() && isMissing(facts.error())) {
        return what + platform::messages::UndoKeptCopyMissing + shown(file.entry->kept) + ")" + NothingChanged;
    }
    if (facts.failed()) {
        return what + platform::messages::UndoKeptCopyCannotBeTaken + shown(file.entry->kept) + ": " +
               facts.error().description + ")" + NothingChanged;
    }
    if (!file.entry->original) file.original.facts = *facts;
    if (facts->size != file.original.facts.size) {
        return what + platform::messages::UndoKeptCopyHolds + std::to_string(facts->size) +
               platform::messages::UndoKeptCopyNotTheOriginals + std::to_string(file.original.facts.size) +
               platform::messages::UndoKeptCopyOfTheOriginal + NothingChanged;
    }
    return {};
}

PlannedFile planFile(const KeptPass& pass, const keeping::KeptEntry& entry) {
    PlannedFile file;
    file.entry = &entry;
    // From the program folder on, so that the pass's own folder is reached through no link either.
    file.original.keptFolder = pass.folder.substr(0, pass.folder.size() - pass.name.name.size() - 1);
    if (auto below = keptBelow(pass, platform::systemPath(entry.kept)); !below.empty()) {
        file.original.keptBelow = pass.name.name + "\\" + below;
    }
    file.original.target = platform::systemPath(entry.path);
    if (entry.original) file.original.facts = *entry.original;
    file.original.expected = entry.written;
    return file;
}

}  // namespace

Plan planUndo(const std::vector<KeptPass>& passes, std::size_t chosen, bool force) {
    const auto& pass = passes.at(chosen);
    Plan plan;
    if (plan.refusal = indexProblem(pass); !plan.refusal.empty()) return plan;
    if (!force) {
        if (plan.refusal = orderProblem(passes, chosen); !plan.refusal.empty()) return plan;
    }
    for (const auto& entry : pass.index.index->entries) {
        plan.files.push_back(planFile(pass, entry));
        if (plan.refusal = keptCopyProblem(pass, plan.files.back()); !plan.refusal.empty()) {
            plan.files.clear();
            return plan;
        }
    }
    return plan;
}

Summary carryOut(const Plan& plan, bool force, platform::PutBackRun run, const FileReport& report) {
    Summary summary;
    for (const auto& file : plan.files) {
        const auto result = platform::putBack(file.original, force, run);
        switch (result.outcome) {
        case PutBack::Recreated: ++summary.recreated; [[fallthrough]];
        case PutBack::Restored: ++summary.restored; break;
        case PutBack::Changed: ++summary.changed; break;
        case PutBack::Linked: ++summary.linked; break;
        case PutBack::NoFolder: ++summary.missing; break;
        case PutBack::Failed: ++summary.failed; break;
        }
        report(file, result);
    }
    return summary;
}

}  // namespace undo
