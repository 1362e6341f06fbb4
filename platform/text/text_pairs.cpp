/*
 * Narrows a text search to places where two chosen bytes stand the right distance apart. planFor
 * picks up to two characters of the search text, preferring those whose lead bytes are rare, and
 * records their byte offsets and accepted bytes in a PairPlan. nextCandidate scans a haystack with
 * that plan and returns where an occurrence might begin, so the whole text must still be compared
 * there.
 */
#include "platform/text/internal/text_pairs.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform::text_pairs {

namespace {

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

// Alternatives add up, so a character with more lead bytes ranks as commoner: 's' with 'S' gives
// 50 + 6 = 56.
int setFrequency(const std::vector<unsigned char>& bytes) {
    int sum = 0;
    for (const auto byte : bytes) sum += byteFrequency(byte);
    return sum;
}

// Spare slots repeat the last byte, so the vector code can compare all three without a count. The
// list must not be empty, or size() - 1 would wrap; planFor admits no empty one.
void fillSet(PairPlan::ByteSet& set, std::array<bool, 256>& members, const std::vector<unsigned char>& bytes) {
    for (std::size_t i = 0; i < PairPlan::SetSize; ++i) set[i] = bytes[std::min(i, bytes.size() - 1)];
    for (const auto byte : bytes) members[byte] = true;
}

}  // namespace

std::optional<PairPlan> planFor(const std::vector<CharacterForms>& characters) {
    std::vector<std::size_t> eligible;
    for (std::size_t k = 0; k < characters.size(); ++k) {
        if (!characters[k].leads.empty() && characters[k].leads.size() <= PairPlan::SetSize) eligible.push_back(k);
        // Length 0 means the forms differ in length, so later offsets vary. This character's own
        // start is still fixed, hence the check comes after it was admitted.
        if (characters[k].length == 0) break;
    }
    if (eligible.empty()) return std::nullopt;
    std::stable_sort(eligible.begin(), eligible.end(), [&](std::size_t a, std::size_t b) {
        return setFrequency(characters[a].leads) < setFrequency(characters[b].leads);
    });
    auto p = eligible[0];
    auto q = eligible.size() > 1 ? eligible[1] : p;
    // Text order keeps distance from the first byte forward. With one eligible character p equals
    // q and distance is 0.
    if (q < p) std::swap(p, q);
    PairPlan plan;
    for (std::size_t k = 0; k < p; ++k) plan.prefix += characters[k].length;
    for (std::size_t k = p; k < q; ++k) plan.distance += characters[k].length;
    fillSet(plan.first, plan.inFirst, characters[p].leads);
    fillSet(plan.second, plan.inSecond, characters[q].leads);
    return plan;
}

std::size_t nextCandidate(std::string_view haystack, const PairPlan& plan, std::size_t from) {
    const std::size_t size = haystack.size();
    const auto* bytes = reinterpret_cast<const unsigned char*>(haystack.data());
    const std::size_t distance = plan.distance;
    // x is the place of the first chosen byte, so returned offsets subtract prefix again.
    std::size_t x = from + plan.prefix;
#if defined(__SSE2__)
    const auto f0 = _mm_set1_epi8(static_cast<char>(plan.first[0]));
    const auto f1 = _mm_set1_epi8(static_cast<char>(plan.first[1]));
    const auto f2 = _mm_set1_epi8(static_cast<char>(plan.first[2]));
    const auto s0 = _mm_set1_epi8(static_cast<char>(plan.second[0]));
    const auto s1 = _mm_set1_epi8(static_cast<char>(plan.second[1]));
    const auto s2 = _mm_set1_epi8(static_cast<char>(plan.second[2]));
    // Where both bytes stand among the sixteen places from at on.
    const auto both = [&](std::size_t at) {
        const auto a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
        const auto b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at + distance));
        const auto inA =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(a, f0), _mm_cmpeq_epi8(a, f1)), _mm_cmpeq_epi8(a, f2));
        const auto inB =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(b, s0), _mm_cmpeq_epi8(b, s1)), _mm_cmpeq_epi8(b, s2));
        return _mm_and_si128(inA, inB);
    };
    // Four times sixteen places at once, as most of a long text holds no candidate.
    for (; x + distance + 64 <= size; x += 64) {
        const auto any = _mm_or_si128(_mm_or_si128(both(x), both(x + 16)), _mm_or_si128(both(x + 32), both(x + 48)));
        // x stays at the start of this block, and the next loop finds the exact place.
        if (_mm_movemask_epi8(any) != 0) break;
    }
    for (; x + distance + 16 <= size; x += 16) {
        const auto mask = static_cast<unsigned>(_mm_movemask_epi8(both(x)));
        // The lowest set bit is the leftmost place: x = 32, mask 8 and prefix 2 give 32 + 3 - 2 =
        // 33.
        if (mask != 0) return x + static_cast<std::size_t>(__builtin_ctz(mask)) - plan.prefix;
    }
#endif
    // Covers the tail too short for a full load, or everything without SSE2.
    for (; x + distance < size; ++x) {
        if (plan.inFirst[bytes[x]] && plan.inSecond[bytes[x + distance]]) return x - plan.prefix;
    }
    return std::string_view::npos;
}

}  // namespace platform::text_pairs
