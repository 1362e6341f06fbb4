/*
 * Keeps on disk how far the in-place rewrite of one file has come, and uses what a killed program
 * left there to finish that file or put it back. During a pass, begin stores both paths and their
 * states and note stores each step, both through record_ and write, while end blanks the record.
 * Later recoverInterruptedFile has parse read the text back, and recover picks its action from the
 * stage reached. textOf and parse must name the same fields in the same order. recover changes the
 * listed file only after its state on disk has been matched with the record.
 */
#include "edit/file_in_progress.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "edit/pass_lock.h"
#include "platform/text/text.h"

namespace edit {

namespace {

using platform::FileState;
using Stage = RewriteRecord::Stage;

// The record's fields, each ended by a NUL byte: no path holds one, while a host's names may hold
// any line end. The record is written over the one before without cutting it, so whatever follows
// its closing field is left over and means nothing; a record that begins with a NUL holds no file.
constexpr std::string_view Opening = "tessitore rewrite";
constexpr std::string_view Closing = "end";

void add(std::string& text, std::string_view field) {
    text += field;
    text += '\0';
}

void add(std::string& text, const FileState& state) {
    // The order is device, node, size and then the two times, as Fields::state reads them back.
    for (const auto number : {state.identity.device, state.identity.node, state.size})
        add(text, std::to_string(number));
    add(text, std::to_string(state.modified));
    add(text, std::to_string(state.changed));
}

// Gives seventeen fields, five of them for each file state. A field added here needs its reader at
// the same place in parse.
std::string textOf(const RewriteRecord& record) {
    std::string text;
    add(text, Opening);
    // The stage is stored as its number, so the order of the enumerators is part of the record's
    // format: a new one put before Cut would change the meaning of a record already on disk.
    add(text, std::to_string(static_cast<int>(record.stage)));
    add(text, record.listed);
    add(text, record.backup);
    add(text, record.listedState);
    add(text, record.backupState);
    add(text, record.stepPending ? "1" : "0");
    add(text, std::to_string(record.pendingEnd));
    add(text, Closing);
    return text;
}

// Reads the fields of a record one after the other; any field missing or malformed fails it.
class Fields {
public:
    explicit Fields(std::string_view text) : text_(text) {}

    // A field counts only with its closing NUL, so text that breaks off in the middle of one gives
    // nullopt. An empty field is returned as such; number and text refuse it.
    std::optional<std::string_view> next() {
        const auto end = text_.find('\0', at_);
        if (end == std::string_view::npos) return std::nullopt;
        const auto field = text_.substr(at_, end - at_);
        at_ = end + 1;
        return field;
    }

    template <class Number>
    bool number(Number& value) {
        const auto field = next();
        if (!field || field->empty()) return false;
        // The whole field must be the number: "12x" stops before the end and fails, and so does a
        // value too large for the type.
        const auto [end, error] = std::from_chars(field->data(), field->data() + field->size(), value);
        return error == std::errc() && end == field->data() + field->size();
    }

    bool text(std::string& value) {
        const auto field = next();
        if (!field || field->empty()) return false;
        value = std::string(*field);
        return true;
    }

    bool state(FileState& state) {
        return number(state.identity.device) && number(state.identity.node) && number(state.size) &&
               number(state.modified) && number(state.changed);
    }

