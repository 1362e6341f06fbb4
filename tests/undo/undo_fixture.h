#pragma once

// Replace passes on the headless window, then tessitore-undo's command over their program folder.

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/pass/pass_fixture.h"
#include "undo/kept_passes.h"
#include "undo/undo_command.h"
#include "undo/undo_plan.h"

namespace undo_test {

namespace fs = std::filesystem;

struct Undone {
    int status = -1;
    std::string out;
    std::string err;
};

struct UndoFixture : pass_test::PassFixture {
    // Writes each file and dates it back, as a file saved a while ago.
    void writeFiles(const std::map<std::string, std::string>& contents) {
        for (const auto& [relative, content] : contents) {
            data.write(relative, content);
            data.dateBack(relative);
        }
    }
    // Lists the files and replaces "needle" with replacement in them.
    void pass(const std::vector<std::string>& relatives, const std::string& replacement) {
        t.listClear(controls::List1);
        for (const auto& relative : relatives) listFile(relative);
        t.setText(controls::txtNUM_FILE, std::to_string(relatives.size()));
        replace(replacement);
    }
    Undone undo(std::vector<std::string> arguments) const {
        arguments.insert(arguments.begin(), {"--folder", w.programFolder.path().string()});
        std::ostringstream out;
        std::ostringstream err;
        const undo::Host host{[] { return std::string("\\nowhere"); }, [] { return std::string("now"); }, false};
        const int status = undo::runUndo(arguments, host, out, err);
        return {status, out.str(), err.str()};
    }
    fs::file_time_type modified(const std::string& relative) const { return fs::last_write_time(data / relative); }
    // The path of a file as the pass showed it in the index and undo shows it.
    std::string shownPath(const std::string& relative) const { return (data / relative).make_preferred().string(); }
    // The kept copy of a file in the newest pass, as its index names it.
    fs::path keptCopyOf(const std::string& relative) const {
        const auto passes = undo::findKeptPasses(w.programFolder.system());
        for (const auto& entry : passes.at(0).index.index.value().entries) {
            if (entry.path == shownPath(relative)) return entry.kept;
        }
        return {};
    }
};

}  // namespace undo_test
