#pragma once

#include <string>
#include <string_view>

namespace common {

struct SplitPath {
    std::string folder;  // up to and including the last backslash; empty when there is none
    std::string name;    // the rest; empty when the path ends with a backslash
};

// Splits a path at its last backslash, the last that is a character of its own. A path without
// one is all name.
SplitPath Dividi_Percorso(std::string_view path);

}  // namespace common
