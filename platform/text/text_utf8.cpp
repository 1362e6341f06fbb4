#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "platform/text/internal/case_table.h"
#include "platform/text/internal/character_sets.h"
#include "platform/text/internal/text_pairs.h"

// The characters of UTF-8 text, on both hosts. A character is a code point of a valid sequence (shortest form,
// no surrogates, at most U+10FFFF); any other byte is a character of its own. Such a stray byte is
// given a value above the code points, so it has no case and equals only itself.

namespace platform::utf8 {

namespace {

constexpr char32_t StrayByteBase = 0x110000;

struct Character {
    char32_t value = 0;
    std::size_t length = 1;
};

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The first byte at or after at that is not ASCII, or the end: eight bytes at a time, so a long
// line of plain text is stepped over at the speed of memory.
std::size_t endOfAscii(std::string_view text, std::size_t at) {
    constexpr std::uint64_t HighBits = 0x8080808080808080ULL;
    for (; at + sizeof(std::uint64_t) <= text.size(); at += sizeof(std::uint64_t)) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + at, sizeof word);
        if ((word & HighBits) != 0) break;
    }
    while (at < text.size() && static_cast<unsigned char>(text[at]) < 0x80) ++at;
    return at;
}

// The character that begins at byte offset at (at < text.size()).
Character characterAt(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return {lead, 1};
    const Character stray{StrayByteBase + lead, 1};
    std::size_t length = 0;
    char32_t value = 0;
    unsigned char low = 0x80;  // the allowed range of the second byte
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;   // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
        return stray;
    }
    if (at + length > text.size()) return stray;
    if (byte(1) < low || byte(1) > high) return stray;
    for (std::size_t i = 1; i < length; ++i) {
        if (!isContinuation(byte(i))) return stray;
        value = (value << 6) | (byte(i) & 0x3F);
    }
    return {value, length};
}

void append(std::string& out, char32_t value) {
    const auto put = [&](unsigned bits) { out.push_back(static_cast<char>(bits)); };
    if (value >= StrayByteBase) {
        put(value - StrayByteBase);
    } else if (value < 0x80) {
        put(value);
    } else if (value < 0x800) {
        put(0xC0 | (value >> 6));
        put(0x80 | (value & 0x3F));
    } else if (value < 0x10000) {
        put(0xE0 | (value >> 12));
        put(0x80 | ((value >> 6) & 0x3F));
        put(0x80 | (value & 0x3F));
    } else {
        put(0xF0 | (value >> 18));
        put(0x80 | ((value >> 12) & 0x3F));
        put(0x80 | ((value >> 6) & 0x3F));
        put(0x80 | (value & 0x3F));
    }
}

char asciiUpper(unsigned char byte) {
    return byte >= 'a' && byte <= 'z' ? static_cast<char>(byte - 32) : static_cast<char>(byte);
}
char asciiLower(unsigned char byte) {
    return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte + 32) : static_cast<char>(byte);
}

char32_t upper(char32_t value) {
    if (value < 0x80) return static_cast<unsigned char>(asciiUpper(static_cast<unsigned char>(value)));
    return case_table::upper(value);
}

char32_t lower(char32_t value) {
    if (value < 0x80) return static_cast<unsigned char>(asciiLower(static_cast<unsigned char>(value)));
    return case_table::lower(value);
}

// ASCII bytes map byte for byte; only the other characters are decoded.
template <typename AsciiMap, typename Map>
std::string mapCharacters(std::string_view text, AsciiMap asciiMap, Map map) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte < 0x80) {
            out.push_back(asciiMap(byte));
            ++at;
            continue;
        }
        const auto character = characterAt(text, at);
        append(out, map(character.value));
        at += character.length;
    }
    return out;
}

// For each character, the characters whose upper case is its own: read from the case tables
// once, so none is missed (U+0131 and U+017F upper-case to "I" and "S"; U+1E9E has none).
class CaseClasses {
public:
    static const CaseClasses& table() {
        static const CaseClasses classes;
        return classes;
    }

    // The characters whose upper case is wanted (an upper-cased character).
    std::vector<char32_t> membersOf(char32_t wanted) const {
        const auto found = others_.find(wanted);
        auto members = found != others_.end() ? found->second : std::vector<char32_t>{};
        if (wanted >= StrayByteBase || upper(wanted) == wanted) members.push_back(wanted);
        return members;
    }

private:
    CaseClasses() {
        for (char32_t value = 0; value < case_table::CasedLimit; ++value) {
            if (value >= 0xD800 && value <= 0xDFFF) continue;
            const auto mapped = upper(value);
            if (mapped != value) others_[mapped].push_back(value);
        }
    }

    std::unordered_map<char32_t, std::vector<char32_t>> others_;
};

// What the search knows of one search text: by a pair of its bytes where it has one
// (text_pairs.h), otherwise character by character.
struct Plan {
    std::u32string upper;  // the search text upper-cased character by character
    std::optional<text_pairs::PairPlan> pairs;
    std::array<bool, 256> startsFirst{};  // the bytes that begin a character matching upper[0]
};

using text_pairs::CharacterForms;

