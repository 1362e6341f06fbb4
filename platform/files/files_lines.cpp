#include <algorithm>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "platform/files/files.h"
#include "platform/files/files_content_ahead.h"
#include "platform/files/internal/encoded_input.h"
#include "platform/files/internal/files_common.h"
#include "platform/files/internal/files_host.h"
#include "platform/files/internal/keeping_host.h"
#include "platform/files/internal/utf16_text.h"
#include "platform/files/text_encoding.h"
#include "platform/messages/messages.h"

// The line reader and writer of the file layer, over the host hooks of files_host.h.

namespace platform {

namespace {

constexpr std::size_t BufferSize = 64 * 1024;
// The most one write hands the system. A checked rewrite proves the block in flight in its
// record, whose room is bounded; and a huge line written at once is slower than in such blocks
// (a write of 432 MiB took 4 to 13 times as long on Linux as its blocks of 1 MiB).
constexpr std::size_t MostBytesInFlight = 1024 * 1024;

std::string_view endBytes(LineEnd end) {
    switch (end) {
    case LineEnd::None: return {};
    case LineEnd::Lf: return "\n";
    case LineEnd::Cr: return "\r";
    case LineEnd::CrLf: return "\r\n";
    }
    return {};
}

FileError notOpen() { return files_common::makeError(ErrPathFileAccess, platform::messages::FileNotOpen); }

// The bytes a rewrite is about to write, and whether they are the last.
struct Block {
    std::string_view bytes;
    bool last = false;
};

}  // namespace

struct TextInput::Impl {
    static constexpr std::size_t Unknown = static_cast<std::size_t>(-1);

    host::FileHandle file = host::NoFile;
    std::vector<char> buffer = std::vector<char>(BufferSize);
    std::size_t begin = 0;
    std::size_t end = 0;
    std::uint64_t consumed = 0;  // bytes read from the file so far, as handed out
    std::uint64_t fromFile = 0;  // the same, as they are in the file (with its mark)
    // Where the next CR and the next LF at or after begin lie in the buffer (end: none there).
    // Kept between lines, so a buffer of short lines of one end is searched once for the other.
    std::size_t nextCr = Unknown;
    std::size_t nextLf = Unknown;
    bool ended = false;
    FileError pending;  // a read failure met while looking ahead, reported by the next readLine
    std::optional<FileIdentity> identity;
    bool foundAsWritten = false;
    // A file read whole before is the buffer itself, while the input's own buffer waits aside.
    bool readBefore = false;
    std::vector<char> ownBuffer;
    std::string searched;                   // what the reader before searched for
    std::size_t firstOccurrence = 0;        // where it found it first: the end when nowhere
    std::optional<EncodedInput> encoded;    // a file with a mark (readAs)
    bool decoded = false;                   // its bytes are not the file's (UTF-16)
    std::optional<FileState> scannedState;  // the file as it was when the last line was scanned

    // Whether unread bytes are buffered, reading more when none are.
    bool fill() {
        if (begin < end) return true;
        if (ended || pending.failed()) return false;
        const auto got = readAt(0);
        begin = 0;
        end = got;
        nextCr = nextLf = Unknown;
        return got > 0;
    }

    // Reads into the buffer from at on: the number read, 0 at the end of the file (which ends
    // it) or on a failure (kept for the next readLine).
    std::size_t readAt(std::size_t at) {
        const auto room = buffer.size() - at;
        const auto readSome = [this](char* to, std::size_t count) {
            auto read = host::readSome(file, to, count);
            if (!read.failed()) fromFile += *read;
            return read;
        };
        const auto read =
            encoded ? encoded->read(buffer.data() + at, room, readSome) : readSome(buffer.data() + at, room);
        if (read.failed()) {
            pending = read.error();
            return 0;
        }
        pending = {};
        if (*read == 0 && (!encoded || encoded->ended())) ended = true;
        consumed += *read;
        return *read;
    }

