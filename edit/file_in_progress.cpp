#include "edit/file_in_progress.h"

#include "edit/pass_lock.h"
#include "platform/text.h"

namespace edit {

namespace {

// The two paths, each ended by a NUL byte: no path holds one, while a host's names may hold any
// line end. The record is written over the one before without cutting it, so what follows the
// second NUL is left over and means nothing; a record that begins with a NUL holds no file.
std::string recordOf(const std::string& listed, const std::string& backup) {
    std::string text = listed;
    text += '\0';
    text += backup;
    text += '\0';
    return text;
}

struct Record {
    std::string listed;
    std::string backup;
};

std::optional<Record> parse(const std::string& text) {
    const auto first = text.find('\0');
    if (first == std::string::npos || first == 0) return std::nullopt;
    const auto second = text.find('\0', first + 1);
    if (second == std::string::npos || second == first + 1) return std::nullopt;
    return Record{text.substr(0, first), text.substr(first + 1, second - first - 1)};
}

std::string restoreReport(const Record& record, const platform::FileError& failure) {
    const auto opening = "Elaborazione interrotta sul file " + record.listed + "\r\r";
    if (!failure.failed()) return opening + "File ripristinato dalla copia " + record.backup;
    return opening + "Ripristino non riuscito: la copia e' in " + record.backup +
           "\r\r ERR=" + platform::numberInMessage(failure.code) + " - " + failure.description;
}

}  // namespace

std::string fileInProgressPath(const std::string& programFolder) {
    return programFolder + "\\tessitore-in-progress.rec";
}

platform::FileError FileInProgress::begin(const std::string& listed, const std::string& backup) {
    if (!record_.isOpen()) {
        if (auto failure = record_.open(path_); failure.failed()) return failure;
    }
    auto failure = record_.writeAtStart(recordOf(listed, backup));
    pending_ = !failure.failed();
    return failure;
}

void FileInProgress::end() {
    pending_ = false;
    // A record that cannot be emptied must not survive: it would put back a finished file.
    if (record_.isOpen() && record_.writeAtStart(std::string_view("\0", 1)).failed()) record_.remove();
}

void FileInProgress::close() {
    if (pending_) {
        record_.close();
    } else {
        record_.remove();
    }
}

void recoverInterruptedFile(platform::Toolkit& toolkit, platform::FileSystem& files) {
    const auto path = fileInProgressPath(toolkit.programFolder());
    const auto text = platform::readWholeFile(path);
    if (!text) return;
    const auto record = parse(*text);
    if (record) {
        const auto failure = files.copyFile(record->backup, record->listed);
        toolkit.beep();
        toolkit.messageBox(restoreReport(*record, failure), platform::Buttons::Ok);
    }
    platform::removeFile(path);
}

void recoverAtStart(platform::Toolkit& toolkit, platform::FileSystem& files) {
    platform::FileLock lock;
    if (takePassLock(lock, toolkit.programFolder())) recoverInterruptedFile(toolkit, files);
}

}  // namespace edit
