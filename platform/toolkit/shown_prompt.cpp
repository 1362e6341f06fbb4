#include "platform/toolkit/shown_prompt.h"

#include <algorithm>
#include <utility>

#include "platform/messages/messages.h"
#include "platform/toolkit/internal/window_policy.h"

namespace platform {

namespace {

// Bounds on what a box lays out: far more than anyone reads in a message box, far less than what
// would make it slow to open.
constexpr std::size_t LongestLineShown = 10'000;
constexpr std::size_t MostCharactersShown = 100'000;

// Around a stretch that must be seen: the start of the prompt (what it asks), the text on each
// side of the stretch, each end of a longer stretch, and the end of the prompt (a question there).
// A gap shorter than a note of it is not cut.
constexpr std::size_t StartKept = 300;
constexpr std::size_t AroundKept = 2'000;
constexpr std::size_t StretchEndKept = 3'000;
constexpr std::size_t EndKept = 300;
constexpr std::size_t ShortestCut = 100;

// More characters than a prompt shortened around a stretch can have: the parts kept, and three
// gaps between them, each a note (" ... [" and a count of at most 20 digits, and its words) or a
// stretch too short to cut. A prompt this short is one a box shows as it is.
constexpr std::size_t LongestNote = 60;
constexpr std::size_t LongestShownAround =
    StartKept + 2 * AroundKept + 2 * StretchEndKept + EndKept + 3 * (ShortestCut + LongestNote);

// A prompt given in pieces is joined whole up to this many bytes; a longer one is copied only
// around the places the box keeps, far enough around them for every character a cut counts.
constexpr std::size_t LongestJoined = 64 * 1024;
constexpr std::size_t CopiedAround = 4'000;

std::string omittedAtEnd(std::size_t characters) {
    return std::string(Ellipsis) + platform::messages::OmittedAtEndOpening + std::to_string(characters) +
           platform::messages::OmittedClosing;
}

std::string omittedBetween(std::size_t characters) {
    return " " + std::string(Ellipsis) + platform::messages::OmittedBetweenOpening + std::to_string(characters) +
           platform::messages::OmittedClosing + " " + std::string(Ellipsis) + " ";
}

// Characters of the prompt not copied: they stand at byte at of what was copied.
struct Hidden {
    std::size_t at = 0;
    std::size_t characters = 0;
};

// The offsets of the stretch's ends in a prompt of size bytes, within it.
std::vector<std::size_t> endsOf(PromptStretch stretch, std::size_t size) {
    const auto start = std::min(stretch.start, size);
    return {start, start + std::min(stretch.length, size - start)};
}

// The prompt with every break as LF, and where the given byte offsets stand in it. A CR LF is
// not joined across one of them.
std::string withLineFeeds(std::string_view prompt, std::vector<std::size_t>& offsets) {
    for (auto& offset : offsets) offset = std::min(offset, prompt.size());
    const auto onOffset = [&offsets](std::size_t at) {
        return std::find(offsets.begin(), offsets.end(), at) != offsets.end();
    };
    std::vector<std::size_t> moved(offsets.size());
    std::string text;
    text.reserve(prompt.size());
    for (std::size_t at = 0; at <= prompt.size(); ++at) {
        for (std::size_t i = 0; i < offsets.size(); ++i) {
            if (offsets[i] == at) moved[i] = text.size();
        }
        if (at == prompt.size()) break;
        if (prompt[at] == '\r') {
            text += '\n';
            if (at + 1 < prompt.size() && prompt[at + 1] == '\n' && !onOffset(at + 1)) ++at;
        } else {
            text += prompt[at];
        }
    }
    offsets = std::move(moved);
    return text;
}

std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (;;) {
        const auto end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return lines;
        start = end + 1;
    }
}

std::string shortened(std::string_view line) {
    const auto kept = advanceCharacters(line, 0, LongestLineShown);
    if (kept == line.size()) return std::string(line);
    return std::string(line.substr(0, kept)) + " " + omittedAtEnd(characterCount(line.substr(kept)));
}

ShownPrompt plainPrompt(std::string_view prompt) {
    std::vector<std::size_t> none;
    const auto text = withLineFeeds(prompt, none);
    const auto lines = linesOf(text);
    const auto last = shortened(lines.back());
    const auto lastCharacters = characterCount(last);
    std::string shown;
    std::size_t total = 0;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        auto line = shortened(lines[i]);
        const auto characters = characterCount(line);
        if (total + characters + lastCharacters > MostCharactersShown) {
            // The lines left out, each with its break.
            const auto from = static_cast<std::size_t>(lines[i].data() - text.data());
            const auto to = static_cast<std::size_t>(lines.back().data() - text.data());
            shown += omittedAtEnd(characterCount(std::string_view(text).substr(from, to - from))) + "\n";
            break;
        }
        total += characters + 1;
        shown += line + "\n";
    }
    return {shown + last, std::nullopt};
}