    // Makes room in line, which outgrows the buffer, for the rest of the file at once: such a
    // line may be the rest of the file, and growing it step by step would copy it and hold it
    // twice meanwhile. Where that much memory is not to be had, it grows as it goes.
    void makeRoomForTheRest(std::string& line) const {
        const auto stamp = host::stampOf(file);
        if (!stamp || stamp->size <= consumed) return;
        const auto rest = stamp->size - consumed;
        if (rest > line.max_size() - line.size()) return;
        try {
            line.reserve(line.size() + (end - begin) + static_cast<std::size_t>(rest));
        } catch (const std::bad_alloc&) {
            // Grown as it goes, until memory runs out, which the caller is told.
        }
    }

    // Hands over a pending failure once; the file then counts as ended.
    FileError takePending() {
        auto error = std::move(pending);
        pending = {};
        ended = true;
        return error;
    }

    std::size_t next(char wanted, std::size_t& cached) const {
        if (cached == Unknown || cached < begin) {
            const auto* found = static_cast<const char*>(std::memchr(buffer.data() + begin, wanted, end - begin));
            cached = found == nullptr ? end : static_cast<std::size_t>(found - buffer.data());
        }
        return cached;
    }

    // Where the whole lines buffered from begin end: after the last LF, or after the last CR
    // that is not the last byte read (an LF may follow it in the next read); begin when no
    // line is whole yet.
    std::size_t wholeLinesEnd() const {
        for (std::size_t at = end; at > begin; --at) {
            const char c = buffer[at - 1];
            if (c == '\n' || (c == '\r' && (at < end || ended))) return at;
        }
        return begin;
    }

    // Moves the unread bytes to the front and reads more behind them. False when the buffer is
    // full, at the end of the file, or on a read failure (kept for the next readLine).
    bool readMore() {
        if (ended || pending.failed()) return false;
        if (begin > 0) {
            std::memmove(buffer.data(), buffer.data() + begin, end - begin);
            end -= begin;
            begin = 0;
        }
        // The places found so far may have moved, and "none before the end" no longer holds.
        nextCr = nextLf = Unknown;
        if (end == buffer.size()) return false;
        const auto got = readAt(end);
        end += got;
        return got > 0;
    }

