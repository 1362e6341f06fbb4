#include "undo/undo_command.h"

#include <optional>

#include "keeping/pass_lock.h"
#include "platform/files/files.h"
#include "platform/messages/messages.h"
#include "undo/undo_plan.h"

namespace undo {

namespace {

using platform::PutBack;
namespace messages = platform::messages;

const std::string& Usage = messages::UndoUsage;

constexpr int ProgressFrom = 100;  // files in a pass before a progress line shows
constexpr int ProgressEvery = 25;
// Blanks over the progress line, which any console clears so (not every one reads escapes).
const std::string ClearedLine = "\r" + std::string(60, ' ') + "\r";

// An unset pass asks for the list, so it must stay distinct from a pass set to empty text.
struct Options {
    std::optional<std::string> folder;
    std::optional<std::string> pass;  // empty text: --last
    bool dryRun = false;
    bool force = false;
    bool help = false;
    bool version = false;
};

// The options, or the message saying what is wrong with them.
std::optional<Options> parse(const std::vector<std::string>& arguments, std::ostream& err) {
    Options options;
    const auto takePass = [&](std::string pass) {
        if (options.pass) {
            err << messages::UndoOnePassOnly;
            return false;
        }
        options.pass = std::move(pass);
        return true;
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const auto& argument = arguments[i];
        if (argument == "--folder") {
            // An empty folder (an unset variable) names none; it must not stand for the current one.
            if (++i == arguments.size() || arguments[i].empty()) {
                err << messages::UndoFolderNeedsAFolder;
                return std::nullopt;
            }
            options.folder = platform::systemPath(arguments[i]);
        } else if (argument == "--last") {
            if (!takePass({})) return std::nullopt;
        } else if (argument == "--dry-run") {
            options.dryRun = true;
        } else if (argument == "--force") {
            options.force = true;
        } else if (argument == "--help") {
            options.help = true;
        } else if (argument == "--version") {
            options.version = true;
        } else if (argument.starts_with("-")) {
            err << messages::undoUnknownOption(argument);
            return std::nullopt;
        } else if (argument.empty()) {
            // An unset variable, most likely: it must not stand for --last.
            err << messages::UndoEmptyPassName;
            return std::nullopt;
        } else if (!takePass(argument)) {
            return std::nullopt;
        }
    }
    return options;
}

// A pass named on the command line: its folder's name, with a trailing separator allowed.
std::string passName(std::string text) {
    while (!text.empty() && (text.back() == '/' || text.back() == '\\')) text.pop_back();
    return text;
}

std::optional<std::size_t> findPass(const std::vector<KeptPass>& passes, const std::string& wanted) {
    for (std::size_t i = 0; i < passes.size(); ++i) {
        // With the newest first, the first pass not undone is the one --last means: if passes 0
        // and 1 are undone, it is 2. A named pass matches even when undone, and planUndo decides
        // whether that may go on.
        if (wanted.empty() ? !passes[i].undone : passes[i].name.name == passName(wanted)) return i;
    }
    return std::nullopt;
}

void list(const std::vector<KeptPass>& passes, const std::string& folder, std::ostream& out) {
    if (passes.empty()) {
        out << messages::undoNoKeptPasses(platform::hostPath(folder));
        return;
    }
    out << messages::undoKeptPassesHeading(platform::hostPath(folder));
    for (const auto& pass : passes) {
        out << pass.name.name << "  " << shownStamp(pass.name.stamp);
        if (const auto& index = pass.index.index) {
            out << messages::undoPassFiles(index->entries.size());
            if (index->search) out << messages::undoPassSearch(keeping::escapeField(*index->search));
            if (index->replacement) out << messages::undoPassReplacement(keeping::escapeField(*index->replacement));
        } else {
            out << messages::UndoIndexDamaged;
        }
        if (pass.undone) out << messages::UndoUndone;
        out << "\n";
    }
}

std::string outcomeText(PutBack outcome, bool dryRun, bool force) {
    switch (outcome) {
    case PutBack::Restored: return dryRun ? messages::UndoWouldRestore : messages::UndoRestored;
    case PutBack::Recreated: return dryRun ? messages::UndoWouldRecreate : messages::UndoRecreated;
    case PutBack::Changed:
        if (dryRun && force) return messages::UndoWouldRestoreChanged;
        return dryRun ? messages::UndoWouldSkipChanged : messages::UndoSkippedChanged;
    case PutBack::Linked: return dryRun ? messages::UndoWouldSkipLinked : messages::UndoSkippedLinked;
    case PutBack::NoFolder: return dryRun ? messages::UndoWouldSkipNoFolder : messages::UndoMissingNoFolder;
    case PutBack::Failed: return dryRun ? messages::UndoWouldFail : messages::UndoFailed;
    }
    return {};
}

void reportFile(const PlannedFile& file, const platform::PutBackResult& result, bool dryRun, bool force,
                std::ostream& out) {
    out << outcomeText(result.outcome, dryRun, force) << keeping::escapeField(file.entry->path);
    if (result.outcome == PutBack::Failed) out << " (" << result.error.description << ")";
    out << "\n";
}

void printSummary(const KeptPass& pass, const Summary& summary, bool dryRun, std::ostream& out) {
    out << messages::undoSummary(pass.name.name, summary, dryRun);
}

// A pass is marked undone once each of its files is back or was named as left to its user (changed,
// behind a link, its folder gone), so the next undo goes on to the pass before; after a failure it
// is not, and the same undo may be tried again.
int undoPass(const KeptPass& pass, const Plan& plan, const Options& options, const Host& host, std::ostream& out,
             std::ostream& err) {
    const auto run = options.dryRun ? platform::PutBackRun::DryRun : platform::PutBackRun::Write;
    const int total = static_cast<int>(plan.files.size());
    const bool progress = host.progressOnTerminal && total >= ProgressFrom;
    int done = 0;
    const auto summary =
        carryOut(plan, options.force, run, [&](const PlannedFile& file, const platform::PutBackResult& r) {
            const bool back = r.outcome == PutBack::Restored || r.outcome == PutBack::Recreated;
            if (options.dryRun || !back) {
                if (progress) err << ClearedLine;
                reportFile(file, r, options.dryRun, options.force, out);
            }
            if (progress && (++done % ProgressEvery == 0 || done == total)) {
                err << "\r" << messages::undoProgress(done, total, options.dryRun) << std::flush;
            }
        });
    if (progress) err << ClearedLine;
    printSummary(pass, summary, options.dryRun, out);
    if (!options.dryRun && summary.failed == 0) {
        if (const auto marked = markUndone(pass, host.now()); marked.failed()) {
            err << messages::undoCouldNotMark(pass.name.name, marked.description);
            return ExitIncomplete;
        }
    }
    return summary.complete() ? ExitDone : ExitIncomplete;
}

int undo(const std::vector<KeptPass>& passes, const std::string& folder, const Options& options, const Host& host,
         std::ostream& out, std::ostream& err) {
    const auto chosen = findPass(passes, *options.pass);
    if (!chosen) {
        if (options.pass->empty()) {
            err << messages::undoNoPassLeft(platform::hostPath(folder));
        } else {
            err << messages::undoNoPassNamed(*options.pass, platform::hostPath(folder));
        }
        return ExitRefused;
    }
    // A dry run takes the lock too: it opens what the run opens, and a pass at work would change
    // what it foretells.
    platform::FileLock lock;
    if (!keeping::takePassLock(lock, folder)) {
        err << messages::undoPassAtWork(platform::hostPath(folder));
        return ExitRefused;
    }
    const auto plan = planUndo(passes, *chosen, options.force);
    if (!plan.refusal.empty()) {
        err << messages::undoRefused(plan.refusal);
        return ExitRefused;
    }
    return undoPass(passes[*chosen], plan, options, host, out, err);
}

}  // namespace

int runUndo(const std::vector<std::string>& arguments, const Host& host, std::ostream& out, std::ostream& err) {
    const auto options = parse(arguments, err);
    if (!options) return ExitRefused;
    if (options->help) {
        out << Usage;
        return ExitDone;
    }
    if (options->version) {
        out << "tessitore-undo " << TESSITORE_VERSION << "\n";
        return ExitDone;
    }
    const auto folder = options->folder ? *options->folder : host.programFolder();
    if (!platform::existingFolder(folder)) {
        err << messages::undoNoSuchFolder(platform::hostPath(folder));
        return ExitRefused;
    }
    const auto passes = findKeptPasses(folder);
    if (!options->pass) {
        list(passes, folder, out);
        return ExitDone;
    }
    return undo(passes, folder, *options, host, out, err);
}

}  // namespace undo