// A stretch of bytes of the prompt that a box keeps.
struct Kept {
    std::size_t from = 0;
    std::size_t to = 0;
    friend bool operator<(const Kept& a, const Kept& b) { return std::pair(a.from, a.to) < std::pair(b.from, b.to); }
};

// The prompt around the stretch, of which the characters hidden were not copied. Each of them
// lies farther from every place kept than a cut reaches.
ShownPrompt promptAround(std::string_view prompt, PromptStretch stretch, std::vector<Hidden> hidden = {}) {
    auto offsets = endsOf(stretch, prompt.size());
    for (const auto& part : hidden) offsets.push_back(part.at);
    const auto text = withLineFeeds(prompt, offsets);
    std::size_t hiddenCharacters = 0;
    for (std::size_t i = 0; i < hidden.size(); ++i) {
        hidden[i].at = offsets[i + 2];
        hiddenCharacters += hidden[i].characters;
    }
    const PromptStretch mark{offsets[0], offsets[1] - offsets[0]};
    const auto markEnd = mark.start + mark.length;
    if (characterCount(text) + hiddenCharacters <= LongestLineShown) return {text, mark};
    const auto hiddenBetween = [&hidden](std::size_t from, std::size_t to) {
        std::size_t characters = 0;
        for (const auto& part : hidden) {
            if (from <= part.at && part.at <= to) characters += part.characters;
        }
        return characters;
    };

    const std::string_view all(text);
    std::vector<Kept> kept = {
        {0, advanceCharacters(all, 0, StartKept)},
        {boundaryBefore(all, mark.start, AroundKept),
         std::min(advanceCharacters(all, mark.start, StretchEndKept), markEnd)},
        {std::max(boundaryBefore(all, markEnd, StretchEndKept), mark.start),
         advanceCharacters(all, markEnd, AroundKept)},
        {boundaryBefore(all, all.size(), EndKept), all.size()},
    };
    std::sort(kept.begin(), kept.end());
    ShownPrompt shown;
    std::optional<std::size_t> shownStart;
    std::optional<std::size_t> shownEnd;
    std::size_t keptTo = 0;
    for (auto [from, to] : kept) {
        if (to <= keptTo) continue;
        from = std::max(from, keptTo);
        if (const auto gap = characterCount(all.substr(keptTo, from - keptTo)) + hiddenBetween(keptTo, from);
            gap < ShortestCut) {
            from = keptTo;
        } else {
            shown.text += omittedBetween(gap);
        }
        const auto at = shown.text.size();
        shown.text += all.substr(from, to - from);
        if (!shownStart && from <= mark.start && mark.start <= to) shownStart = at + (mark.start - from);
        if (!shownEnd && from <= markEnd && markEnd <= to) shownEnd = at + (markEnd - from);
        keptTo = to;
    }
    // Every kept range is merged into those before it, so the stretch's ends are always kept.
    const auto start = shownStart.value_or(0);
    shown.marked = PromptStretch{start, std::max(shownEnd.value_or(start), start) - start};
    return shown;
}

// Pieces laid end to end, read without joining them. Offsets are bytes of the whole; each
// piece holds whole characters.
class Pieces {
public:
    Pieces(const std::vector<std::string_view>& pieces, Characters characters)
        : pieces_(pieces), characters_(characters) {
        for (const auto piece : pieces_) size_ += piece.size();
    }

    std::size_t size() const { return size_; }

    // The boundary count characters after at, or the end.
    std::size_t advance(std::size_t at, std::size_t count) const {
        std::size_t begin = 0;
        for (const auto piece : pieces_) {
            const auto end = begin + piece.size();
            if (at < end) {
                const auto local = at - begin;
                const auto next = advanceCharacters(piece, local, count, characters_);
                at = begin + next;
                if (next < piece.size()) return at;
                count -= std::min(count, characterCount(piece.substr(local), characters_));
                if (count == 0) return at;
            }
            begin = end;
        }
        return at;
    }

    // The boundary count characters before at, or 0.
    std::size_t back(std::size_t at, std::size_t count) const {
        std::size_t end = size_;
        for (auto piece = pieces_.rbegin(); piece != pieces_.rend(); ++piece) {
            const auto begin = end - piece->size();
            if (at > begin && count > 0) {
                const auto local = std::min(at, end) - begin;
                const auto before = boundaryBefore(*piece, local, count, characters_);
                if (before > 0) return begin + before;
                count -= std::min(count, characterCount(piece->substr(0, local), characters_));
                at = begin;
            }
            end = begin;
        }
        return at;
    }

