#include "edit/modifica_riga.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/messages/messages.h"
#include "platform/text/text.h"

namespace edit {

namespace {

using common::Stato_Riga;
using platform::CaseBlindMatcher;
using platform::Match;

// The line being edited: the part rebuilt so far (head_), followed by the rest of the line as
// read (line_ from rest_ on). A replacement touches only its own neighbourhood, so the new line
// is built once however many replacements it takes.
//
// Where the next search resumes: when the replacement holds the search text, right after it.
// Otherwise the search would start again from the start of the line; but the occurrence just
// replaced was the first one, so a new occurrence can only begin within the last (characters of
// the search text - 1) characters before the replacement, or later, and the search resumes there
// with the same result.
class LineInEdit {
public:
    explicit LineInEdit(std::string_view line) : line_(line) {}

    // The first occurrence of search from where the search resumes, in the line as it stands.
    std::optional<Match> find(const CaseBlindMatcher& search) {
        if (search.text() != resumeSearch_) {
            // The resume point was worked out for another text.
            resumeSearch_ = search.text();
            resume_ = afterReplacement_;
            clean_ = afterReplacement_ == 0;
        }
        if (resume_ < head_.size()) {
            if (rest_ == line_.size()) return search.find(head_, resume_);
            if (auto found = findAcrossHead(search)) return found;
        }
        const auto inRest = search.find(line_, rest_);
        if (!inRest) return std::nullopt;
        return Match{head_.size() + (inRest->start - rest_), inRest->length};
    }

    // The prompt followed by the line as it would stand with the occurrence replaced: pieces of
    // the line as it stands and the replacement, none of them copied.
    std::vector<std::string_view> proposal(std::string_view prompt, const Match& occurrence,
                                           std::string_view replacement) const {
        std::vector<std::string_view> pieces = {prompt};
        addStretch(pieces, 0, occurrence.start);
        pieces.push_back(replacement);
        addStretch(pieces, occurrence.start + occurrence.length, length());
        return pieces;
    }

    void replace(const Match& occurrence, const std::string& replacement, const CaseBlindMatcher& search) {
        if (head_.capacity() < line_.size()) head_.reserve(line_.size());
        const auto start = occurrence.start;
        const auto end = occurrence.start + occurrence.length;
        const auto headLength = head_.size();
        if (end <= headLength) {
            head_.replace(start, occurrence.length, replacement);
        } else {
            const auto endInRest = rest_ + (end - headLength);
            if (start < headLength) {
                head_.resize(start);
            } else {
                head_.append(line_, rest_, start - headLength);
            }
            head_ += replacement;
            rest_ = endInRest;
        }
        if (!platform::isWholeCharacters(replacement, search.characters())) {
            // Stray bytes could join with their neighbours into new characters: from here on
            // the line is searched whole from the start.
            literal_ = true;
            head_.append(line_, rest_);
            rest_ = line_.size();
        }
        resumeSearch_ = search.text();
        if (search.find(replacement)) {
            afterReplacement_ = resume_ = start + replacement.size();
            clean_ = false;
            return;
        }
        afterReplacement_ = 0;
        resume_ = literal_ || !clean_
                      ? 0
                      : platform::boundaryBefore(head_, start,
                                                 platform::characterCount(search.text(), search.characters()) - 1,
                                                 search.characters());
        clean_ = true;
    }

    std::string take() && {
        head_.append(line_, rest_);
        return std::move(head_);
    }

private:
    std::size_t length() const { return head_.size() + (line_.size() - rest_); }

    // Adds the stretch [from, to) of the line as it stands.
    void addStretch(std::vector<std::string_view>& pieces, std::size_t from, std::size_t to) const {
        const std::string_view head(head_);
        if (from < head.size()) {
            pieces.push_back(head.substr(from, std::min(to, head.size()) - from));
            from = head.size();
        }
        if (to > from) pieces.push_back(line_.substr(rest_ + (from - head.size()), to - from));
    }

    // An occurrence that begins in the rebuilt part, within a window holding that part from the
    // resume point and as many characters of the rest as the search text has: an occurrence
    // beginning in the rebuilt part reaches fewer than that into the rest.
    std::optional<Match> findAcrossHead(const CaseBlindMatcher& search) {
        const auto characters = search.characters();
        const auto windowEnd =
            platform::advanceCharacters(line_, rest_, platform::characterCount(search.text(), characters), characters);
        window_.assign(head_, resume_);
        window_.append(line_, rest_, windowEnd - rest_);
        const auto found = search.find(window_);
        if (!found || found->start >= head_.size() - resume_) return std::nullopt;
        return Match{resume_ + found->start, found->length};
    }

    std::string_view line_;
    std::size_t rest_ = 0;
    std::string head_;
    std::size_t resume_ = 0;            // where the next search begins
    std::size_t afterReplacement_ = 0;  // after a replacement holding the search text: its end; else 0
    bool clean_ = true;                 // no occurrence of resumeSearch_ begins before resume_
    bool literal_ = false;              // the line is searched whole from the start at every step
    std::string resumeSearch_;          // the search text the resume point was worked out for
    std::string window_;
};

const std::string_view FoundPrompt = platform::messages::FoundPrompt;
const std::string_view FoundQuestion = platform::messages::FoundQuestion;
const std::string_view ProposalPrompt = platform::messages::ProposalPrompt;

// The line's outcome; asIs gives the line as it came, for an outcome that leaves it so.
template <typename AsIs>
LineOutcome edited(EditorControls& controls, const std::string& line, const std::string& fullPath, AsIs asIs) {
    LineInEdit current(line);
    auto state = Stato_Riga::Nessuna;
    bool replaced = false;
    const auto limit = MaxReplacementsPerByte * (line.size() + 1);
    for (std::size_t replacements = 0; replacements < limit; ++replacements) {
        const auto search = controls.matcher();
        const auto found = current.find(search);
        if (!found) break;
        if (controls.searchOnly()) {
            if (controls.withConfirmation() &&
                controls.asksConsent({FoundPrompt, line, FoundQuestion},
                                     {FoundPrompt.size() + found->start, found->length}, fullPath)) {
                controls.untickConfirmation();
            }
            return {asIs(), Stato_Riga::Trovata};
        }
        state = Stato_Riga::Sostituita;
        const auto replacement = controls.replacement();
        if (controls.withConfirmation() &&
            !controls.asksConsent(current.proposal(ProposalPrompt, *found, replacement),
                                  {ProposalPrompt.size() + found->start, replacement.size()}, fullPath)) {
            state = Stato_Riga::Annullata;
            break;
        }
        current.replace(*found, replacement, search);
        replaced = true;
    }
    if (!replaced) return {asIs(), state};
    return {std::move(current).take(), state};
}

}  // namespace

LineOutcome Modifica_Riga(EditorControls& controls, const std::string& line, const std::string& fullPath) {
    return edited(controls, line, fullPath, [&line] { return line; });
}

LineOutcome Modifica_Riga(EditorControls& controls, std::string&& line, const std::string& fullPath) {
    return edited(controls, line, fullPath, [&line] { return std::move(line); });
}

LineOutcome Modifica_Riga(platform::Toolkit& toolkit, const std::string& line, const std::string& fullPath) {
    EditorControls controls(toolkit);
    return Modifica_Riga(controls, line, fullPath);
}

}  // namespace edit
