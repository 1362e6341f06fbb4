#include "platform/text/text.h"

#include <algorithm>

#include "platform/text/internal/character_sets.h"
#include "platform/text/internal/text_host.h"

// The parts of the text layer that do not depend on the characters, and the hand-over of every
// other call to those of its text: text_utf8.cpp for UTF-8, text_code_page.cpp for the legacy code
// page (over the host's table of it: posix/text_code_page_posix.cpp, win32/text_win32.cpp).

namespace platform {

namespace {

// Calls the function of the characters' own kind with the same arguments.
template <typename Utf8, typename CodePage>
auto byCharacters(Characters characters, const Utf8& inUtf8, const CodePage& inCodePage) {
    return characters == Characters::Utf8 ? inUtf8() : inCodePage();
}

// A byte below 0x80 is the ASCII character in every code page the system knows, and is never
// part of another character; such a character's case is that of ASCII.
bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char asciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool asciiEqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return asciiUpper(x) == asciiUpper(y); });
}

}  // namespace

bool upperCasedEquals(std::string_view text, std::string_view upper) {
    if (!isAscii(text)) return toUpper(text) == upper;
    return text.size() == upper.size() &&
           std::equal(text.begin(), text.end(), upper.begin(), [](char t, char u) { return asciiUpper(t) == u; });
}

std::string trim(std::string_view text) { return std::string(trimmedView(text)); }

std::string_view trimmedView(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

std::string toUpper(std::string_view text, Characters characters) {
    return byCharacters(
        characters, [&] { return utf8::toUpper(text); }, [&] { return code_page::toUpper(text); });
}

std::string toLower(std::string_view text, Characters characters) {
    return byCharacters(
        characters, [&] { return utf8::toLower(text); }, [&] { return code_page::toLower(text); });
}

std::optional<std::string> fromSystemText(std::string_view text, Characters characters) {
    if (characters == systemCharacters()) return std::string(text);
    return text_host::fromSystemText(text);
}

bool isSystemTextAsIs(std::string_view text, Characters characters) {
    return characters == systemCharacters() && (characters == Characters::CodePage || utf8::isWholeCharacters(text));
}

std::string toSystemText(std::string_view text, Characters characters) {
    if (isSystemTextAsIs(text, characters)) return std::string(text);
    if (characters != systemCharacters()) return text_host::toSystemText(text);
    std::string shown;
    for (std::size_t at = 0; at < text.size();) {
        const auto character = utf8::codePointAt(text, at);
        const auto length = character ? character->length : 1;
        shown.append(character ? text.substr(at, length) : "?");
        at += length;
    }
    return shown;
}

struct CaseBlindMatcher::Plan {
    std::shared_ptr<const utf8::SearchPlan> utf8;
    std::shared_ptr<const code_page::SearchPlan> codePage;
};

CaseBlindMatcher::CaseBlindMatcher(std::string_view text, Characters characters)
    : text_(text), characters_(characters) {
    if (text.empty()) return;
    // A pass makes one for every file, mostly for the text of the one before: the plan of the
    // last text made on this thread serves again.
    thread_local std::string lastText;
    thread_local Characters lastCharacters = Characters::Utf8;
    thread_local std::shared_ptr<const Plan> lastPlan;
    if (!lastPlan || lastText != text || lastCharacters != characters) {
        lastPlan = planFor(text, characters);
        lastText.assign(text);
        lastCharacters = characters;
    }
    plan_ = lastPlan;
}

std::shared_ptr<const CaseBlindMatcher::Plan> CaseBlindMatcher::planFor(std::string_view text, Characters characters) {
    if (characters == Characters::Utf8) return std::make_shared<const Plan>(Plan{utf8::planFor(text), nullptr});
    return std::make_shared<const Plan>(Plan{nullptr, code_page::planFor(text)});
}

std::optional<Match> CaseBlindMatcher::find(std::string_view haystack, std::size_t from) const {
    if (!plan_) return std::nullopt;
    if (plan_->utf8) return utf8::find(*plan_->utf8, haystack, from);
    return code_page::find(*plan_->codePage, haystack, from);
}

std::optional<Match> findNoCase(std::string_view haystack, std::string_view needle, std::size_t from) {
    if (needle.empty() || !isAscii(haystack) || !isAscii(needle)) return CaseBlindMatcher(needle).find(haystack, from);
    for (std::size_t at = from; at + needle.size() <= haystack.size(); ++at) {
        if (asciiEqualsNoCase(haystack.substr(at, needle.size()), needle)) return Match{at, needle.size()};
    }
    return std::nullopt;
}

std::size_t characterCount(std::string_view text, Characters characters) {
    return byCharacters(
        characters, [&] { return utf8::characterCount(text); }, [&] { return code_page::characterCount(text); });
}

std::size_t advanceCharacters(std::string_view text, std::size_t at, std::size_t count, Characters characters) {
    return byCharacters(
        characters, [&] { return utf8::advanceCharacters(text, at, count); },
        [&] { return code_page::advanceCharacters(text, at, count); });
}

std::size_t boundaryBefore(std::string_view text, std::size_t at, std::size_t count, Characters characters) {
    return byCharacters(
        characters, [&] { return utf8::boundaryBefore(text, at, count); },
        [&] { return code_page::boundaryBefore(text, at, count); });
}

bool isWholeCharacters(std::string_view text, Characters characters) {
    return byCharacters(
        characters, [&] { return utf8::isWholeCharacters(text); }, [&] { return code_page::isWholeCharacters(text); });
}

// No byte of a multi-byte UTF-8 sequence is below 0x80.
std::size_t findCharacter(std::string_view text, char c, std::size_t from) {
    if (systemCharacters() == Characters::Utf8) return text.find(c, from);
    return code_page::findCharacter(text, c, from);
}

std::size_t findLastCharacter(std::string_view text, char c) {
    if (systemCharacters() == Characters::Utf8) return text.rfind(c);
    return code_page::findLastCharacter(text, c);
}

std::string numberInMessage(long long number) {
    return number < 0 ? std::to_string(number) : " " + std::to_string(number);
}

}  // namespace platform
