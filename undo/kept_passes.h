#pragma once

// The passes whose originals the program folder keeps, as the undo program finds them.

#include <optional>
#include <string>
#include <vector>

#include "keeping/kept_index.h"

namespace undo {

// The file an undone pass gets in its folder.
inline constexpr const char* UndoneMarkName = "undone.txt";

struct KeptPass {
    keeping::KeptFolderName name;
    std::string folder;  // system path
    bool undone = false;
    keeping::ParsedIndex index;  // no index when index.txt is missing or a line does not parse
};

// The kept passes of the program folder (system path), newest first.
std::vector<KeptPass> findKeptPasses(const std::string& programFolder);

// "2026-12-22 08:35:12" for the stamp "2026-12-22_08-35-12".
std::string shownStamp(const std::string& stamp);

// Marks the pass undone, so the next undo goes to the pass before it.
platform::FileError markUndone(const KeptPass& pass, const std::string& when);

}  // namespace undo
