#include "platform/text.h"

#include <QChar>

#include <algorithm>
#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The characters of a UTF-8 host. A character is a code point of a valid sequence (shortest form,
// no surrogates, at most U+10FFFF); any other byte is a character of its own. Such a stray byte is
// given a value above the code points, so it has no case and equals only itself.

namespace platform {

namespace {

constexpr char32_t StrayByteBase = 0x110000;

struct Character {
    char32_t value = 0;
    std::size_t length = 1;
};

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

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
    if (value >= StrayByteBase) return value;
    return QChar::toUpper(value);
}

char32_t lower(char32_t value) {
    if (value < 0x80) return static_cast<unsigned char>(asciiLower(static_cast<unsigned char>(value)));
    if (value >= StrayByteBase) return value;
    return QChar::toLower(value);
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
        for (char32_t value = 0; value < StrayByteBase; ++value) {
            if (value >= 0xD800 && value <= 0xDFFF) continue;
            const auto mapped = upper(value);
            if (mapped != value) others_[mapped].push_back(value);
        }
    }

    std::unordered_map<char32_t, std::vector<char32_t>> others_;
};

// How often a byte turns up in text, roughly, in parts per thousand: the search looks for the
// rarest bytes of the search text.
int byteFrequency(unsigned char byte) {
    static const std::array<int, 26> letters = {70, 13, 28, 30, 95, 15, 16, 30, 60, 2,  6, 35, 22,
                                                55, 65, 18, 2,  50, 50, 60, 25, 12, 12, 2, 12, 4};
    if (byte >= 'a' && byte <= 'z') return letters[byte - 'a'];
    if (byte >= 'A' && byte <= 'Z') return 1 + letters[byte - 'A'] / 10;
    if (byte == ' ') return 170;
    if (byte >= '0' && byte <= '9') return 5;
    if (byte == '\r' || byte == '\n' || byte == '.' || byte == ',') return 15;
    if (byte < 0x80) return 3;
    if (byte == 0xC3) return 10;
    return 2;
}

// What the search knows of one search text, worked out once per text. Every occurrence holds,
// at its byte prefix, a byte of the set first, and distance bytes later a byte of the set
// second: the search looks for both at once, sixteen places at a time, and compares the
// characters only where both are there. The two characters are chosen among those that every
// occurrence holds at the same byte offsets, the rarest ones.
struct SearchPlan {
    static constexpr std::size_t SetSize = 3;
    using ByteSet = std::array<unsigned char, SetSize>;  // fewer bytes repeat the last one

    std::u32string upper;  // the search text upper-cased character by character
    bool paired = false;   // false: no such pair, the characters are compared one by one
    std::size_t prefix = 0;
    std::size_t distance = 0;
    ByteSet first{};
    ByteSet second{};
    std::array<bool, 256> inFirst{};
    std::array<bool, 256> inSecond{};
    std::array<bool, 256> startsFirst{};  // the bytes that begin a character matching upper[0]
};

// The bytes that begin the characters matching one upper-cased character, and their common
// length in bytes (0 when they differ).
struct CharacterForms {
    std::vector<unsigned char> leads;
    std::size_t length = 0;
};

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

int setFrequency(const std::vector<unsigned char>& bytes) {
    int sum = 0;
    for (const auto byte : bytes) sum += byteFrequency(byte);
    return sum;
}

void fillSet(SearchPlan::ByteSet& set, std::array<bool, 256>& members, const std::vector<unsigned char>& bytes) {
    for (std::size_t i = 0; i < SearchPlan::SetSize; ++i) set[i] = bytes[std::min(i, bytes.size() - 1)];
    for (const auto byte : bytes) members[byte] = true;
}

