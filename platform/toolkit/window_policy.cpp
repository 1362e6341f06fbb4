#include "platform/toolkit/internal/window_policy.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/text/text.h"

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

std::string omittedAtEnd(std::size_t characters) {
    return std::string(Ellipsis) + " [altri " + std::to_string(characters) + " caratteri non mostrati]";
}

std::string omittedBetween(std::size_t characters) {
    return " " + std::string(Ellipsis) + " [" + std::to_string(characters) + " caratteri non mostrati] " +
           std::string(Ellipsis) + " ";
}

// The prompt with every break as LF, and where the stretch's bytes stand in it.
std::pair<std::string, PromptStretch> withLineFeeds(std::string_view prompt, PromptStretch stretch) {
    const auto start = std::min(stretch.start, prompt.size());
    const auto end = start + std::min(stretch.length, prompt.size() - start);
    std::string text;
    text.reserve(prompt.size());
    PromptStretch moved;
    for (std::size_t at = 0; at <= prompt.size(); ++at) {
        if (at == start) moved.start = text.size();
        if (at == end) moved.length = text.size() - moved.start;
        if (at == prompt.size()) break;
        if (prompt[at] == '\r') {
            text += '\n';
            if (at + 1 < prompt.size() && prompt[at + 1] == '\n' && at + 1 != start && at + 1 != end) ++at;
        } else {
            text += prompt[at];
        }
    }
    return {std::move(text), moved};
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
    const auto text = withLineFeeds(prompt, {}).first;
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

ShownPrompt promptAround(std::string_view prompt, PromptStretch stretch) {
    const auto [text, mark] = withLineFeeds(prompt, stretch);
    const auto markEnd = mark.start + mark.length;
    if (characterCount(text) <= LongestLineShown) return {text, mark};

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
        if (const auto gap = characterCount(all.substr(keptTo, from - keptTo)); gap < ShortestCut) {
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

// The pictures' colours.
constexpr Rgb Green{0, 146, 70};
constexpr Rgb OffWhite{244, 245, 240};
constexpr Rgb FlagRed{206, 43, 55};
constexpr Rgb Blue{1, 33, 105};
constexpr Rgb CrossRed{200, 16, 46};
constexpr Rgb White{255, 255, 255};

PictureStep fill(Rgb colour, int left, int top, int right, int bottom) {
    return {PictureStep::Kind::Fill, colour, left, top, right, bottom, 0};
}

PictureStep line(Rgb colour, int width, int x1, int y1, int x2, int y2) {
    return {PictureStep::Kind::Line, colour, x1, y1, x2, y2, width};
}

// Three upright bands of one width.
Picture italianFlag() {
    return {3, 1, {fill(Green, 0, 0, 1, 1), fill(OffWhite, 1, 0, 2, 1), fill(FlagRed, 2, 0, 3, 1)}};
}

// The British flag on a 60 x 30 grid. The red diagonals lie off the middle of the white ones,
// turning with the flag.
Picture britishFlag() {
    return {60,
            30,
            {fill(Blue, 0, 0, 60, 30), line(White, 6, 0, 0, 60, 30), line(White, 6, 60, 0, 0, 30),
             line(CrossRed, 2, -1, 1, 29, 16), line(CrossRed, 2, 31, 14, 61, 29), line(CrossRed, 2, 61, 1, 31, 16),
             line(CrossRed, 2, 29, 14, -1, 29), fill(White, 25, 0, 35, 30), fill(White, 0, 10, 60, 20),
             fill(CrossRed, 27, 0, 33, 30), fill(CrossRed, 0, 12, 60, 18)}};
}

int nearestPixel(int origin, int units, int grid, int pixels) {
    return origin + static_cast<int>(std::lround(static_cast<double>(units) * pixels / grid));
}

}  // namespace

ShownPrompt shownPrompt(std::string_view prompt, std::optional<PromptStretch> stretch) {
    return stretch ? promptAround(prompt, *stretch) : plainPrompt(prompt);
}

std::string workCaption(const std::string& what, const std::string& caption) { return what + " - " + caption; }

void WindowWork::workShown() {
    if (!working_) depth_ = running_;
    working_ = true;
}

void WindowWork::beforeAsking() {
    if (working_) window_.dropHeldInput();
}

bool WindowWork::mayClose() {
    if (!sessionMayEnd()) return false;
    if (inClick()) toolkit_.endProgram();
    return true;
}

bool WindowWork::sessionMayEnd() {
    if (working_) closeAsked_ = true;
    return !working_;
}

void WindowWork::endWork() {
    if (working_) {
        window_.dropHeldInput();
        // An Escape that came after the work's last look at it stops nothing else.
        stopAsked_ = false;
        working_ = false;
        window_.showOwnCaption();
    }
    if (closeAsked_) toolkit_.endProgram();
}

const Picture& picture(std::string_view name) {
    static const Picture italian = italianFlag();
    static const Picture british = britishFlag();
    static const Picture none;
    if (name == "flag_it") return italian;
    if (name == "flag_uk") return british;
    return none;
}

std::string pictureDescription(std::string_view name) {
    if (name == "flag_it") return "Italiano";
    if (name == "flag_uk") return "English";
    return std::string(name);
}

PixelRect fillPixels(const Picture& picture, const PictureStep& fill, const PixelRect& area) {
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    return {nearestPixel(area.left, fill.x1, picture.gridWidth, width),
            nearestPixel(area.top, fill.y1, picture.gridHeight, height),
            nearestPixel(area.left, fill.x2, picture.gridWidth, width),
            nearestPixel(area.top, fill.y2, picture.gridHeight, height)};
}

}  // namespace platform
