#pragma once

// The search for a text by a pair of its bytes, which the text layers of both hosts share. Every
// occurrence of the text holds, prefix bytes after its start, a byte of one small set, and
// distance bytes after that one a byte of another: the search looks for both at once, sixteen
// places at a time, and has the characters compared only where both stand. The two sets belong
// to the rarest characters of the text that stand at the same offsets in every occurrence.

#include "platform/internal_only.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/text/text.h"

namespace platform::text_pairs {

// The bytes that begin the forms of one character of a search text (the characters that match
// it), and their common length in bytes (0 when the forms differ in length).
struct CharacterForms {
    std::vector<unsigned char> leads;
    std::size_t length = 0;
};

struct PairPlan {
    static constexpr std::size_t SetSize = 3;
    using ByteSet = std::array<unsigned char, SetSize>;  // fewer bytes repeat the last one

    std::size_t prefix = 0;
    std::size_t distance = 0;
    ByteSet first{};
    ByteSet second{};
    std::array<bool, 256> inFirst{};
    std::array<bool, 256> inSecond{};
};

// The plan for a text of these characters, in order: the two rarest of those that have at most
// SetSize leads and stand at the same offsets in every occurrence (up to and including the first
// whose forms differ in length), or the one such character twice. None when there is none.
std::optional<PairPlan> planFor(const std::vector<CharacterForms>& characters);

// The first place at or after from where an occurrence may begin, as both bytes of the plan
// stand there; npos when there is none.
std::size_t nextCandidate(std::string_view haystack, const PairPlan& plan, std::size_t from);

// The first occurrence whose start lies at or after from: verify(start) compares the text at a
// candidate and gives the match there, or none.
template <typename Verify>
std::optional<Match> find(std::string_view haystack, const PairPlan& plan, std::size_t from, const Verify& verify) {
    for (auto start = nextCandidate(haystack, plan, from); start != std::string_view::npos;
         start = nextCandidate(haystack, plan, start + 1)) {
        if (auto found = verify(start)) return found;
    }
    return std::nullopt;
}

}  // namespace platform::text_pairs