SearchPlan planFor(std::string_view needle) {
    SearchPlan plan;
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
    // The offsets of the characters up to and including the first one whose forms differ in
    // length are the same in every occurrence.
    std::vector<std::size_t> eligible;
    for (std::size_t k = 0; k < forms.size(); ++k) {
        if (forms[k].leads.size() <= SearchPlan::SetSize) eligible.push_back(k);
        if (forms[k].length == 0) break;
    }
    if (eligible.empty()) return plan;
    std::stable_sort(eligible.begin(), eligible.end(), [&](std::size_t a, std::size_t b) {
        return setFrequency(forms[a].leads) < setFrequency(forms[b].leads);
    });
    auto p = eligible[0];
    auto q = eligible.size() > 1 ? eligible[1] : p;
    if (q < p) std::swap(p, q);
    for (std::size_t k = 0; k < p; ++k) plan.prefix += forms[k].length;
    for (std::size_t k = p; k < q; ++k) plan.distance += forms[k].length;
    fillSet(plan.first, plan.inFirst, forms[p].leads);
    fillSet(plan.second, plan.inSecond, forms[q].leads);
    plan.paired = true;
    return plan;
}

// The plan of the search text, kept for the next search with the same text, as a caller
// usually searches many lines, or a whole file, for one text.
const SearchPlan& planOf(std::string_view needle) {
    thread_local std::string lastNeedle;
    thread_local SearchPlan lastPlan;
    if (needle != lastNeedle || lastPlan.upper.empty()) {
        lastNeedle.assign(needle);
        lastPlan = planFor(needle);
    }
    return lastPlan;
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
std::optional<Match> findByCharacters(std::string_view haystack, const SearchPlan& plan, std::size_t at) {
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

// A place where both bytes of the plan stand can begin an occurrence only at a boundary: the
// first character of an occurrence never begins with a continuation byte (see planFor).
std::optional<Match> findByPairs(std::string_view haystack, const SearchPlan& plan, std::size_t from) {
    const std::size_t size = haystack.size();
    const auto* bytes = reinterpret_cast<const unsigned char*>(haystack.data());
    const std::size_t distance = plan.distance;
    std::size_t x = from + plan.prefix;
    const auto verify = [&](std::size_t candidate) -> std::optional<Match> {
        const auto start = candidate - plan.prefix;
        const auto end = matchEnd(haystack, start, plan.upper);
        if (end == std::string_view::npos) return std::nullopt;
        return Match{start, end - start};
    };
#if defined(__SSE2__)
    const auto f0 = _mm_set1_epi8(static_cast<char>(plan.first[0]));
    const auto f1 = _mm_set1_epi8(static_cast<char>(plan.first[1]));
    const auto f2 = _mm_set1_epi8(static_cast<char>(plan.first[2]));
    const auto s0 = _mm_set1_epi8(static_cast<char>(plan.second[0]));
    const auto s1 = _mm_set1_epi8(static_cast<char>(plan.second[1]));
    const auto s2 = _mm_set1_epi8(static_cast<char>(plan.second[2]));
    for (; x + distance + 16 <= size; x += 16) {
        const auto a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + x));
        const auto b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + x + distance));
        const auto inA =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(a, f0), _mm_cmpeq_epi8(a, f1)), _mm_cmpeq_epi8(a, f2));
        const auto inB =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(b, s0), _mm_cmpeq_epi8(b, s1)), _mm_cmpeq_epi8(b, s2));
        auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(inA, inB)));
        while (mask != 0) {
            if (auto found = verify(x + static_cast<std::size_t>(__builtin_ctz(mask)))) return found;
            mask &= mask - 1;
        }
    }
#endif
    for (; x + distance < size; ++x) {
        if (!plan.inFirst[bytes[x]] || !plan.inSecond[bytes[x + distance]]) continue;
        if (auto found = verify(x)) return found;
    }
    return std::nullopt;
}

}  // namespace

std::string toUpper(std::string_view text) { return mapCharacters(text, asciiUpper, upper); }

std::string toLower(std::string_view text) { return mapCharacters(text, asciiLower, lower); }

std::optional<Match> findNoCase(std::string_view haystack, std::string_view needle, std::size_t from) {
    if (needle.empty() || from >= haystack.size()) return std::nullopt;
    const auto& plan = planOf(needle);
    return plan.paired ? findByPairs(haystack, plan, from) : findByCharacters(haystack, plan, from);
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
        const auto character = characterAt(text, at);
        if (character.value >= StrayByteBase) return false;
        at += character.length;
    }
    return true;
}

}  // namespace platform
