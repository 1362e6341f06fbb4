/*
 * Cuts a path so that folder and name joined give it back.
 */
#include "common/dividi_percorso.h"

#include "platform/text/text.h"

namespace common {

SplitPath Dividi_Percorso(std::string_view path) {
    const auto last = platform::findLastCharacter(path, '\\');
    if (last == std::string_view::npos) return {"", std::string(path)};
    return {std::string(path.substr(0, last + 1)), std::string(path.substr(last + 1))};
}

}  // namespace common
