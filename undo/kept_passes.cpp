/*
 * Finds a program folder's kept passes by its subfolders' names, reads each one's index and undone
 * mark, and sorts them. Marking a pass writes the very file whose presence the next search reads
 * as undone.
 */
#include "undo/kept_passes.h"

#include <algorithm>

#include "platform/files/file_keeping.h"

namespace undo {

namespace {

KeptPass readPass(const std::string& programFolder, keeping::KeptFolderName name) {
    KeptPass pass{std::move(name), {}, false, {}};
    pass.folder = programFolder + "\\" + pass.name.name;
    pass.undone = platform::existsAsWritten(pass.folder + "\\" + UndoneMarkName);
    // The program's own file, never read through a link.
    const auto content = platform::readOwnFile(pass.folder + "\\" + keeping::KeptIndexName);
    if (!content.failed()) {
        pass.index = keeping::parseKeptIndex(*content, platform::hostPath(pass.folder + "\\files"));
    } else {
        // Zero means the index could not be read at all; planUndo reports any other number as the
        // damaged line.
        pass.index.badLine = 0;
    }
    return pass;
}

}  // namespace

std::vector<KeptPass> findKeptPasses(const std::string& programFolder) {
    std::vector<KeptPass> passes;
    for (const auto& name : platform::subfolderNames(programFolder)) {
        if (auto parsed = keeping::parseKeptFolderName(name))
            passes.push_back(readPass(programFolder, std::move(*parsed)));
    }
    // The swapped arguments put the newest first; planUndo relies on this, taking lower positions
    // as newer passes.
    std::sort(passes.begin(), passes.end(),
              [](const KeptPass& a, const KeptPass& b) { return keeping::keptBefore(b.name, a.name); });
    return passes;
}

std::string shownStamp(const std::string& stamp) {
    auto shown = stamp;
    // Shorter text comes back unchanged, since position 16 is written below.
    if (shown.size() < 19) return shown;
    shown[10] = ' ';
    shown[13] = ':';
    shown[16] = ':';
    return shown;
}

platform::FileError markUndone(const KeptPass& pass, const std::string& when) {
    return platform::appendToFile(pass.folder + "\\" + UndoneMarkName, "undone " + when + "\r\n");
}

}  // namespace undo
