#include <windows.h>

#include <string>

#include "platform/text/internal/text_host.h"
#include "platform/text/text.h"

// The text layer's Windows half: the ANSI code page is the system's and the legacy one. Letter
// case comes from the system (CharUpperBuffA, CharLowerBuffA), so that the accented letters of the
// code page match case-blind; UTF-8 is reached through UTF-16 with the system's converters.

namespace platform {

Characters systemCharacters() { return Characters::CodePage; }

std::string codePageName() { return "Windows-" + std::to_string(GetACP()); }

namespace text_host {

const CodePageTable& codePage() {
    static const CodePageTable page = [] {
        CodePageTable p;
        for (unsigned byte = 0; byte < 256; ++byte) {
            p.lead[byte] = IsDBCSLeadByteEx(CP_ACP, static_cast<BYTE>(byte)) != FALSE;
            p.doubleByte = p.doubleByte || p.lead[byte];
            char up = static_cast<char>(byte);
            char low = static_cast<char>(byte);
            // A lead byte alone is no character and keeps its value.
            if (!p.lead[byte]) {
                CharUpperBuffA(&up, 1);
                CharLowerBuffA(&low, 1);
            }
            p.upper[byte] = static_cast<unsigned char>(up);
            p.lower[byte] = static_cast<unsigned char>(low);
        }
        return p;
    }();
    return page;
}

std::string casedPair(std::string_view pair, Case wanted) {
    char bytes[2] = {pair[0], pair[1]};
    if (wanted == Case::Upper) {
        CharUpperBuffA(bytes, 2);
    } else {
        CharLowerBuffA(bytes, 2);
    }
    if (!codePage().lead[static_cast<unsigned char>(bytes[0])]) return std::string(pair);
    return std::string(bytes, 2);
}

namespace {

// text in the code page given as UTF-16: none when a byte is no character of it.
std::optional<std::wstring> wide(std::string_view text, UINT codePage, DWORD flags) {
    if (text.empty()) return std::wstring();
    const int size = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(codePage, flags, text.data(), size, nullptr, 0);
    if (length <= 0) return std::nullopt;
    std::wstring out(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(codePage, flags, text.data(), size, out.data(), length);
    return out;
}

// UTF-16 in the code page given; lost tells whether a character had none there.
std::string narrow(const std::wstring& text, UINT codePage, DWORD flags, BOOL* lost) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    const char* const question = codePage == CP_UTF8 ? nullptr : "?";
    const int length = WideCharToMultiByte(codePage, flags, text.data(), size, nullptr, 0, question, lost);
    std::string out(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    WideCharToMultiByte(codePage, flags, text.data(), size, out.data(), length, question, lost);
    return out;
}

}  // namespace

std::optional<std::string> fromSystemText(std::string_view text) {
    const auto characters = wide(text, CP_ACP, MB_ERR_INVALID_CHARS);
    if (!characters) return std::nullopt;
    return narrow(*characters, CP_UTF8, 0, nullptr);
}

// Each character the code page lacks is "?", never a look-alike (WC_NO_BEST_FIT_CHARS); a byte
// that is no UTF-8 came in as U+FFFD, which becomes "?" too.
std::string toSystemText(std::string_view text) {
    const auto characters = wide(text, CP_UTF8, 0);
    BOOL lost = FALSE;
    return characters ? narrow(*characters, CP_ACP, WC_NO_BEST_FIT_CHARS, &lost) : std::string();
}

}  // namespace text_host

}  // namespace platform
