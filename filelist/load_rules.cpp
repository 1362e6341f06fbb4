#include "filelist/load_rules.h"

#include <algorithm>
#include <array>

#include "platform/text/text.h"

namespace filelist {

namespace {

bool asteriskNearEnd(std::string_view text) {
    // The minimum keeps the start from wrapping below zero when fewer than three characters are
    // left; an empty text yields false and so ends the trimming in startFolder.
    const auto tail = text.substr(text.size() - std::min<std::size_t>(3, text.size()));
    return tail.find('*') != std::string_view::npos;
}

constexpr std::array<std::string_view, 5> AllFilesExtensions{"TXT", "DOC", "BAS", "RTF", "INI"};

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
    // A scan asks this of every name: the part is compared as it stands, with nothing made.
    const auto part = platform::trimmedView(name.substr(dot + 1));
    return platform::upperCasedEquals(part, wanted_) ||
           (wanted_ == "*" && std::any_of(AllFilesExtensions.begin(), AllFilesExtensions.end(),
                                          [part](auto all) { return platform::upperCasedEquals(part, all); }));
}

}  // namespace filelist
