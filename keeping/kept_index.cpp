/*
 * Turns folder names and index text into records and back, touching no disk: callers pass in the
 * bytes and write out the strings returned. Reading an index cuts the content into lines, then
 * each line into fields or into two older-form paths, and gathers entries by path. The helpers
 * report bad input as an empty optional, which the index reader turns into the number of the
 * offending line. Writer and reader share the field order, the number bases and the escaping, so a
 * change to one needs the same change in the other.
 */
#include "keeping/kept_index.h"

#include <charconv>
#include <unordered_map>

#include "keeping/kept_originals.h"

namespace keeping {

namespace {

constexpr std::size_t StampLength = 19;  // "2026-12-22_08-35-12"
constexpr std::size_t SequenceDigits = 6;
// The count keptIndexLine writes: eight numbers, then the path and the kept copy.
constexpr std::size_t FieldsPerFile = 10;
constexpr const char* Hex = "0123456789abcdef";
constexpr char EscapeMark = '%';

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// "dddd-dd-dd_dd-dd-dd".
bool isStamp(std::string_view text) {
    constexpr std::string_view Form = "dddd-dd-dd_dd-dd-dd";
    // A longer text passes when its first 19 characters fit, so callers cut the stamp out by
    // StampLength while the full name is kept beside it.
    if (text.size() < Form.size()) return false;
    for (std::size_t i = 0; i < Form.size(); ++i) {
        if (Form[i] == 'd' ? !isDigit(text[i]) : text[i] != Form[i]) return false;
    }
    return true;
}

// The whole text must be the number: trailing characters, a value too large for the type or an
// empty text give nothing. A minus sign is taken for signed types alone, so "-1" is read as an
// owner but refused as a size.
template <class Number>
std::optional<Number> number(std::string_view text, int base = 10) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// Gives one part more than there are separators, empty ones included, so the result is never
// empty: "a,,b" at ',' gives "a", "" and "b". The parts are views into line and must not outlive
// its bytes.
std::vector<std::string_view> split(std::string_view line, char separator) {
    std::vector<std::string_view> parts;
    for (std::size_t from = 0;;) {
        const auto cut = line.find(separator, from);
        parts.push_back(line.substr(from, cut == std::string_view::npos ? std::string_view::npos : cut - from));
        if (cut == std::string_view::npos) return parts;
        from = cut + 1;
    }
}

std::string toHex(std::uint64_t value) {
    std::string text(16, '0');
    // Fills from the right, four bits at a time, leaving leading zeros: 0xab ends in "ab" after
    // fourteen zeros.
    for (int i = 15; i >= 0; --i, value >>= 4) text[static_cast<std::size_t>(i)] = Hex[value & 15];
    return text;
}

std::optional<KeptEntry> parseFileLine(const std::vector<std::string_view>& fields) {
    if (fields.size() != FieldsPerFile) return std::nullopt;
    const auto mode = number<std::uint32_t>(fields[0], 8);
    const auto owner = number<std::int64_t>(fields[1]);
    const auto group = number<std::int64_t>(fields[2]);
    const auto size = number<std::uint64_t>(fields[3]);
    const auto modified = number<std::int64_t>(fields[4]);
    const auto writtenSize = number<std::uint64_t>(fields[5]);
    const auto writtenModified = number<std::int64_t>(fields[6]);
    const auto hash = number<std::uint64_t>(fields[7], 16);
    auto path = unescapeField(fields[8]);
    auto kept = unescapeField(fields[9]);
    // One unreadable field refuses the whole line, so an entry never carries partly parsed facts.
    // Zero is a valid number here, as the optionals are tested and not their values.
    if (!mode || !owner || !group || !size || !modified || !writtenSize || !writtenModified || !hash || !path ||
        !kept || path->empty() || kept->empty()) {
        return std::nullopt;
    }
    return KeptEntry{std::move(*path), std::move(*kept), platform::FileFacts{*mode, *owner, *group, *size, *modified},
                     platform::ContentMark{*writtenSize, *writtenModified, *hash}};
}

// "path TAB kept": where the path holds a TAB, the kept copy is the part that begins in filesFolder.
std::optional<KeptEntry> parseOlderLine(std::string_view line, std::string_view filesFolder) {
    // With filesFolder "F", the line "a TAB b TAB F\a" is cut at the second TAB, giving the path
    // "a TAB b". Where no TAB is followed by filesFolder, the first TAB decides. Either side being
    // empty refuses the line.
    auto cut = filesFolder.empty() ? std::string_view::npos : line.find("\t" + std::string(filesFolder));
    if (cut == std::string_view::npos) cut = line.find('\t');
    if (cut == std::string_view::npos || cut == 0 || cut + 1 == line.size()) return std::nullopt;
    return KeptEntry{std::string(line.substr(0, cut)), std::string(line.substr(cut + 1)), std::nullopt, std::nullopt};
}

// Whether a header line gave one of the pass's texts.
bool takeText(const std::vector<std::string_view>& fields, KeptIndex& index) {
    if (fields.size() != 2) return false;
    auto text = unescapeField(fields[1]);
    // A known name with a broken escape also gives false; the caller then tries the line as a file
    // line, where two fields are too few, and so reports it as bad.
    if (!text) return false;
    if (fields[0] == "search") {
        index.search = std::move(*text);
    } else if (fields[0] == "replacement") {
        index.replacement = std::move(*text);
    } else {
        return false;
    }
    return true;
}

}  // namespace

std::optional<KeptFolderName> parseKeptFolderName(std::string_view name) {
    const std::string_view prefix = KeptFolderPrefix;
    if (!name.starts_with(prefix)) return std::nullopt;
    const auto rest = name.substr(prefix.size());
    // A bare stamp is tried first, since its own dashes would otherwise be taken for the one that
    // ends a sequence.
    if (isStamp(rest)) return KeptFolderName{0, std::string(rest.substr(0, StampLength)), std::string(name)};
    const auto dash = rest.find('-');
    if (dash == std::string_view::npos || !isStamp(rest.substr(dash + 1))) return std::nullopt;
    const auto sequence = number<std::uint64_t>(rest.substr(0, dash));
    if (!sequence) return std::nullopt;
    return KeptFolderName{*sequence, std::string(rest.substr(dash + 1, StampLength)), std::string(name)};
}

std::string keptFolderName(std::uint64_t sequence, std::string_view stamp) {
    auto digits = std::to_string(sequence);
    // Padding is for width alone: 12 becomes "000012", while a sequence of seven digits is written
    // whole. Order doesn't suffer, as keptBefore compares the numbers.
    if (digits.size() < SequenceDigits) digits.insert(0, SequenceDigits - digits.size(), '0');
    return KeptFolderPrefix + digits + "-" + std::string(stamp);
}

bool keptBefore(const KeptFolderName& first, const KeptFolderName& second) {
    if (first.sequence != second.sequence) return first.sequence < second.sequence;
    // Stamps run from year to second at fixed width, so comparing older names as text orders them
    // by time.
    return first.name < second.name;
}

std::string escapeField(std::string_view text) {
    constexpr const char* Digits = "0123456789ABCDEF";
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        // Unsigned, so that bytes from 0x80 up, as in UTF-8 text, don't count as negative and fall
        // below 0x20, and so that the shifts give valid indexes into Digits.
        const auto byte = static_cast<unsigned char>(c);
        if (c == EscapeMark || byte < 0x20 || byte == 0x7f) {
            escaped += {EscapeMark, Digits[byte >> 4], Digits[byte & 15]};
        } else {
            escaped += c;
        }
    }
    return escaped;
}

