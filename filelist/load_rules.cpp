#include "filelist/load_rules.h"

#include <algorithm>
#include <array>

#include "platform/text/text.h"

namespace filelist {

namespace {

bool asteriskNearEnd(std::string_view text) {
    const auto tail = text.substr(text.size() - std::min<std::size_t>(3, text.size()));
    return tail.find('*') != std::string_view::npos;
}

constexpr std::array<std::string_view, 5> AllFilesExtensions{"TXT", "DOC", "BAS", "RTF", "INI"};

bool isAllFilesExtension(std::string_view part) {
    return std::find(AllFilesExtensions.begin(), AllFilesExtensions.end(), part) != AllFilesExtensions.end();
}

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Whether ASCII text, upper-cased, is upper: an ASCII letter's case is the same in every code
// page, and no other character of upper can come from ASCII.
bool equalsUpperedAscii(std::string_view text, std::string_view upper) {
    return text.size() == upper.size() && std::equal(text.begin(), text.end(), upper.begin(), [](char t, char u) {
               return (t >= 'a' && t <= 'z' ? static_cast<char>(t - 'a' + 'A') : t) == u;
           });
}


}  // namespace

std::string startFolder(std::string_view text) {
    auto folder = platform::trim(text);
    if (folder.empty()) folder = "c:\\";
    while (asteriskNearEnd(folder)) folder.pop_back();
    return folder;
}

bool ExtensionRule::matches(std::string_view name, std::string_view extension) {
    if (extension != extension_) {
        extension_ = extension;
        wanted_ = platform::toUpper(platform::trim(extension));
    }
    const auto dot = name.find('.');
    if (wanted_.empty() || dot == std::string_view::npos) return false;
    const auto after = name.substr(dot + 1);
    // Most names are ASCII: their part is compared as it stands, with nothing made.
    if (isAscii(after)) {
        const auto part = platform::trimmedView(after);
        return equalsUpperedAscii(part, wanted_) ||
               (wanted_ == "*" && std::any_of(AllFilesExtensions.begin(), AllFilesExtensions.end(),
                                              [part](std::string_view all) { return equalsUpperedAscii(part, all); }));
    }
    const auto part = platform::toUpper(platform::trim(after));
    return part == wanted_ || (wanted_ == "*" && isAllFilesExtension(part));
}

}  // namespace filelist