    // The end that begins with the CR just taken: CR LF when an LF follows, even in the next
    // buffer, else a lone CR.
    LineEnd afterCr() {
        if (fill() && buffer[begin] == '\n') {
            ++begin;
            return LineEnd::CrLf;
        }
        return LineEnd::Cr;
    }
};

TextInput::TextInput() : impl_(std::make_unique<Impl>()) {}
TextInput::~TextInput() { close(); }

FileError TextInput::open(const std::string& path) {
    close();
    host::Found found;
    const auto opened = host::openForReading(path, &found);
    impl_->file = opened.file;
    if (!opened.error.failed()) {
        if (found.stamp.hasWholeIdentity()) impl_->identity = found.stamp.identity;
        impl_->foundAsWritten = found.asWritten;
    }
    return opened.error;
}

void TextInput::readAs(TextEncoding encoding) {
    impl_->encoded = EncodedInput::of(encoding);
    impl_->decoded = isUtf16(encoding);
}

void TextInput::open(AheadFile&& file) {
    close();
    auto& in = *impl_;
    in.ownBuffer = std::move(in.buffer);
    in.buffer = std::move(file.bytes);
    in.readBefore = true;
    in.end = in.buffer.size();
    in.ended = true;
    in.nextCr = in.nextLf = Impl::Unknown;
    in.identity = file.identity;
    in.foundAsWritten = file.foundAsWritten;
    in.searched = std::move(file.searched);
    in.firstOccurrence = file.firstOccurrence.value_or(in.end);
}

bool TextInput::isOpen() const { return impl_->file != host::NoFile || impl_->readBefore; }

bool TextInput::foundAsWritten() const { return isOpen() && impl_->foundAsWritten; }

bool TextInput::isFile(const FileIdentity& identity) const {
    if (!isOpen()) return false;
    if (impl_->identity) return *impl_->identity == identity;
    if (impl_->file == host::NoFile) return false;
    // Another node is another file; only the same node needs the whole identity, which a host
    // may take far longer to read.
    if (const auto node = host::nodeOf(impl_->file); node && *node != identity.node) return false;
    return host::identityOf(impl_->file) == identity;
}

bool TextInput::atEnd() {
    if (!isOpen()) return true;
    return !impl_->fill() && !impl_->pending.failed();
}

FileError TextInput::readLine(std::string& line) {
    LineEnd ignored = LineEnd::None;
    return readLine(line, ignored);
}

FileError TextInput::readLine(std::string& line, LineEnd& lineEnd) {
    line.clear();
    lineEnd = LineEnd::None;
    if (!isOpen()) return notOpen();
    auto& in = *impl_;
    if (!in.fill()) {
        if (in.pending.failed()) return in.takePending();
        return files_common::makeError(files_common::ErrInputPastEnd);
    }
    bool roomMade = false;
    for (;;) {
        const auto stop = std::min(in.next('\r', in.nextCr), in.next('\n', in.nextLf));
        line.append(in.buffer.data() + in.begin, in.buffer.data() + stop);
        if (stop < in.end) {
            const bool cr = in.buffer[stop] == '\r';
            in.begin = stop + 1;
            lineEnd = cr ? in.afterCr() : LineEnd::Lf;
            return {};
        }
        in.begin = in.end;
        if (!roomMade && !in.readBefore && line.size() >= in.buffer.size()) {
            in.makeRoomForTheRest(line);
            roomMade = true;
        }
        if (!in.fill()) return in.pending.failed() ? in.takePending() : FileError{};
    }
}

Result<std::string_view> TextInput::wholeLines() {
    if (!isOpen()) return notOpen();
    auto& in = *impl_;
    for (;;) {
        if (!in.fill()) {
            if (in.pending.failed()) return in.takePending();
            return std::string_view();
        }
        const auto whole = in.wholeLinesEnd();
        if (whole > in.begin) return std::string_view(in.buffer.data() + in.begin, whole - in.begin);
        // The line goes on past the bytes read: read more of it, or leave it to readLine.
        if (!in.readMore()) return std::string_view();
    }
}

void TextInput::passOver(std::size_t count) { impl_->begin += count; }

std::optional<std::size_t> TextInput::foundAhead(std::string_view text) const {
    const auto& in = *impl_;
    if (!in.readBefore || in.begin > in.firstOccurrence || text != in.searched) return std::nullopt;
    return in.firstOccurrence - in.begin;
}

bool TextInput::nextLineIsLong() {
    auto& in = *impl_;
    if (in.file == host::NoFile || in.readBefore || in.decoded) return false;
    if (!in.fill()) return false;
    for (;;) {
        const auto stop = std::min(in.next('\r', in.nextCr), in.next('\n', in.nextLf));
        if (stop < in.end) return false;
        if (in.begin == 0 && in.end == in.buffer.size()) return true;
        if (!in.readMore()) return false;
    }
}

Result<TextInput::LineInPieces> TextInput::readLineInPieces(const LinePiece& piece) {
    auto& in = *impl_;
    in.scannedState = host::stampOf(in.file);
    if (!in.scannedState) return files_common::stateUnknown();
    LineInPieces line;
    line.start = in.fromFile - (in.end - in.begin);
    std::uint64_t passed = 0;  // bytes of the line no longer buffered
    for (;;) {
        const auto stop = std::min(in.next('\r', in.nextCr), in.next('\n', in.nextLf));
        const bool last = stop < in.end;
        const auto letGo = piece(std::string_view(in.buffer.data() + in.begin, stop - in.begin), last);
        if (last) {
            line.size = passed + (stop - in.begin);
            in.begin = stop + 1;
            line.end = in.buffer[stop] == '\r' ? in.afterCr() : LineEnd::Lf;
            return line;
        }
        // What is kept leaves room to read on.
        const auto kept = in.end - in.begin - std::min(letGo, in.end - in.begin);
        const auto keepFrom = in.end - std::min(kept, in.buffer.size() / 4);
        passed += keepFrom - in.begin;
        in.begin = keepFrom;
        if (!in.readMore()) {
            if (in.pending.failed()) return in.takePending();
            // The last line, without an end: its last piece again, told so.
            piece(std::string_view(in.buffer.data() + in.begin, in.end - in.begin), true);
            line.size = passed + (in.end - in.begin);
            in.begin = in.end;
            return line;
        }
    }
}

FileError TextInput::readAgain(const LineInPieces& line, const std::function<void(std::string_view piece)>& take) {
    auto& in = *impl_;
    if (!in.scannedState || in.file == host::NoFile) return notOpen();
    const auto changed = [&] {
        const auto now = host::stampOf(in.file);
        return !now || !now->sameWritesAs(*in.scannedState);
    };
    const auto changedMeanwhile = [] {
        return files_common::makeError(ErrPathFileAccess, platform::messages::FileChangedWhileRead);
    };
    if (changed()) return changedMeanwhile();
    std::vector<char> piece(std::min<std::uint64_t>(line.size, MostBytesInFlight));
    for (std::uint64_t done = 0; done < line.size;) {
        const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(piece.size(), line.size - done));
        const auto got = host::readAt(in.file, line.start + done, piece.data(), wanted);
        if (got.failed()) return got.error();
        if (*got == 0) return changedMeanwhile();
        take(std::string_view(piece.data(), *got));
        done += *got;
    }
    if (changed()) return changedMeanwhile();
    return {};
}

