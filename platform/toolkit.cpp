/*
 * Splits a control's name into base and array index; a malformed index leaves the whole name, with
 * index 0.
 */
#include "platform/toolkit.h"

#include <charconv>

namespace platform {

ControlName splitControlName(std::string_view name) {
    const auto open = name.find('(');
    if (open == std::string_view::npos || name.empty() || name.back() != ')') {
        return {std::string(name), 0};
    }
    int index = 0;
    const auto digits = name.substr(open + 1, name.size() - open - 2);
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    // An empty, overflowing or partly numeric index, as in "Label6(4x)", fails here.
    if (error != std::errc() || end != digits.data() + digits.size()) {
        return {std::string(name), 0};
    }
    return {std::string(name.substr(0, open)), index};
}

}  // namespace platform