    // A missing field is nullopt, which equals no expected text, so it fails like a wrong one.
    bool is(std::string_view expected) { return next() == expected; }

private:
    std::string_view text_;
    std::size_t at_ = 0;
};

std::optional<RewriteRecord> parse(std::string_view text) {
    Fields fields(text);
    RewriteRecord record;
    int stage = -1;
    int pending = -1;
    // The tests run from left to right and each takes the next field, so their order is the
    // record's layout. The stage is checked against Cut, the last enumerator, before the cast
    // below; an enumerator added after Cut needs this bound moved.
    if (!fields.is(Opening) || !fields.number(stage) || stage < 0 || stage > static_cast<int>(Stage::Cut) ||
        !fields.text(record.listed) || !fields.text(record.backup) || !fields.state(record.listedState) ||
        !fields.state(record.backupState) || !fields.number(pending) || pending < 0 || pending > 1 ||
        !fields.number(record.pendingEnd) || !fields.is(Closing)) {
        return std::nullopt;
    }
    record.stage = static_cast<Stage>(stage);
    record.stepPending = pending == 1;
    return record;
}

std::string errorText(const platform::FileError& failure) {
    return " ERR=" + platform::numberInMessage(failure.code) + " - " + failure.description;
}

// What recovery did, told in one box; a record not acted on is moved aside.
struct Recovered {
    std::string report;
    bool actedOn = false;
};

// What was found instead of the file the record names, if it is not that file.
std::optional<std::string> foundInsteadOfListed(const RewriteRecord& record) {
    // The tests go from the coarsest to the finest, so the user is told the first thing that
    // differs: no file, another file, or the same file changed since.
    const auto now = platform::stateOf(record.listed, platform::Reach::ThroughLinks);
    if (!now) return "il file non c'e' piu'";
    if (!now->sameFileAs(record.listedState)) return "al suo posto c'e' un altro file";
    if (!record.leftByTheRewrite(*now)) return "il file e' stato cambiato dopo l'interruzione";
    return std::nullopt;
}

std::optional<std::string> foundInsteadOfBackup(const RewriteRecord& record) {
    const auto now = platform::stateOf(record.backup, platform::Reach::OwnFile);
    if (!now) return "la copia non c'e' piu'";
    if (!now->sameFileAs(record.backupState)) return "al posto della copia c'e' un altro file";
    if (!now->sameWritesAs(record.backupState)) return "la copia e' stata cambiata dopo l'interruzione";
    return std::nullopt;
}

// The listed file is checked before the stage is looked at, so a file the user has changed
// meanwhile is left alone even when only its cut was due.
Recovered recover(const RewriteRecord& record) {
    const auto opening = "Elaborazione interrotta sul file " + record.listed + "\r\r";
    const auto refused = [&](const std::string& found) {
        // actedOn keeps its default of false here and in failed, which makes the caller set the
        // record aside instead of removing it.
        return Recovered{opening + "File non ripristinato: " + found + "\r\rLa copia e' in " + record.backup};
    };
    const auto failed = [&](const platform::FileError& failure) {
        return Recovered{opening + "Ripristino non riuscito: la copia e' in " + record.backup + "\r\r" +
                         errorText(failure)};
    };
    auto finished = Recovered{opening + "Il file era gia' stato riscritto per intero e resta com'e'\r\r" +
                                  "L'originale e' nella copia " + record.backup,
                              true};
    if (const auto found = foundInsteadOfListed(record)) return refused(*found);
    // The same test is handed to the calls that change the file, so they accept just the states
    // accepted above.
    const auto leftByTheRewrite = [&record](const FileState& state) { return record.leftByTheRewrite(state); };
    switch (record.stage) {
    case Stage::Cut: return finished;
    case Stage::Written: {
        // All lines are in place and only the length may be wrong: a file of 1000 bytes whose new
        // text takes 900 still has 100 old bytes after it, and pendingEnd is 900. The backup is
        // not needed for this, so its state is not checked.
        const auto cut = platform::cutChecked(record.listed, record.pendingEnd, leftByTheRewrite);
        return cut.failed() ? failed(cut) : finished;
    }
    case Stage::BackupMade:
    case Stage::Rewriting: break;
    }
    // From here on the backup is the source of the content, so it must still be the copy the
    // record describes; otherwise foreign content would go over the listed file.
    if (const auto found = foundInsteadOfBackup(record)) return refused(*found);
    const auto copied = platform::copyOverChecked(record.backup, record.backupState, record.listed, leftByTheRewrite);
    if (copied.failed()) return failed(copied);
    return {opening + "File ripristinato dalla copia " + record.backup, true};
}

// A free name beside the record for a record set aside.
std::string asideName(const std::string& path) {
    for (int n = 1;; ++n) {
        auto name = path + "." + std::to_string(n);
        if (!platform::existsAsWritten(name) || n == 1000) return name;
    }
}

void tell(platform::Toolkit& toolkit, const std::string& text) {
    toolkit.beep();
    toolkit.messageBox(text, platform::Buttons::Ok);
}

}  // namespace

// With no step pending only the recorded state itself is accepted. With one pending, the file must
// be the same one, no older than recorded, and of a size between the recorded one and the step's
// end: recorded at 1000 bytes with a write due to end at 1200, it may have from 1000 to 1200.
bool RewriteRecord::leftByTheRewrite(const FileState& state) const {
    if (state.sameAs(listedState)) return true;
    if (!stepPending || !state.sameFileAs(listedState)) return false;
    // The end may lie below the recorded size, as for a cut or a write inside the old length, so
    // the two are put in order first. Both are members, so the references minmax returns stay
    // valid.
    const auto [least, most] = std::minmax(listedState.size, pendingEnd);
    return state.size >= least && state.size <= most && state.modified >= listedState.modified;
}

std::string fileInProgressPath(const std::string& programFolder) {
    return programFolder + "\\tessitore-in-progress.rec";
}

platform::FileError FileInProgress::begin(const std::string& listed, const FileState& listedState,
                                          const std::string& backup, const FileState& backupState) {
    // The file stays open from one listed file to the next, and each new record is written over
    // the one before.
    if (!file_.isOpen()) {
        if (auto failure = file_.open(path_); failure.failed()) return failure;
    }
    // The two members not listed take their defaults, so no pending step or end of the file before
    // is carried over.
    record_ = {Stage::BackupMade, listed, backup, listedState, backupState};
    auto failure = write();
    // When the write failed, nothing counts as begun, and close will remove the record.
    pending_ = !failure.failed();
    return failure;
}

// Writing and Cutting are noted before the step, Wrote and Cut after it. A write that reaches the
// end of the new text moves the stage to Written, from where recovery goes forward and cuts;
// before that it goes back to the backup.
platform::FileError FileInProgress::note(const platform::RewriteStep& step) {
    using Kind = platform::RewriteStep::Kind;
    switch (step.kind) {
    case Kind::Writing: record_.stage = Stage::Rewriting; break;
    case Kind::Cutting: record_.stage = Stage::Written; break;
    case Kind::Wrote:
        if (step.toItsEnd) record_.stage = Stage::Written;
        break;
    case Kind::Cut: record_.stage = Stage::Cut; break;
    }
    record_.stepPending = step.kind == Kind::Writing || step.kind == Kind::Cutting;
    // A file written to its end keeps the length of its cut due, which its last write left it at.
    record_.pendingEnd = record_.stepPending || record_.stage == Stage::Written ? step.end : 0;
    // While a step is pending the state before it is kept, as leftByTheRewrite measures a
    // half-done step from there.
    if (!record_.stepPending) record_.listedState = step.state;
    return write();
}

platform::FileError FileInProgress::write() { return file_.writeAtStart(textOf(record_)); }

// One NUL at the start is enough to void the record, though the rest of its text stays behind it.
// The view is given its length because "\0" alone would make an empty one and write nothing.
void FileInProgress::end() {
    pending_ = false;
    // A record that cannot be emptied must not survive: it would act on a file it no longer owns.
    if (file_.isOpen() && file_.writeAtStart(std::string_view("\0", 1)).failed()) file_.remove();
}

// Also run by the destructor, so a pass left early keeps the record of a file that was begun and
// not ended.
void FileInProgress::close() {
    if (pending_) {
        file_.close();
    } else {
        file_.remove();
    }
}

void recoverInterruptedFile(platform::Toolkit& toolkit, platform::FileSystem&) {
    const auto path = fileInProgressPath(toolkit.programFolder());
    const auto text = platform::readOwnFile(path);
    // Empty is tested first, as front needs at least one character.
    if (!text.failed() && (text->empty() || text->front() == '\0')) {
        platform::ignoreFailure(platform::removeFile(path), "an empty record left behind tells nothing");
        return;
    }
    const auto& unread = text.error();
    // No record is the usual case and passes in silence; any other read failure is reported below
    // like a malformed record.
    if (text.failed() && (unread.code == platform::ErrFileNotFound || unread.code == platform::ErrPathNotFound)) return;
    const auto record = text.failed() ? std::nullopt : parse(*text);
    if (!record) {
        // The name is chosen once, so that the message and the renaming agree on it.
        const auto aside = asideName(path);
        const auto why = text.failed() ? "\r\r" + errorText(unread) : "";
        tell(toolkit,
             "Registrazione del file in lavorazione non leggibile: " + path + why + "\r\rMessa da parte in " + aside);
        platform::ignoreFailure(platform::renameEntry(path, aside), "the user has been told where it was to go");
        return;
    }
    const auto recovered = recover(*record);
    tell(toolkit, recovered.report);
    // A refused or failed record must leave this path too, or the next start would act on it
    // again.
    if (recovered.actedOn) {
        platform::ignoreFailure(platform::removeFile(path), "what it recorded is put right and reported");
    } else {
        platform::ignoreFailure(platform::renameEntry(path, asideName(path)), "the report told what was not done");
    }
}

void recoverAtStart(platform::Toolkit& toolkit, platform::FileSystem& files) {
    platform::FileLock lock;
    // The lock lives until the function returns and so covers the whole recovery. When it is not
    // obtained, nothing is read or told.
    if (takePassLock(lock, toolkit.programFolder())) recoverInterruptedFile(toolkit, files);
}

}  // namespace edit
