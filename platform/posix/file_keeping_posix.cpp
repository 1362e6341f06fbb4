/*
 * Makes, opens, links, renames, removes and syncs files for the keeping operations through Linux
 * system calls, and turns failures into FileError values. Paths come in the system's form and are
 * first put into the host's; handles wrap plain descriptors, which the caller owns once they are
 * returned. Where a name could be swapped between a look and an open, the code opens first and
 * then checks the open descriptor, or makes the file with O_EXCL. Entries made are reported
 * through noteMade, and a host journal, when there is one, is told of changes after the system
 * call that made them. The syncs are separate calls, so a caller that needs an order on disk has
 * to ask for it.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/files/internal/files_common.h"
#include "platform/files/internal/host_journal.h"
#include "platform/files/internal/keeping_host.h"
#include "platform/messages/messages.h"
#include "platform/posix/posix_host.h"

// The POSIX hooks of the keeping operations.

namespace platform::host {

namespace fc = files_common;
namespace fs = std::filesystem;

namespace {

// Added to the opens of the program's own files: a link at the last step is refused rather than
// followed, the descriptor does not pass to a program started later, and a terminal device at the
// name does not become the controlling one.
constexpr int NoFollow = O_NOFOLLOW | O_CLOEXEC | O_NOCTTY;

// The host path of the entry the path names, or the path as written when it names none.
std::string existingPath(std::string_view systemPath) {
    // The look is made for its side effect: onHostPath leaves in used the form of the path it
    // settled on. It is an lstat, so a link counts as an entry even when its target is gone.
    std::string used;
    struct stat info {};
    onHostPath(systemPath, used, [&info](const char* p) { return lstat(p, &info); });
    return used;
}

// Gives a folder at a file's name one and the same error, whether it is met by clearName or by
// removeEntry.
FileError folderRefused() { return fc::makeError(ErrPathFileAccess, platform::messages::IsAFolder); }

// A file or a link at the name is removed; a folder, or the file like itself, is kept and refused.
FileError clearName(const std::string& path, const struct stat& standing, const struct stat& like) {
    // The refusals come before the unlink, since nothing can be taken back after it. Device and
    // inode together identify a file, so the model is recognised even under another name.
    if (S_ISDIR(standing.st_mode)) return folderRefused();
    if (standing.st_dev == like.st_dev && standing.st_ino == like.st_ino) {
        return fc::makeError(ErrPathFileAccess, platform::messages::SameFile);
    }
    // A name that vanished since the look is as clear as one removed here, so ENOENT counts as
    // success.
    if (unlink(path.c_str()) != 0 && errno != ENOENT) return errorFor(errno, path);
    if (auto* journal = hostJournal()) journal->removed(path);
    return {};
}

// The user the program runs as, asked once: it does not change while the program runs.
uid_t effectiveUser() {
    // A local static is set on the first call, and the language makes that first call safe among
    // several threads.
    static const uid_t user = geteuid();
    return user;
}

// An older file of the program's own: a regular file of this user's that no other name shares.
bool isReusable(const struct stat& standing, const struct stat& like) {
    // A second name would share the contents, so writing here would change that file too; the link
    // count of 1 rules this out. The last test keeps the model itself from being overwritten by
    // its own copy.
    return S_ISREG(standing.st_mode) && standing.st_nlink == 1 && standing.st_uid == effectiveUser() &&
           !(standing.st_dev == like.st_dev && standing.st_ino == like.st_ino);
}

// Opens the file looked at for writing, if it is still that file, with its permissions set.
Opened reuse(const std::string& path, const struct stat& standing, mode_t permissions) {
    // O_NONBLOCK keeps the open from waiting for a reader if a pipe now stands at the name. There
    // is no O_TRUNC, so the old bytes are still in the file when the handle is returned.
    const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | NoFollow);
    if (fd < 0) return {NoFile, errorFor(errno, path)};
    struct stat now {};
    // The look by name may be out of date, so the open file is compared with it by device and
    // inode. The order matters: fchmod is tried last, so a file that is not the expected one never
    // has its permissions changed.
    if (fstat(fd, &now) != 0 || now.st_dev != standing.st_dev || now.st_ino != standing.st_ino || now.st_nlink != 1 ||
        ((now.st_mode & 0777) != permissions && fchmod(fd, permissions) != 0)) {
        ::close(fd);
        return {NoFile, fc::makeError(ErrPathFileAccess, platform::messages::ChangedMeanwhile)};
    }
    return {FileHandle(fd), {}};
}

Opened opened(int fd, const std::string& path) {
    // Reads errno, so no other system call may come between the failed open and this one.
    if (fd < 0) return {NoFile, errorFor(errno, path)};
    return {FileHandle(fd), {}};
}

// A file opened with O_CREAT, which may have made it.
Opened made(int fd, const std::string& path) {
    // O_CREAT does not tell a new file from one that stood there, so an existing log opened for
    // appending is noted as made too.
    if (fd >= 0) noteMade(path);
    if (auto* journal = hostJournal(); journal != nullptr && fd >= 0) journal->created(path);
    return opened(fd, path);
}

FileError fromErrorCode(const std::error_code& failure, const std::string& path) {
    // On this platform the filesystem library's error codes carry errno values, which is what
    // errorFor takes.
    return failure ? errorFor(failure.value(), path) : FileError{};
}

}  // namespace

// Ends with a new file at the name or an older one of this user's reused, trying the cheapest way
// first. A caller that has seen the name free and has no model gets one exclusive open. Otherwise
// the name is looked at, a fit file is reused, anything else but a folder or the model is removed,
// and the file is made anew.
Opened createNew(std::string_view systemPath, FileHandle like, NameSeen seen) {
    if (seen == NameSeen::Free && like == NoFile) {
        const auto path = hostPath(systemPath);
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | NoFollow, 0600);
        // Only EEXIST goes on to the longer way: the name was taken after the caller saw it free.
        // Another error, such as a missing folder, would come back the same, so it is returned at
        // once.
        if (fd >= 0 || errno != EEXIST) return made(fd, path);
    }
    std::string path;
    struct stat standing {};
    const bool present = onHostPath(systemPath, path, [&standing](const char* p) { return lstat(p, &standing); }) == 0;
    struct stat model {};
    // Without a model the rest of the structure stays zero, so a new file gets 0600 and is
    // readable by its owner alone.
    model.st_mode = 0600;
    // The permissions are taken from the open model and not from its path, so a rename of the
    // model meanwhile does not matter.
    if (like != NoFile && fstat(descriptor(like), &model) != 0) return {NoFile, errorFor(errno, path)};
    if (present && isReusable(standing, model)) {
        // A failed reuse is not an error yet: the file is then treated like one that was not fit
        // for it, and the name is cleared for a new one.
        if (auto reused = reuse(path, standing, model.st_mode & 0777); reused.file != NoFile) return reused;
    }
    if (present) {
        if (auto failure = clearName(path, standing, model); failure.failed()) return {NoFile, failure};
    }
    // O_EXCL: whatever was planted at the name after it was cleared makes this fail.
    return made(open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | NoFollow, model.st_mode & 0777), path);
}

// Unlike createNew, leaves whatever stands at the name untouched and reports it as existing. With
// O_CREAT and O_EXCL that includes a link, even one that leads nowhere.
Opened createOnly(std::string_view systemPath) {
    const auto path = hostPath(systemPath);
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | NoFollow, 0600);
    if (fd < 0 && errno == EEXIST) return {NoFile, fc::makeError(ErrFileAlreadyExists)};
    return made(fd, path);
}

Opened openForAppending(std::string_view systemPath) {
    const auto path = hostPath(systemPath);
    // O_APPEND puts each write at the file's end at that moment, so records added by two windows
    // do not overwrite each other. On Linux it also overrides the offset of a pwrite, so writeAt
    // cannot place bytes on such a handle.
    return made(open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | NoFollow, 0600), path);
}

namespace {

// A file of the program's own opened without following a link; anything but a regular file there
// is refused, and so is, for writing, a file with another name (a hard link), which the emptying
// would reach too.
Opened ownFile(std::string_view systemPath, int flags) {
    // Opens first, then looks at the descriptor, then empties. O_TRUNC in the open would destroy
    // the contents before the file's kind and link count were known, so the emptying waits until
    // both have passed.
    std::string path;
    const int fd =
        onHostPath(systemPath, path, [flags](const char* p) { return open(p, flags | NoFollow | O_NONBLOCK, 0666); });
    if (fd < 0) {
        // With O_NOFOLLOW a link at the last step fails with ELOOP, which is told as a link and
        // not as a general system error.
        return {NoFile, errno == ELOOP ? fc::makeError(ErrFileAlreadyExists, platform::messages::ASymbolicLink)
                                       : errorFor(errno, path)};
    }
    // O_RDONLY has no bit of its own, so writing has to be told by the presence of O_WRONLY.
    const bool writing = (flags & O_WRONLY) != 0;
    struct stat info {};
    FileError failure;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        failure = fc::makeError(ErrPathFileAccess);
    } else if (writing && info.st_nlink > 1) {
        failure = fc::makeError(ErrFileAlreadyExists, platform::messages::AHardLink);
    } else if (writing && info.st_size > 0 && ftruncate(fd, 0) != 0) {
        failure = errorFor(errno, path);
    } else if (auto* journal = hostJournal(); journal != nullptr && writing) {
        // Two records for one step: the name exists, then its length is zero. The second is needed
        // because the file may have stood there with contents.
        journal->created(path);
        journal->cut(FileHandle(fd), 0);
    }
    if (failure.failed()) {
        ::close(fd);
        // The descriptor was closed just above, so a refused file leaves nothing open and the
        // caller has nothing to release.
        return {NoFile, failure};
    }
    if (writing) noteMade(path);
    return {FileHandle(fd), {}};
}

}  // namespace

Opened openOwnForReading(std::string_view systemPath) { return ownFile(systemPath, O_RDONLY); }

// O_CREAT without O_EXCL: a file already there is kept as the same file and emptied, while a
// missing one is made.
Opened openOwnCreated(std::string_view systemPath) { return ownFile(systemPath, O_WRONLY | O_CREAT); }

namespace {

FileError linkInThePath() { return fc::makeError(ErrFileAlreadyExists, platform::messages::ALinkInThePath); }

// The names of a host path's steps; empty when one is ".", ".." or empty (the leading "/" aside).
std::optional<std::vector<std::string>> stepsOf(const std::string& path) {
    // "/a/b" gives a and b. The loop runs while from is at most the length, so a closing slash is
    // seen as an empty last step and "/a/" is refused, as are "/", "a//b" and the empty path. A
    // vector that is returned therefore holds at least one name.
    std::vector<std::string> steps;
    for (std::size_t from = path.starts_with('/') ? 1 : 0; from <= path.size();) {
        const auto cut = std::min(path.find('/', from), path.size());
        auto step = path.substr(from, cut - from);
        if (step.empty() || step == "." || step == "..") return std::nullopt;
        steps.push_back(std::move(step));
        from = cut + 1;
    }
    return steps;
}

// A failed open of name inside the folder at: a link is told as one.
FileError stepRefused(int at, const std::string& name, int error, int missing) {
    // Must be called while the folder is still open. The error comes as a value because the look
    // below may overwrite errno; it is needed since an open that insists on something else can
    // fail on a link with another error than ELOOP.
    struct stat info {};
    if (error == ELOOP || (fstatat(at, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode))) {
        return linkInThePath();
    }
    // The caller chooses what a missing name means: a missing path for a folder on the way, a
    // missing file for the last step.
    if (error == ENOENT) return fc::makeError(missing);
    if (error == ENOTDIR) return fc::makeError(ErrPathNotFound);
    return errorFor(error, name);
}

int accessFlags(NoLinkAccess access) {
    switch (access) {
    case NoLinkAccess::Read: return O_RDONLY;
    case NoLinkAccess::ReadWrite: return O_RDWR;
    case NoLinkAccess::MakeNew: return O_WRONLY | O_CREAT | O_EXCL;
    }
    // Reached only by a value outside the enumeration, which then gets the access that changes
    // nothing.
    return O_RDONLY;
}

}  // namespace

// Walks the path one step at a time, opening each name inside the folder already held open, so a
// folder renamed or replaced behind the walk cannot turn it elsewhere. The rule against links
// covers the steps of path; start is opened in the ordinary way and links in it are followed.
Opened openWithoutLinks(std::string_view start, std::string_view path, NoLinkAccess access) {
    const auto hostForm = hostPath(path);
    const auto steps = stepsOf(hostForm);
    // Without a start a relative path would depend on the current folder, so it is refused. With a
    // start a leading slash is dropped: "/a/b" under "/t" opens b in /t/a.
    if (!steps || (start.empty() && !hostForm.starts_with('/'))) {
        return {NoFile, fc::makeError(ErrPathFileAccess, platform::messages::NotAPlainPath)};
    }
    const auto from = start.empty() ? std::string("/") : hostPath(start);
    // O_PATH gives a descriptor good for walking on from but not for reading, so a folder that may
    // be crossed but not listed does not stop the walk.
    int at = open(from.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (at < 0) return {NoFile, errno == ENOENT ? fc::makeError(ErrPathNotFound) : errorFor(errno, from)};
    // O_PATH with O_NOFOLLOW opens a link itself, which the look at the open entry then refuses.
    for (std::size_t i = 0; i + 1 < steps->size(); ++i) {
        const auto& name = (*steps)[i];
        const int next = openat(at, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        struct stat info {};
        FileError failure;
        if (next < 0) {
            // Needs the parent's descriptor for its look at the name, so the parent is closed only
            // after this.
            failure = stepRefused(at, name, errno, ErrPathNotFound);
        } else if (fstat(next, &info) != 0 || !S_ISDIR(info.st_mode)) {
            // If the fstat failed, info is still zero and no link, so the step is told as a
            // missing path.
            failure = S_ISLNK(info.st_mode) ? linkInThePath() : fc::makeError(ErrPathNotFound);
        }
        ::close(at);
        if (failure.failed()) {
            if (next >= 0) ::close(next);
            return {NoFile, failure};
        }
        // The step just checked becomes the parent of the next one, so a single folder stays open
        // between rounds.
        at = next;
    }
    const auto& name = steps->back();
    // Without O_PATH the last step is really opened, and O_NOFOLLOW makes a link there fail at
    // once. O_NONBLOCK keeps a pipe from holding the program up before its kind is looked at. The
    // 0600 counts only when the file is made.
    const int fd = openat(at, name.c_str(), accessFlags(access) | NoFollow | O_NONBLOCK, 0600);
    // Saved at once, since later calls, among them the look in stepRefused, may change errno.
    const int error = errno;
    Opened result{FileHandle(fd), {}};
    struct stat info {};
    if (fd < 0) {
        result = {NoFile, error == EEXIST ? fc::makeError(ErrFileAlreadyExists)
                                          : stepRefused(at, name, error, ErrFileNotFound)};
    } else if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        result = {NoFile, fc::makeError(ErrPathFileAccess)};
    }
    ::close(at);
    return result;
}

FileError rewind(FileHandle file) {
    // Moves the handle's own position, used by plain reads and writes; readAt and writeAt carry
    // their offset with them and leave it alone.
    if (lseek(descriptor(file), 0, SEEK_SET) != 0) return errorFor(errno, {});
    return {};
}

bool hasOtherNames(std::string_view systemPath) {
    std::string path;
    struct stat info {};
    // A name that cannot be looked at, a missing one included, answers false, so false does not
    // prove that a file is there.
    if (onHostPath(systemPath, path, [&info](const char* p) { return lstat(p, &info); }) != 0) return false;
    return S_ISLNK(info.st_mode) || info.st_nlink > 1;
}

// Writes the whole block or fails: pwrite may take less than asked, and the loop then goes on with
// the rest. After a failure the earlier pieces stay written.
FileError writeAt(FileHandle file, std::uint64_t offset, const char* data, std::size_t size) {
    while (size > 0) {
        const auto n = pwrite(descriptor(file), data, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errorFor(errno, {});
        // Told piece by piece, with the bytes the system accepted: 10 bytes at offset 100 taken as
        // 6 and 4 are recorded at 100 and at 106. It has to come before data and offset move on.
        if (auto* journal = hostJournal()) journal->wrote(file, offset, {data, static_cast<std::size_t>(n)});
        data += n;
        size -= static_cast<std::size_t>(n);
        offset += static_cast<std::uint64_t>(n);
    }
    return {};
}

// Fills the buffer as far as the file goes. A count below size means that the end was met and is
// no error: 20 bytes asked at offset 90 of a 100-byte file give 10, and the buffer's remainder is
// untouched.
Result<std::size_t> readAt(FileHandle file, std::uint64_t offset, char* buffer, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
        const auto n = pread(descriptor(file), buffer + got, size - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errorFor(errno, {});
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return got;
}

FileError syncFileAt(std::string_view systemPath) {
    std::string path;
    // A new descriptor is enough, even one for reading: the sync concerns the file's unwritten
    // data, whichever descriptor wrote it.
    const int fd = onHostPath(systemPath, path,
                              [](const char* p) { return open(p, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK); });
    if (fd < 0) return errorFor(errno, path);
    auto synced = syncData(FileHandle(fd));
    ::close(fd);
    return synced;
}

// Works in stages: opens everything, starts the writing of the files, waits for the syncs on
// several threads, then collects the errors and closes. No order is kept between one sync and
// another, so a caller that needs the files on disk before their folders has to make two calls.
FileError syncAllAt(const std::vector<std::string>& files, const std::vector<std::string>& folders) {
    struct Open {
        int fd = -1;
        std::string path;
        bool folder = false;
    };
    std::vector<Open> opened;
    FileError failure;
    const auto openAll = [&](const std::vector<std::string>& paths, bool folder) {
        for (const auto& systemPath : paths) {
            // After the first failed open nothing more is opened, by the call for the folders
            // either; what is open already is closed at the end.
            if (failure.failed()) return;
            std::string path;
            const int flags = (folder ? O_DIRECTORY : O_NOCTTY | O_NONBLOCK) | O_RDONLY | O_CLOEXEC;
            const int fd = onHostPath(systemPath, path, [flags](const char* p) { return open(p, flags); });
            if (fd < 0) {
                failure = errorFor(errno, path);
                return;
            }
            // Their writing begins together, so the waits that follow overlap.
            if (!folder) sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
            opened.push_back({fd, std::move(path), folder});
        }
    };
    openAll(files, false);
    openAll(folders, true);
    // A few threads wait at once: the file system commits their syncs together.
    std::vector<FileError> failures(opened.size());
    // Zero when an open failed or the lists are empty, so no sync is begun; otherwise one share
    // for each entry, up to 16.
    const std::size_t threads = failure.failed() ? 0 : std::min<std::size_t>(opened.size(), 16);
    const auto work = [&](std::size_t first) {
        // The shares are interleaved: with 40 entries and 16 shares, share 3 takes entries 3, 19
        // and 35. No index falls in two shares, so each thread writes its own places in failures
        // and no lock is needed.
        for (auto i = first; i < opened.size(); i += threads) {
            int done = 0;
            // For a file fdatasync is enough, as it also writes the size needed to read the data
            // back; a folder gets a full fsync. A wait broken by a signal is started again.
            while ((done = opened[i].folder ? fsync(opened[i].fd) : fdatasync(opened[i].fd)) != 0 && errno == EINTR) {
            }
            // A file system that cannot sync a folder keeps its entries by its own rules.
            if (done != 0 && !(opened[i].folder && (errno == EINVAL || errno == EROFS)))
                failures[i] = errorFor(errno, opened[i].path);
        }
    };
    std::vector<std::thread> waiting;
    // Share 0 belongs to the calling thread from the start, and shares that found no thread are
    // added to it.
    std::vector<std::size_t> here{0};
    for (std::size_t t = 1; t < threads; ++t) {
        // Without room for a thread (a limit on memory), this one waits for that share too.
        try {
            waiting.emplace_back(work, t);
        } catch (const std::system_error&) {
            // The stride stays as it was, so the share must be done by someone: dropping it would
            // leave its entries unsynced without an error.
            here.push_back(t);
        }
    }
    // The guard is needed because share 0 is always in the list, and with zero threads the stride
    // in work would be zero too and its loop would not advance.
    if (threads > 0) {
        for (const auto t : here) work(t);
    }
    // The threads use this function's locals by reference, so they must be over before the results
    // are read, the descriptors closed and the function left.
    for (auto& thread : waiting) thread.join();
    for (std::size_t i = 0; i < opened.size(); ++i) {
        // One error is returned for the whole call: a failed open first, otherwise the earliest in
        // the order of the lists, files before folders.
        if (!failure.failed()) failure = failures[i];
        if (auto* journal = hostJournal(); journal != nullptr && !failures[i].failed()) {
            if (opened[i].folder) {
                journal->folderSynced(opened[i].path);
            } else {
                journal->synced(FileHandle(opened[i].fd));
            }
        }
        ::close(opened[i].fd);
    }
    return failure;
}

// A folder's sync makes its names last: a file just created, renamed or removed may come back
// otherwise after a power cut, even when its own data was synced.
FileError syncFolder(std::string_view systemFolder) {
    std::string path;
    const int fd =
        onHostPath(systemFolder, path, [](const char* p) { return open(p, O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (fd < 0) return errorFor(errno, path);
    int done = 0;
    while ((done = fsync(fd)) != 0 && errno == EINTR) {
    }
    // Kept before the close, which may overwrite errno.
    const int error = errno;
    ::close(fd);
    // A file system that cannot sync a folder keeps its entries by its own rules.
    if (done != 0 && error != EINVAL && error != EROFS) return errorFor(error, path);
    if (auto* journal = hostJournal()) journal->folderSynced(path);
    return {};
}

// Removes a file or a link, and the link itself rather than what it leads to. A name that is
// already gone is a success, so the removal can be repeated; it is then not recorded, as nothing
// changed.
FileError removeEntry(std::string_view systemPath) {
    const auto path = existingPath(systemPath);
    struct stat info {};
    if (lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return folderRefused();
    if (unlink(path.c_str()) != 0) return errno == ENOENT ? FileError{} : errorFor(errno, path);
    if (auto* journal = hostJournal()) journal->removed(path);
    return {};
}

// Gives the file a second name without copying it. An existing target is never replaced, as link
// itself refuses it.
Result<Linking> makeLink(std::string_view source, std::string_view target) {
    const auto from = existingPath(source);
    const auto to = hostPath(target);
    if (link(from.c_str(), to.c_str()) == 0) {
        noteMade(to);
        if (auto* journal = hostJournal()) journal->linked(from, to);
        return Linking::Made;
    }
    const int error = errno;
    if (error == EEXIST) return fc::makeError(ErrFileAlreadyExists);
    // These say that a hard link cannot be had here, for example across two file systems or when
    // the file has too many names. They come back as a result and not as an error, so the caller
    // can choose another way.
    if (error == EXDEV || error == EPERM || error == EMLINK || error == ENOTSUP || error == EOPNOTSUPP ||
        error == ENOSYS) {
        return Linking::Unsupported;
    }
    return errorFor(error, to);
}

FileError makeFolders(std::string_view systemFolder) {
    const auto path = hostPath(systemFolder);
    std::error_code failure;
    // Makes the missing parents as well. Folders that stand already are no error and are noted
    // like new ones.
    fs::create_directories(path, failure);
    if (!failure) noteMadeFolders(path);
    if (auto* journal = hostJournal(); journal != nullptr && !failure) journal->folderMade(path);
    return fromErrorCode(failure, path);
}

FileError removeTree(std::string_view systemFolder) {
    const auto path = existingPath(systemFolder);
    std::error_code failure;
    // Does not follow links: one inside the tree is removed itself and its target stays. A folder
    // that does not exist is no error.
    fs::remove_all(path, failure);
    if (auto* journal = hostJournal()) journal->removed(path);
    return fromErrorCode(failure, path);
}

// Moves an entry without ever meaning to replace another. RENAME_NOREPLACE lets the kernel look
// and rename in one step, so no name can appear in between.
FileError renameEntry(std::string_view systemPath, std::string_view newSystemPath) {
    const auto from = hostPath(systemPath);
    const auto to = hostPath(newSystemPath);
    int done = renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
    // A file system that cannot refuse an existing name itself: the names are the program's own,
    // so a look first serves.
    if (done != 0 && errno == EINVAL) {
        struct stat standing {};
        // An lstat, so a link at the new name counts as taken even if it leads nowhere.
        if (lstat(to.c_str(), &standing) == 0) return fc::makeError(ErrFileAlreadyExists);
        done = rename(from.c_str(), to.c_str());
    }
    if (done != 0) {
        const int error = errno;
        // A plain rename onto a folder with entries may answer ENOTEMPTY instead of EEXIST; both
        // mean that the name is taken.
        return error == EEXIST || error == ENOTEMPTY ? fc::makeError(ErrFileAlreadyExists) : errorFor(error, to);
    }
    noteMade(to);
    if (auto* journal = hostJournal()) journal->renamed(from, to);
    return {};
}

bool existsAsWritten(std::string_view systemPath) {
    struct stat info {};
    // Uses the one form that hostPath gives and follows no link, so a link that leads nowhere
    // exists. A failed look, for lack of permission for instance, reads as absent.
    return lstat(hostPath(systemPath).c_str(), &info) == 0;
}

// Links resolved, so that a path kept for the undo names the file itself, which the undo then
// reaches through no link.
std::string absolutePath(std::string_view systemPath) {
    std::error_code failure;
    const auto path = existingPath(systemPath);
    // Resolves the part of the path that exists and adds the rest in plain form, so a file not
    // there yet gets a path too. If that fails, the path is only made absolute and links in it
    // remain.
    auto resolved = fs::weakly_canonical(path, failure);
    if (failure) resolved = fs::absolute(path, failure).lexically_normal();
    return resolved.string();
}

namespace {

// Keeps the permission, set-id and sticky bits and drops the file's type. The time becomes one
// number of nanoseconds: 2 seconds and 5 nanoseconds give 2,000,000,005.
FileFacts factsFrom(const struct stat& info) {
    return FileFacts{static_cast<std::uint32_t>(info.st_mode & 07777), info.st_uid, info.st_gid,
                     static_cast<std::uint64_t>(info.st_size),
                     static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

}  // namespace

std::optional<FileFacts> factsOf(FileHandle file) {
    struct stat info {};
    // The open file is asked, not its name, so the facts belong to what the handle reads even
    // after a rename. A pipe, device or folder has none.
    if (fstat(descriptor(file), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return factsFrom(info);
}

std::optional<StampAndFacts> stampAndFactsOf(FileHandle file) {
    struct stat info {};
    if (fstat(descriptor(file), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    // Both come from a single fstat, so they describe the same moment; two calls could straddle a
    // change.
    return StampAndFacts{stampFrom(info), factsFrom(info)};
}

// Seconds and nanoseconds of a time, the nanoseconds never negative (a time before 1970).
struct timespec timeOf(std::int64_t nanoseconds) {
    constexpr std::int64_t Second = 1'000'000'000;
    auto seconds = nanoseconds / Second;
    auto rest = nanoseconds % Second;
    // Division rounds towards zero, so a time before 1970 leaves a negative rest, which the system
    // refuses. For -1,500,000,000 it gives -1 and -500,000,000, corrected here to -2 seconds and
    // 500,000,000 nanoseconds.
    if (rest < 0) {
        rest += Second;
        --seconds;
    }
    return {static_cast<time_t>(seconds), static_cast<long>(rest)};
}

// A file of another user's keeps what only its owner or the superuser may change.
FileError giveFacts(FileHandle file, const FileFacts& facts, FactsGiven given) {
    const int fd = descriptor(file);
    struct stat info {};
    if (fstat(fd, &info) != 0) return errorFor(errno, {});
    const bool superuser = effectiveUser() == 0;
    // Failures to set the mode or the time count as errors only when this is true; on another
    // user's file they are expected and passed over.
    const bool mayChange = superuser || info.st_uid == effectiveUser();
    // The first entry is the access time, left as it is by UTIME_OMIT; the second is the time of
    // the last change.
    const struct timespec times[2] = {{0, UTIME_OMIT}, timeOf(facts.modified)};
    if (given == FactsGiven::TimeOnly) return futimens(fd, times) != 0 && mayChange ? errorFor(errno, {}) : FileError{};
    // A negative owner or group means that none was recorded, and the file keeps its present one.
    const auto owner = facts.owner < 0 ? info.st_uid : static_cast<uid_t>(facts.owner);
    const auto group = facts.group < 0 ? info.st_gid : static_cast<gid_t>(facts.group);
    const bool reowned = owner != info.st_uid || group != info.st_gid;
    // An ordinary user generally may not give a file away, so a refusal is an error only for the
    // superuser and only when all the facts were asked for.
    if (reowned && fchown(fd, owner, group) != 0 && superuser && given == FactsGiven::All) return errorFor(errno, {});
    // A new owner may have cleared set-id bits; a mode already given is not given again.
    const mode_t mode = given == FactsGiven::OwnerOnly ? (facts.mode & 0700) : (facts.mode & 07777);
    // The mode follows the owner, never the reverse. The one in info was read before fchown, so
    // after a change of owner it is given again even if it looks equal. With OwnerOnly the group's
    // and others' bits are dropped: 0644 becomes 0600.
    if ((reowned || (info.st_mode & 07777) != mode) && fchmod(fd, mode) != 0 && mayChange) return errorFor(errno, {});
    // A later write to the file would move this time again, so the contents must be complete
    // before the facts are given.
    if (futimens(fd, times) != 0 && mayChange) return errorFor(errno, {});
    return {};
}

}  // namespace platform::host
