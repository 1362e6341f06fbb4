#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/text/text.h"

// The case mapping of a UTF-8 host against the Unicode database itself (Debian's unicode-data),
// for every code point.

namespace {

const char* const UnicodeData = "/usr/share/unicode/UnicodeData.txt";

// A code point in UTF-8: a lead byte marking how many bytes follow, then six bits in each.
std::string utf8(char32_t value) {
    if (value < 0x80) return std::string(1, static_cast<char>(value));
    const int following = value < 0x800 ? 1 : value < 0x10000 ? 2 : 3;
    std::string out(1, static_cast<char>(((0xFFu << (7 - following)) & 0xFF) | (value >> (6 * following))));
    for (int k = following - 1; k >= 0; --k) out.push_back(static_cast<char>(0x80 | ((value >> (6 * k)) & 0x3F)));
    return out;
}

struct SimpleCase {
    char32_t upper;
    char32_t lower;
};

// The simple upper- and lower-case mapping of every code point (fields 12 and 13; a code point
// the file leaves out or gives none maps to itself).
std::vector<SimpleCase> simpleMappings(std::istream& data) {
    std::vector<SimpleCase> table(0x110000);
    for (char32_t value = 0; value < table.size(); ++value) table[value] = {value, value};
    std::string line;
    while (std::getline(data, line)) {
        std::vector<std::string> fields;
        std::stringstream split(line);
        for (std::string field; std::getline(split, field, ';');) fields.push_back(field);
        if (fields.size() < 14) continue;
        const auto value = static_cast<char32_t>(std::stoul(fields[0], nullptr, 16));
        if (!fields[12].empty()) table[value].upper = static_cast<char32_t>(std::stoul(fields[12], nullptr, 16));
        if (!fields[13].empty()) table[value].lower = static_cast<char32_t>(std::stoul(fields[13], nullptr, 16));
    }
    return table;
}

TEST(CaseTable, EveryCodePointMapsAsTheUnicodeDatabaseSays) {
    std::ifstream data(UnicodeData);
    ASSERT_TRUE(data) << UnicodeData << " is missing (Debian package unicode-data)";
    const auto table = simpleMappings(data);
    std::vector<std::string> wrong;
    for (char32_t value = 0; value < table.size(); ++value) {
        if (value >= 0xD800 && value <= 0xDFFF) continue;
        const auto character = utf8(value);
        const bool upperRight = platform::toUpper(character) == utf8(table[value].upper);
        const bool lowerRight = platform::toLower(character) == utf8(table[value].lower);
        if (!upperRight || !lowerRight) {
            std::stringstream shown;
            shown << "U+" << std::hex << std::uppercase << static_cast<unsigned long>(value)
                  << (upperRight ? "" : " upper") << (lowerRight ? "" : " lower");
            wrong.push_back(shown.str());
        }
    }
    EXPECT_EQ(wrong, std::vector<std::string>{});
}

}  // namespace