void TextInput::close() { static_cast<void>(closeTakingBytes()); }

std::vector<char> TextInput::closeTakingBytes() {
    auto& in = *impl_;
    if (in.file != host::NoFile) files_common::closeAfterReading(in.file);
    std::vector<char> bytesReadBefore;
    // The buffer stays for the next file: a pass opens thousands.
    if (in.readBefore) bytesReadBefore = std::exchange(in.buffer, std::move(in.ownBuffer));
    in.readBefore = false;
    in.file = host::NoFile;
    in.begin = in.end = 0;
    in.consumed = 0;
    in.fromFile = 0;
    in.scannedState.reset();
    in.ended = false;
    in.pending = {};
    in.identity.reset();
    in.foundAsWritten = false;
    in.encoded.reset();
    in.decoded = false;
    return bytesReadBefore;
}

struct TextOutput::Impl {
    host::FileHandle file = host::NoFile;
    std::string buffer;
    FileError failure;  // the first failure; every later write and the close report it
    std::uint64_t written = 0;
    bool cutAtClose = false;
    // A checked rewrite: the file as this output's last step left it, and who is told of each step.
    bool checked = false;
    std::optional<FileState> last;
    std::optional<FileState> stateAtOpen;
    std::optional<FileFacts> factsAtOpen;
    std::optional<FileFacts> lastFacts;  // with last, after a step of this output's own
    std::optional<FileState> stateLeft;  // once closed with no failure
    RewriteWatch watch;
    bool changedMeanwhile = false;
    bool writtenToItsEnd = false;            // the last write left the file at its length: no cut is due
    std::optional<utf16_text::Order> utf16;  // lines written as UTF-16 (writeAs)
    bool holdingWhole = false;

    // A checked rewrite makes each block durable before the next, with the record that proves it
    // (two syncs): it writes in the largest blocks the record proves, so a large file takes few.
    std::size_t blockSize() const { return checked ? MostBytesInFlight : BufferSize; }

    // closing: the bytes flushed are the last.
    void flush(bool closing = false) {
        if (!failure.failed() && !buffer.empty()) failure = writeBuffer(buffer, closing);
        if (!failure.failed()) written += buffer.size();
        buffer.clear();
    }

    // Writes bytes after what is buffered, as the buffer is written.
    void writeThrough(std::string_view bytes) {
        flush();
        for (std::size_t at = 0; at < bytes.size() && !failure.failed(); at += MostBytesInFlight) {
            const auto part = bytes.substr(at, MostBytesInFlight);
            failure = writeBuffer(part, false);
            if (!failure.failed()) written += part.size();
        }
    }

    FileError writeBuffer(std::string_view bytes, bool closing) {
        if (!checked) return files_common::writeAll(file, bytes.data(), bytes.size());
        const auto end = written + bytes.size();
        if (auto step = tell(RewriteStep::Kind::Writing, end, false, {bytes, closing}); step.failed()) return step;
        // At the offset this output reached, which the check keeps inside the file.
        if (auto wrote = host::writeAt(file, written, bytes.data(), bytes.size()); wrote.failed()) return wrote;
        return taken(RewriteStep::Kind::Wrote, end, closing);
    }

