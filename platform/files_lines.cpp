/*
 * Reads text files line by line and writes them with CR LF ends, moving bytes through a 64 KB
 * buffer instead of calling the host for every line. For reading, atEnd and readLine both go
 * through fill, which refills the buffer only once it is used up and keeps a failure until
 * readLine reports it. For writing, writeLine gathers lines in memory and flush hands them on, so
 * a failed write may show only at a later line or at close. Closing resets the state, so either
 * object can open another file.
 */
#include <cstring>
#include <vector>

#include "platform/files.h"
#include "platform/files_common.h"
#include "platform/files_host.h"

// The line reader and writer of the file layer, over the host hooks of files_host.h.

namespace platform {

namespace {

constexpr std::size_t BufferSize = 64 * 1024;

FileError notOpen() { return files_common::makeError(ErrPathFileAccess, "File not open"); }

}  // namespace

struct TextInput::Impl {
    host::FileHandle file = host::NoFile;
    std::vector<char> buffer = std::vector<char>(BufferSize);
    std::size_t begin = 0;
    std::size_t end = 0;
    bool ended = false;
    FileError pending;  // a read failure met while looking ahead, reported by the next readLine

    // Whether unread bytes are buffered, reading more when none are.
    bool fill() {
        // A refill starts at the buffer's front, so it has to wait until begin has reached end;
        // unread bytes would be overwritten.
        if (begin < end) return true;
        if (ended || pending.failed()) return false;
        std::size_t got = 0;
        pending = host::readSome(file, buffer.data(), buffer.size(), got);
        begin = 0;
        end = got;
        // No bytes and no failure means the end of the file. Marking it keeps later calls from
        // asking the host again.
        if (got == 0 && !pending.failed()) ended = true;
        return got > 0;
    }

    // Hands over a pending failure once; the file then counts as ended.
    FileError takePending() {
        auto error = std::move(pending);
        pending = {};
        ended = true;
        return error;
    }

    // The LF may be the first byte of the next block when the CR was the last of this one, hence
    // the fill before the look. A failure met here stays pending, and the finished line is still
    // returned.
    void skipLineFeed() {
        if (fill() && buffer[begin] == '\n') ++begin;
    }
};

TextInput::TextInput() : impl_(std::make_unique<Impl>()) {}
TextInput::~TextInput() { close(); }

FileError TextInput::open(const std::string& path) {
    close();
    const auto opened = host::openForReading(path);
    impl_->file = opened.file;
    return opened.error;
}

bool TextInput::isOpen() const { return impl_->file != host::NoFile; }

// A pending failure does not count as the end, so a loop that runs until atEnd still reaches the
// readLine that reports it.
bool TextInput::atEnd() {
    if (!isOpen()) return true;
    return !impl_->fill() && !impl_->pending.failed();
}

// A line ends at CR or CR LF, while an LF without a CR before it stays in the text: a CR b CR LF c
// gives the lines a, b and c.
FileError TextInput::readLine(std::string& line) {
    line.clear();
    if (!isOpen()) return notOpen();
    auto& in = *impl_;
    if (!in.fill()) {
        if (in.pending.failed()) return in.takePending();
        return files_common::makeError(files_common::ErrInputPastEnd);
    }
    for (;;) {
        const char* start = in.buffer.data() + in.begin;
        const auto available = in.end - in.begin;
        const auto* cr = static_cast<const char*>(std::memchr(start, '\r', available));
        if (cr != nullptr) {
            line.append(start, cr);
            in.begin += static_cast<std::size_t>(cr - start) + 1;
            in.skipLineFeed();
            return {};
        }
        line.append(start, available);
        in.begin = in.end;
        // Text after the last CR is a line too, though nothing ends it. On a failure, line keeps
        // the part read so far.
        if (!in.fill()) return in.pending.failed() ? in.takePending() : FileError{};
    }
}

void TextInput::close() {
    auto& in = *impl_;
    if (in.file != host::NoFile) host::close(in.file);
    // The buffer stays for the next file: a pass opens thousands.
    in.file = host::NoFile;
    in.begin = in.end = 0;
    in.ended = false;
    in.pending = {};
}

struct TextOutput::Impl {
    host::FileHandle file = host::NoFile;
    std::string buffer;
    FileError failure;  // the first failure; every later write and the close report it

    void flush() {
        if (!failure.failed() && !buffer.empty()) failure = files_common::writeAll(file, buffer.data(), buffer.size());
        buffer.clear();
    }
};

TextOutput::TextOutput() : impl_(std::make_unique<Impl>()) {}
TextOutput::~TextOutput() { close(); }

FileError TextOutput::create(const std::string& path) {
    close();
    const auto opened = host::openForWriting(path, host::ExistingContent::Empty);
    impl_->file = opened.file;
    impl_->buffer.reserve(BufferSize);
    return opened.error;
}

bool TextOutput::isOpen() const { return impl_->file != host::NoFile; }

FileError TextOutput::writeLine(std::string_view line) {
    if (!isOpen()) return notOpen();
    auto& out = *impl_;
    if (out.failure.failed()) return out.failure;
    out.buffer.append(line);
    out.buffer.append("\r\n");
    if (out.buffer.size() >= BufferSize) out.flush();
    return out.failure;
}

FileError TextOutput::close() {
    auto& out = *impl_;
    if (out.file == host::NoFile) return {};
    out.flush();
    const auto closed = host::close(out.file);
    // A failed write is reported ahead of the close's own result, as it is the earlier failure.
    auto result = out.failure.failed() ? out.failure : closed;
    out.file = host::NoFile;
    out.buffer.clear();
    out.failure = {};
    return result;
}

}  // namespace platform
