/*
 * Cases a code point by adding a signed distance read from a table. Upper and lower case each have
 * their own table, built from their runs on the first call and only read afterwards.
 */
#include "platform/text/internal/case_table.h"

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "platform/text/internal/case_runs.h"

// The runs of case_runs.h spread once into blocks of code points: a block whose code points all
// move alike is kept once, so a look-up is two reads.

namespace platform::case_table {

namespace {

constexpr unsigned BlockBits = 7;
// CasedLimit must stay a multiple of this, or the last block would be copied from past the end of
// deltas.
constexpr char32_t BlockSize = char32_t{1} << BlockBits;

class Mapping {
public:
    template <std::size_t N>
    explicit Mapping(const case_runs::CaseRun (&runs)[N]) {
        std::vector<std::int32_t> deltas(CasedLimit, 0);
        for (const auto& run : runs) {
            // The last code point is included. The index is unchecked, so a run must end below
            // CasedLimit.
            for (char32_t value = run.first; value <= run.last; value += run.stride) deltas[value] = run.delta;
        }
        std::map<std::vector<std::int32_t>, std::uint16_t> kept;
        for (char32_t start = 0; start < CasedLimit; start += BlockSize) {
            std::vector<std::int32_t> block(deltas.begin() + start, deltas.begin() + start + BlockSize);
            // Numbered before it is appended, a new block gets its place in deltas_; a repeated
            // one keeps its earlier number.
            const auto [at, added] = kept.try_emplace(block, static_cast<std::uint16_t>(deltas_.size() / BlockSize));
            if (added) deltas_.insert(deltas_.end(), block.begin(), block.end());
            blocks_[start >> BlockBits] = at->second;
        }
    }

    char32_t map(char32_t value) const {
        if (value >= CasedLimit) return value;
        // For example, 0x10428 is slot 0x28 of block 0x208.
        const auto block = blocks_[value >> BlockBits];
        return static_cast<char32_t>(static_cast<std::int32_t>(value) +
                                     deltas_[(std::size_t{block} << BlockBits) | (value & (BlockSize - 1))]);
    }

private:
    std::array<std::uint16_t, CasedLimit / BlockSize> blocks_{};
    std::vector<std::int32_t> deltas_;
};

}  // namespace

char32_t upper(char32_t value) {
    static const Mapping mapping(case_runs::Upper);
    return mapping.map(value);
}

char32_t lower(char32_t value) {
    static const Mapping mapping(case_runs::Lower);
    return mapping.map(value);
}

}  // namespace platform::case_table