    // The characters of [from, to) once their breaks are LF: every CR LF within is one.
    std::size_t charactersBetween(std::size_t from, std::size_t to) const {
        std::size_t characters = 0;
        char previous = 0;
        forEachPart(from, to, [&](std::string_view part) {
            characters += characterCount(part, characters_);
            if (previous == '\r' && part.front() == '\n') --characters;
            for (auto cr = part.find('\r'); cr != std::string_view::npos && cr + 1 < part.size();
                 cr = part.find('\r', cr + 1)) {
                if (part[cr + 1] == '\n') --characters;
            }
            previous = part.back();
        });
        return characters;
    }

    // Whether a CR LF stands on both sides of at.
    bool splitsBreak(std::size_t at) const {
        return at > 0 && at < size_ && byteAt(at - 1) == '\r' && byteAt(at) == '\n';
    }

    // [from, to) in the system's code page.
    std::string shown(std::size_t from, std::size_t to) const {
        std::string bytes;
        forEachPart(from, to, [&bytes](std::string_view part) { bytes += part; });
        return characters_ == systemCharacters() ? bytes : toSystemText(bytes, characters_);
    }

private:
    char byteAt(std::size_t at) const {
        for (const auto piece : pieces_) {
            if (at < piece.size()) return piece[at];
            at -= piece.size();
        }
        return 0;
    }

    template <class Use>
    void forEachPart(std::size_t from, std::size_t to, Use&& use) const {
        std::size_t begin = 0;
        for (const auto piece : pieces_) {
            const auto end = begin + piece.size();
            if (from < end && to > begin) {
                const auto local = std::max(from, begin) - begin;
                use(piece.substr(local, std::min(to, end) - begin - local));
            }
            begin = end;
        }
    }

    const std::vector<std::string_view>& pieces_;
    Characters characters_;
    std::size_t size_ = 0;
};

}  // namespace

ShownPrompt shortenedPrompt(std::string_view prompt, std::optional<PromptStretch> stretch) {
    return stretch ? promptAround(prompt, *stretch) : plainPrompt(prompt);
}

ShownPrompt shortenedPrompt(const std::vector<std::string_view>& pieces, PromptStretch stretch, Characters characters) {
    const Pieces whole(pieces, characters);
    const auto start = std::min(stretch.start, whole.size());
    const auto end = start + std::min(stretch.length, whole.size() - start);
    // The places a box keeps, each with the characters a cut may count around it.
    std::vector<Kept> copied;
    if (whole.size() <= LongestJoined) {
        copied.push_back({0, whole.size()});
    } else {
        for (const auto at : {std::size_t{0}, start, end, whole.size()}) {
            // A CR LF is copied whole or not at all, so it stays one break.
            auto from = whole.back(at, CopiedAround);
            auto to = whole.advance(at, CopiedAround);
            if (whole.splitsBreak(from)) --from;
            if (whole.splitsBreak(to)) ++to;
            copied.push_back({from, to});
        }
        std::sort(copied.begin(), copied.end());
    }
    // Each stretch copied is made of the parts before, within and after the stretch, each turned
    // into the system's code page on its own, so the stretch stays where the user sees it.
    std::string text;
    std::vector<Hidden> hidden;
    PromptStretch mark;
    std::size_t markEnd = 0;
    std::size_t copiedTo = 0;
    for (const auto& [from, to] : copied) {
        if (to <= copiedTo && copiedTo > 0) continue;
        const auto begin = std::max(from, copiedTo);
        if (begin > copiedTo) hidden.push_back({text.size(), whole.charactersBetween(copiedTo, begin)});
        auto at = begin;
        for (const auto split : {start, end, to}) {
            if (split < at || split > to) continue;
            text += whole.shown(at, split);
            if (split == start) mark.start = text.size();
            if (split == end) markEnd = text.size();
            at = split;
        }
        copiedTo = to;
    }
    if (copiedTo < whole.size()) hidden.push_back({text.size(), whole.charactersBetween(copiedTo, whole.size())});
    mark.length = markEnd - mark.start;
    return promptAround(text, mark, std::move(hidden));
}

ShownPrompt shownPrompt(std::string_view prompt, std::optional<PromptStretch> stretch) {
    if (stretch && characterCount(prompt) <= LongestShownAround) {
        auto offsets = endsOf(*stretch, prompt.size());
        auto text = withLineFeeds(prompt, offsets);
        return {std::move(text), PromptStretch{offsets[0], offsets[1] - offsets[0]}};
    }
    return shortenedPrompt(prompt, stretch);
}

}  // namespace platform
