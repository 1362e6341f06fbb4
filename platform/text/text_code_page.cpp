#include <array>
#include <vector>

#include "platform/text/internal/character_sets.h"
#include "platform/text/internal/text_host.h"
#include "platform/text/internal/text_pairs.h"

// The characters of the legacy code page, over the host's table of it (text_host.h). On a
// single-byte code page (1252 and its kin) a byte is a character; on a double-byte one a lead byte
// and the byte after it are one character, and a lead byte at the very end stands alone.

namespace platform::code_page {

namespace {

using text_host::Case;
using text_host::codePage;
using text_host::CodePageTable;

unsigned char byteAt(std::string_view text, std::size_t at) { return static_cast<unsigned char>(text[at]); }

// The length in bytes of the character at byte offset at (at < text.size()).
std::size_t lengthAt(const CodePageTable& page, std::string_view text, std::size_t at) {
    return page.lead[byteAt(text, at)] && at + 1 < text.size() ? 2 : 1;
}

void appendCasedPair(std::string& out, std::string_view pair, Case wanted) {
    out += text_host::casedPair(pair, wanted);
}

std::string mapCase(std::string_view text, Case wanted) {
    const auto& page = codePage();
    const auto& table = wanted == Case::Upper ? page.upper : page.lower;
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto length = lengthAt(page, text, at);
        if (length == 1) {
            out.push_back(static_cast<char>(table[byteAt(text, at)]));
        } else {
            appendCasedPair(out, text.substr(at, 2), wanted);
        }
        at += length;
    }
    return out;
}

// Where the occurrence of the upper-cased needle that begins at the boundary at ends, or npos.
std::size_t matchEnd(const CodePageTable& page, std::string_view haystack, std::size_t at,
                     std::string_view upperNeedle) {
    for (std::size_t k = 0; k < upperNeedle.size();) {
        if (at >= haystack.size()) return std::string_view::npos;
        const auto hayLength = lengthAt(page, haystack, at);
        const auto needleLength = lengthAt(page, upperNeedle, k);
        if (hayLength != needleLength) return std::string_view::npos;
        if (hayLength == 1) {
            if (page.upper[byteAt(haystack, at)] != byteAt(upperNeedle, k)) return std::string_view::npos;
        } else {
            std::string pair;
            appendCasedPair(pair, haystack.substr(at, 2), Case::Upper);
            if (pair != upperNeedle.substr(k, 2)) return std::string_view::npos;
        }
        at += hayLength;
        k += needleLength;
    }
    return at;
}

// What the search knows of one search text: its upper case, and on a single-byte code page the
// pair of its bytes to look for (text_pairs.h).
struct Plan {
    std::string upper;
    std::optional<text_pairs::PairPlan> pairs;
};

// On a single-byte code page each character of the text is one byte wherever it occurs, and the
// bytes that match it are those whose upper case it is.
std::optional<text_pairs::PairPlan> pairsFor(const CodePageTable& page, std::string_view upper) {
    if (page.doubleByte) return std::nullopt;
    std::vector<text_pairs::CharacterForms> characters;
    for (const char wanted : upper) {
        text_pairs::CharacterForms forms{{}, 1};
        for (unsigned byte = 0; byte < 256; ++byte) {
            if (page.upper[byte] == static_cast<unsigned char>(wanted))
                forms.leads.push_back(static_cast<unsigned char>(byte));
        }
        characters.push_back(std::move(forms));
    }
    return text_pairs::planFor(characters);
}

}  // namespace

std::string toUpper(std::string_view text) { return mapCase(text, Case::Upper); }

std::string toLower(std::string_view text) { return mapCase(text, Case::Lower); }

struct SearchPlan : Plan {};

std::shared_ptr<const SearchPlan> planFor(std::string_view text) {
    auto upper = mapCase(text, Case::Upper);
    const auto pairs = pairsFor(codePage(), upper);
    return std::make_shared<const SearchPlan>(SearchPlan{{std::move(upper), pairs}});
}

std::optional<Match> find(const SearchPlan& plan, std::string_view haystack, std::size_t from) {
    if (from >= haystack.size()) return std::nullopt;
    const auto& page = codePage();
    const auto matchAt = [&](std::size_t at) -> std::optional<Match> {
        const auto end = matchEnd(page, haystack, at, plan.upper);
        if (end == std::string_view::npos) return std::nullopt;
        return Match{at, end - at};
    };
    if (plan.pairs) return text_pairs::find(haystack, *plan.pairs, from, matchAt);
    for (std::size_t at = from; at < haystack.size(); at += lengthAt(page, haystack, at)) {
        if (auto found = matchAt(at)) return found;
    }
    return std::nullopt;
}

std::size_t characterCount(std::string_view text) {
    const auto& page = codePage();
    if (!page.doubleByte) return text.size();
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size(); ++count) at += lengthAt(page, text, at);
    return count;
}

std::size_t advanceCharacters(std::string_view text, std::size_t at, std::size_t count) {
    const auto& page = codePage();
    for (; count > 0 && at < text.size(); --count) at += lengthAt(page, text, at);
    return at < text.size() ? at : text.size();
}

std::size_t boundaryBefore(std::string_view text, std::size_t at, std::size_t count) {
    const auto& page = codePage();
    if (!page.doubleByte) return at > count ? at - count : 0;
    // A trail byte may look like a lead byte, so only a walk from the start finds the boundaries;
    // the last count + 1 of them before at are kept.
    std::vector<std::size_t> recent;
    for (std::size_t b = 0; b < at; b += lengthAt(page, text, b)) {
        recent.push_back(b);
        if (recent.size() > count + 1) recent.erase(recent.begin());
    }
    if (recent.size() < count) return 0;
    return count == 0 ? at : recent[recent.size() - count];
}

bool isWholeCharacters(std::string_view text) {
    const auto& page = codePage();
    if (!page.doubleByte) return true;
    for (std::size_t at = 0; at < text.size();) {
        const auto length = lengthAt(page, text, at);
        if (length == 1 && page.lead[byteAt(text, at)]) return false;
        at += length;
    }
    return true;
}

std::size_t findCharacter(std::string_view text, char c, std::size_t from) {
    const auto& page = codePage();
    if (!page.doubleByte) return text.find(c, from);
    for (std::size_t at = from; at < text.size(); at += lengthAt(page, text, at)) {
        if (text[at] == c) return at;
    }
    return std::string_view::npos;
}

// A trail byte may look like c, so only a walk from the start tells.
std::size_t findLastCharacter(std::string_view text, char c) {
    const auto& page = codePage();
    if (!page.doubleByte) return text.rfind(c);
    auto last = std::string_view::npos;
    for (auto at = findCharacter(text, c, 0); at != std::string_view::npos; at = findCharacter(text, c, at + 1))
        last = at;
    return last;
}

}  // namespace platform::code_page