std::optional<std::string> unescapeField(std::string_view text) {
    std::string plain;
    plain.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != EscapeMark) {
            plain += text[i];
            continue;
        }
        // Both digits must exist: "%4" at the end of the text is refused, as is "%4g". Two hex
        // digits reach at most 255, so the value fits one byte.
        const auto byte = i + 2 < text.size() ? number<unsigned>(text.substr(i + 1, 2), 16) : std::nullopt;
        if (!byte) return std::nullopt;
        plain += static_cast<char>(*byte);
        i += 2;
    }
    return plain;
}

std::string keptIndexHeader(std::string_view search, std::string_view replacement) {
    return std::string(KeptIndexFormat) + "\r\nsearch\t" + escapeField(search) + "\r\nreplacement\t" +
           escapeField(replacement) + "\r\n";
}

std::string keptIndexLine(const KeptEntry& entry) {
    // Both must be present: value() throws for an entry read from an older index, which has
    // neither.
    const auto& original = entry.original.value();
    const auto& written = entry.written.value();
    char mode[16];
    const auto end = std::to_chars(mode, mode + sizeof mode, original.mode, 8).ptr;
    // to_chars writes no terminating zero, so the text is built from the range up to end. The
    // order of the fields is the one parseFileLine reads by position.
    return std::string(mode, end) + "\t" + std::to_string(original.owner) + "\t" + std::to_string(original.group) +
           "\t" + std::to_string(original.size) + "\t" + std::to_string(original.modified) + "\t" +
           std::to_string(written.size) + "\t" + std::to_string(written.modified) + "\t" + toHex(written.hash) + "\t" +
           escapeField(entry.path) + "\t" + escapeField(entry.kept) + "\r\n";
}

ParsedIndex parseKeptIndex(std::string_view content, std::string_view filesFolder) {
    KeptIndex index;
    auto lines = split(content, '\n');
    // Empty content leaves no lines at all and is read as an older index without entries, not as
    // an error.
    if (lines.back().empty()) lines.pop_back();  // after the last line's end
    for (auto& line : lines) {
        // A last line broken off before its CR refuses the whole index, with that line's number.
        // Taking the CR off here also lets the first line compare equal to the format name.
        if (!line.ends_with('\r')) return {std::nullopt, static_cast<std::size_t>(&line - lines.data()) + 1};
        line.remove_suffix(1);
    }
    index.olderForm = lines.empty() || lines.front() != KeptIndexFormat;
    std::unordered_map<std::string, std::size_t> positions;  // of the entries, by path
    for (std::size_t n = index.olderForm ? 0 : 1; n < lines.size(); ++n) {
        std::optional<KeptEntry> entry;
        if (index.olderForm) {
            entry = parseOlderLine(lines[n], filesFolder);
        } else {
            const auto fields = split(lines[n], '\t');
            // Texts are taken just before the first entry; after it, a "search" line goes to
            // parseFileLine and is refused for its field count.
            if (index.entries.empty() && takeText(fields, index)) continue;
            entry = parseFileLine(fields);
        }
        if (!entry) return {std::nullopt, n + 1};
        // The position offered is where a new entry will land, taken before the push. The path is
        // copied as the key, so the entry can still be moved afterwards.
        const auto [known, isNew] = positions.try_emplace(entry->path, index.entries.size());
        if (isNew) {
            index.entries.push_back(std::move(*entry));
        } else {
            index.entries[known->second].written = entry->written;
        }
    }
    return {std::move(index), 0};
}

}  // namespace keeping