    // Checks that the file is as the last step left it, then tells the step about to be taken.
    // stampedJustNow: the last step took the file's state with nothing done to it since.
    FileError tell(RewriteStep::Kind kind, std::uint64_t end, bool stampedJustNow = false, Block bytes = {}) {
        const auto now = stampedJustNow ? last : host::stampOf(file);
        if (!now) return files_common::stateUnknown();
        if (!last || !now->sameAs(*last)) {
            changedMeanwhile = true;
            return files_common::makeError(ErrPermissionDenied, platform::messages::FileChangedByAnotherProgram);
        }
        return watch ? watch(step(kind, end, *now, false, bytes)) : FileError{};
    }

    RewriteStep step(RewriteStep::Kind kind, std::uint64_t end, const FileState& state, bool toItsEnd,
                     Block bytes = {}) {
        return {kind, end, state, toItsEnd, bytes.bytes, bytes.last, [this] { return host::syncData(file); }};
    }

    // Takes the file's state after a step of this output's own and tells it. closing: the step is
    // the last write, which ends the rewrite when it leaves the file at its length.
    FileError taken(RewriteStep::Kind kind, std::uint64_t end, bool closing = false) {
        const auto now = host::stampAndFactsOf(file);
        if (!now) return files_common::stateUnknown();
        last = now->stamp;
        lastFacts = now->facts;
        writtenToItsEnd = closing && last->size == end;
        return watch ? watch(step(kind, end, *last, writtenToItsEnd)) : FileError{};
    }

    FileError cut(bool stampedJustNow) {
        if (!checked) return host::cutToLength(file, written);
        if (writtenToItsEnd) return {};
        if (auto step = tell(RewriteStep::Kind::Cutting, written, stampedJustNow); step.failed()) return step;
        if (auto done = host::cutToLength(file, written); done.failed()) return done;
        return taken(RewriteStep::Kind::Cut, written);
    }

    FileError open(const std::string& path, host::ExistingContent existing) {
        return open(host::openForWriting(path, existing), existing);
    }

    FileError open(const host::Opened& opened, host::ExistingContent existing) {
        file = opened.file;
        buffer.reserve(BufferSize);
        written = 0;
        cutAtClose = existing == host::ExistingContent::Overwrite;
        checked = false;
        last.reset();
        stateAtOpen.reset();
        factsAtOpen.reset();
        lastFacts.reset();
        stateLeft.reset();
        watch = nullptr;
        changedMeanwhile = false;
        writtenToItsEnd = false;
        holdingWhole = false;
        return opened.error;
    }

    FileError holdAndStamp() {
        if (auto held = host::holdForRewrite(file); held.failed()) return held;
        const auto opened = host::stampAndFactsOf(file);
        if (!opened) return files_common::stateUnknown();
        last = opened->stamp;
        checked = true;
        stateAtOpen = last;
        factsAtOpen = lastFacts = opened->facts;
        return {};
    }

    void closeFile() {
        file = host::NoFile;
        buffer.clear();
        failure = {};
        checked = false;
        last.reset();
        watch = nullptr;
        writtenToItsEnd = false;
        utf16.reset();
        holdingWhole = false;
    }

    void append(std::string_view text) {
        if (utf16) {
            utf16_text::encode(text, *utf16, buffer);
        } else {
            buffer.append(text);
        }
    }
};

TextOutput::TextOutput() : impl_(std::make_unique<Impl>()) {}
TextOutput::TextOutput(TextOutput&& other) noexcept : impl_(std::exchange(other.impl_, std::make_unique<Impl>())) {}
TextOutput& TextOutput::operator=(TextOutput&& other) noexcept {
    if (this != &other) {
        // As its destruction would leave the file this output still holds.
        TextOutput left;
        std::swap(left.impl_, impl_);
        impl_ = std::exchange(other.impl_, std::make_unique<Impl>());
    }
    return *this;
}
// A rewrite is finished by close alone: one left open is left as it is, for its caller to put back.
TextOutput::~TextOutput() {
    if (impl_->checked) {
        discard();
    } else {
        ignoreFailure(close(), "an output destroyed open has no caller left to tell");
    }
}