CharacterForms formsOf(char32_t wanted) {
    CharacterForms forms;
    for (const auto member : CaseClasses::table().membersOf(wanted)) {
        std::string bytes;
        append(bytes, member);
        const auto lead = static_cast<unsigned char>(bytes[0]);
        if (std::find(forms.leads.begin(), forms.leads.end(), lead) == forms.leads.end()) forms.leads.push_back(lead);
        forms.length = forms.length == 0 || forms.length == bytes.size() ? bytes.size() : std::string::npos;
    }
    if (forms.length == std::string::npos) forms.length = 0;
    return forms;
}

Plan searchPlanFor(std::string_view needle) {
    Plan plan;
    std::vector<CharacterForms> forms;
    bool strayContinuation = false;
    for (std::size_t at = 0; at < needle.size();) {
        const auto character = characterAt(needle, at);
        plan.upper.push_back(upper(character.value));
        forms.push_back(formsOf(plan.upper.back()));
        strayContinuation |= character.value >= StrayByteBase && isContinuation(static_cast<unsigned char>(needle[at]));
        at += character.length;
    }
    for (const auto lead : forms.front().leads) plan.startsFirst[lead] = true;
    // A stray continuation byte may stand inside a whole character of the searched text, where
    // no occurrence can begin; such a text is searched character by character.
    if (strayContinuation) return plan;
    plan.pairs = text_pairs::planFor(forms);
    return plan;
}

// Where the occurrence of needle that begins at the boundary at ends, or npos.
std::size_t matchEnd(std::string_view haystack, std::size_t at, const std::u32string& needle) {
    for (const char32_t wanted : needle) {
        if (at >= haystack.size()) return std::string_view::npos;
        const auto byte = static_cast<unsigned char>(haystack[at]);
        if (byte < 0x80) {
            if (static_cast<unsigned char>(asciiUpper(byte)) != wanted) return std::string_view::npos;
            ++at;
            continue;
        }
        const auto character = characterAt(haystack, at);
        if (upper(character.value) != wanted) return std::string_view::npos;
        at += character.length;
    }
    return at;
}

// Character by character: every ASCII byte and every lead byte is a character boundary, so the
// search may jump to the next byte that can begin an occurrence; the other bytes are stepped
// over a character at a time.
std::optional<Match> findByCharacters(std::string_view haystack, const Plan& plan, std::size_t at) {
    const std::size_t size = haystack.size();
    const auto* bytes = reinterpret_cast<const unsigned char*>(haystack.data());
    while (at < size) {
        if (!plan.startsFirst[bytes[at]]) {
            at += bytes[at] < 0x80 ? 1 : characterAt(haystack, at).length;
            continue;
        }
        const auto end = matchEnd(haystack, at, plan.upper);
        if (end != std::string_view::npos) return Match{at, end - at};
        at += characterAt(haystack, at).length;
    }
    return std::nullopt;
}

}  // namespace

std::string toUpper(std::string_view text) { return mapCharacters(text, asciiUpper, upper); }

std::string toLower(std::string_view text) { return mapCharacters(text, asciiLower, lower); }

struct SearchPlan : Plan {};

std::shared_ptr<const SearchPlan> planFor(std::string_view text) {
    return std::make_shared<const SearchPlan>(SearchPlan{searchPlanFor(text)});
}

std::optional<Match> find(const SearchPlan& plan, std::string_view haystack, std::size_t from) {
    if (!plan.pairs) return findByCharacters(haystack, plan, from);
    // A place where both bytes of the plan stand can begin an occurrence only at a boundary: the
    // first character of an occurrence never begins with a continuation byte (see searchPlanFor).
    return text_pairs::find(haystack, *plan.pairs, from, [&](std::size_t start) -> std::optional<Match> {
        const auto end = matchEnd(haystack, start, plan.upper);
        if (end == std::string_view::npos) return std::nullopt;
        return Match{start, end - start};
    });
}

std::size_t characterCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size(); ++count) at += characterAt(text, at).length;
    return count;
}

std::size_t advanceCharacters(std::string_view text, std::size_t at, std::size_t count) {
    for (; count > 0 && at < text.size(); --count) at += characterAt(text, at).length;
    return at < text.size() ? at : text.size();
}

std::size_t boundaryBefore(std::string_view text, std::size_t at, std::size_t count) {
    // A byte that is not a continuation byte always begins a character, and between two such
    // bytes lies at least one character.
    while (count > 0 && at > 0) {
        --at;
        if (!isContinuation(static_cast<unsigned char>(text[at]))) --count;
    }
    return at;
}

bool isWholeCharacters(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        at = endOfAscii(text, at);
        if (at == text.size()) break;
        const auto character = characterAt(text, at);
        if (character.value >= StrayByteBase) return false;
        at += character.length;
    }
    return true;
}

std::optional<CodePoint> codePointAt(std::string_view text, std::size_t at) {
    const auto character = characterAt(text, at);
    if (character.value >= StrayByteBase) return std::nullopt;
    return CodePoint{character.value, character.length};
}

void appendCodePoint(std::string& out, char32_t value) { append(out, value); }

}  // namespace platform::utf8