// The caller that cares how the file still open ends closes it before opening the next.
static void closeEarlierFile(TextOutput& output) {
    ignoreFailure(output.close(), "its caller did not close it itself");
}

FileError TextOutput::create(const std::string& path) {
    closeEarlierFile(*this);
    return impl_->open(path, host::ExistingContent::Empty);
}

FileError TextOutput::createOwn(const std::string& path) {
    closeEarlierFile(*this);
    return impl_->open(host::openOwnCreated(path), host::ExistingContent::Empty);
}

FileError TextOutput::overwrite(const std::string& path) {
    closeEarlierFile(*this);
    return impl_->open(path, host::ExistingContent::Overwrite);
}

FileError TextOutput::rewrite(const std::string& path, RewriteWatch watch) {
    closeEarlierFile(*this);
    auto& out = *impl_;
    // A file gone meanwhile is never made anew.
    const auto opened = host::openForWriting(path, host::ExistingContent::Overwrite, host::WhenMissing::Refuse);
    if (auto failure = out.open(opened, host::ExistingContent::Overwrite); failure.failed()) return failure;
    if (auto failure = out.holdAndStamp(); failure.failed()) {
        discard();
        return failure;
    }
    out.watch = std::move(watch);
    return {};
}

std::optional<FileState> TextOutput::openedState() const { return impl_->stateAtOpen; }

std::optional<FileFacts> TextOutput::openedFacts() const { return impl_->factsAtOpen; }

std::optional<FileState> TextOutput::stateLeft() const { return impl_->stateLeft; }

std::optional<FileFacts> TextOutput::factsLeft() const { return impl_->stateLeft ? impl_->lastFacts : std::nullopt; }

void TextOutput::holdWhole() { impl_->holdingWhole = true; }

std::string_view TextOutput::held() const { return impl_->buffer; }

bool TextOutput::changedMeanwhile() const { return impl_->changedMeanwhile; }

FileError TextOutput::flush() {
    if (!isOpen()) return notOpen();
    impl_->flush();
    return impl_->failure;
}

bool TextOutput::isOpen() const { return impl_->file != host::NoFile; }

void TextOutput::writeAs(TextEncoding encoding) {
    auto& out = *impl_;
    out.buffer.append(markOf(encoding));
    if (isUtf16(encoding)) {
        out.utf16 = encoding == TextEncoding::Utf16Le ? utf16_text::Order::LittleEndian : utf16_text::Order::BigEndian;
    }
}

FileError TextOutput::writeLine(std::string_view line, LineEnd end) {
    if (!isOpen()) return notOpen();
    auto& out = *impl_;
    if (out.failure.failed()) return out.failure;
    // A long line goes out from the caller's own memory, never copied into the buffer, unless
    // the whole output is held.
    if (line.size() >= out.blockSize() && !out.utf16 && !out.holdingWhole) {
        out.writeThrough(line);
    } else {
        // No block of a checked rewrite outgrows what the record proves.
        if (out.checked && !out.holdingWhole && out.buffer.size() + line.size() > out.blockSize()) out.flush();
        out.append(line);
    }
    out.append(endBytes(end));
    if (out.buffer.size() >= out.blockSize() && !out.holdingWhole) out.flush();
    return out.failure;
}

FileError TextOutput::close() {
    auto& out = *impl_;
    if (out.file == host::NoFile) return {};
    const bool writesNow = !out.buffer.empty();
    out.flush(true);
    // After a failure the file is left as it is: the caller puts it back from its copy.
    if (out.cutAtClose && !out.failure.failed()) out.failure = out.cut(writesNow);
    const auto closed = host::close(out.file);
    auto result = out.failure.failed() ? out.failure : closed;
    if (!result.failed()) out.stateLeft = out.last;
    out.closeFile();
    return result;
}

void TextOutput::discard() {
    auto& out = *impl_;
    if (out.file == host::NoFile) return;
    ignoreFailure(host::close(out.file), "the file is left as it is, for the caller to put back");
    out.closeFile();
}

}  // namespace platform
