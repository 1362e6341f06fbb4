/*
 * Plays a table of scenarios on a host's window and turns what each one leaves behind into text
 * that can be compared. runAll takes the scenarios in turn; transcriptOf builds a fresh tree and
 * program folder, plays the steps on a new window and gathers the prompts, the list, the count,
 * the log and the files. What differs between hosts, such as paths, the clock and the order of
 * entries, is masked or sorted before it is written. Scenarios share one work folder, emptied at
 * the start of each, so they must run one after the other.
 */
#include "tests/parity/parity.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <stdexcept>

#include "common/controls.h"
#include "platform/files/files.h"
#include "tests/support/host_entries.h"

namespace parity {

namespace {

namespace fs = std::filesystem;

// A step of a scenario: text typed into a box, a click (with the answers to its boxes) or a list
// entry selected. "{TREE}" in a text stands for the tree's folder (system form).
struct Step {
    enum class Kind { Type, Click, Select } kind;
    std::string control;
    std::string text;  // typed, or the answers to the click's boxes
    // Position in List1, counted from 0; read for a Select step alone.
    int entry = 0;
};

Step type(std::string control, std::string text) { return {Step::Kind::Type, std::move(control), std::move(text)}; }
Step click(std::string control, std::string answers = "") {
    return {Step::Kind::Click, std::move(control), std::move(answers)};
}
Step select(int entry) { return {Step::Kind::Select, "List1", "", entry}; }

struct Scenario {
    std::string name;
    std::vector<std::pair<std::string, std::string>> files;  // the tree: relative path, bytes
    std::vector<Step> steps;
    std::vector<std::pair<std::string, std::string>> links = {};  // links to files: link, its target
};

// Every scenario but line-ends starts from this tree. The word needle stands in it in three letter
// cases, and the names have the extension in two cases and once after a second dot.
const std::vector<std::pair<std::string, std::string>> Letters = {
    {"lettera.txt", "Cara Anna,\r\nil needle e' qui\r\nsaluti\r\n"},
    {"note/appunti.TXT", "primo Needle\r\nsecondo NEEDLE e needle\r\n"},
    {"note/vecchie/elenco.txt", "niente da cambiare\r\n"},
    {"note/_vti_cnf/nascosto.txt", "needle nascosto\r\n"},
    {"ricette/pane.log", "needle in un log\r\n"},
    {"ricette/pane.old.txt", "needle in un nome a due punti\r\n"},
};

Step loadTxt() { return click("cmdCONFERMA"); }

std::vector<Scenario> scenarios() {
    const std::vector<Step> load = {type("txtPATH_RICERCA", "{TREE}"), type("txtESTENSIONE", "txt"), loadTxt()};
    // Copies the loading steps and adds more behind them, so each scenario owns its whole list and
    // load itself stays as it is.
    const auto with = [&](std::vector<Step> more) {
        auto steps = load;
        steps.insert(steps.end(), more.begin(), more.end());
        return steps;
    };
    return {
        {"load", Letters, load},
        {"load-every-extension", Letters, {type("txtPATH_RICERCA", "{TREE}"), type("txtESTENSIONE", "*"), loadTxt()}},
        {"load-folders", Letters, {type("txtPATH_RICERCA", "{TREE}"), type("txtESTENSIONE", ""), loadTxt()}},
        {"hand-edits", Letters,
         with({select(0), select(2), click("cmdCANC_FILE", "Y"), click("Option3(0)"), click("Option3(1)")})},
        {"search-only", Letters, with({click("Check1"), type("Text1", "needle"), click("Command1", "O")})},
        {"search-upper-case", Letters,
         with({click("Option1"), click("Check1"), type("Text1", "NEEDLE"), click("Command1", "O")})},
        {"replace-confirmed", Letters,
         with({type("Text1", "needle"), type("Text2", "ago"), click("Command8", "YNYYO")})},
        {"replace-without-asking", Letters,
         with({click("Check1"), type("Text1", "e"), type("Text2", "E e"), click("Command8", "O")})},
        {"line-ends",
         // One file a folder, each below the one before: the pass meets them in this order on
         // every file system.
         {{"crlf.txt", "uno x\r\ndue x\r\n"},
          {"a/lf.txt", "uno x\ndue x\n"},
          {"a/b/cr.txt", "uno x\rdue x\r"},
          {"a/b/c/mixed.txt", "uno x\r\ndue x\ntre x\rquattro"},
          {"a/b/c/d/unchanged.txt", "niente\nqui\r\n"},
          {"a/b/c/d/e/zero.txt", std::string("x\0x\r\n", 5)}},
         with({click("Check1"), type("Text1", "x"), type("Text2", "yy"), click("Command8", "O")})},
        {"links",
         Letters,
         with({click("Check1"), type("Text1", "needle"), type("Text2", "ago"), click("Command8", "O")}),
         {{"collegamento.txt", "lettera.txt"}, {"ricette/appunti.txt", "note/appunti.TXT"}}},
        {"log-typed-by-hand", Letters,
         with({type("txtNOME_FILE_LOG", "{TREE}\\mio elenco.log"), click("Check1"), type("Text1", "needle"),
               click("Command1", "O")})},
    };
}

std::string replaceAll(std::string text, const std::string& what, const std::string& with) {
    // An empty text is found at any position, so the loop below would never reach its end.
    if (what.empty()) return text;
    // The search goes on behind the text just put in, so a replacement that holds the searched
    // text is not replaced again: "aXa" with "a" made "aa" gives "aaXaa".
    for (std::size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += with.size()) {
        text.replace(at, what.size(), with);
    }
    return text;
}

std::string lower(std::string text) {
    // The parameter is an unsigned char because std::tolower is undefined for negative values,
    // which a plain char above 127 may have.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The tree's and the program folder's paths (in any letter case, as a pass in upper case shows
// them) and the clock, masked; every line end written out.
class Masks {
public:
    Masks(std::string tree, std::string program) : tree_(std::move(tree)), program_(std::move(program)) {}

    std::string operator()(const std::string& text) const {
        std::string out;
        // Lowered byte for byte, so a position in low is the same position in text: the match is
        // made in low, while the bytes kept come from text.
        const auto low = lower(text);
        for (std::size_t at = 0; at < text.size();) {
            if (startsAt(low, at, lower(tree_))) {
                out += "<TREE>";
                // Steps over the path as a whole, in whatever case it stood: with the tree at
                // Z:\w\tree, "Z:\W\TREE\A.TXT" becomes "<TREE>\A.TXT".
                at += tree_.size();
            } else if (startsAt(low, at, lower(program_))) {
                out += "<PROGRAM>";
                at += program_.size();
            } else {
                out += text[at++];
            }
        }
        static const std::regex clock(R"(\d\d-\d\d-\d\d\d\d - \d\d:\d\d:\d\d)");
        // The clock goes last, on the text whose paths are already masked. Only the shape of the
        // digits counts, not whether they make a real time.
        return std::regex_replace(out, clock, "<CLOCK>");
    }

private:
    static bool startsAt(const std::string& text, std::size_t at, const std::string& what) {
        // An empty path must not match: the loop would add its mask without moving on and never
        // end. Near the end of the text compare takes just the bytes left, so a path cut short
        // does not match.
        return !what.empty() && text.compare(at, what.size(), what) == 0;
    }
    std::string tree_;
    std::string program_;
};

// Bytes as text: CR and LF shown, every other control byte and byte above 126 in hex.
std::string shown(const std::string& bytes) {
    std::string out;
    for (const char c : bytes) {
        // Unsigned, since a negative char would give a negative index into the digits below.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            // The escape is followed by a real line break, so the transcript breaks where the file
            // does and a difference shows on its own line.
            out += "\\n\n";
        } else if (byte < 32 || byte > 126) {
            static const char* digits = "0123456789abcdef";
            // The high half of the byte comes first: 0xE8 gives 14 and 8, written "\xe8".
            out += std::string("\\x") + digits[byte >> 4] + digits[byte & 15];
        } else {
            out += c;
        }
    }
    return out;
}

std::string readBytes(const fs::path& file) {
    // Binary, so that line ends come through as they stand on disk. A file that can't be opened
    // gives an empty text, the same as an empty file.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void writeFile(const fs::path& file, const std::string& bytes) {
    // The stream makes no folders itself, so the file's folders have to be there before it opens.
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The tree's files, by their paths below it in "/" form, sorted, each with its bytes.
// A link the scenario made is shown as one: a host may show it as its target (Wine shows a Unix
// link as a plain file).
std::string treeListing(const fs::path& tree, const Masks& mask, const std::vector<std::string>& links) {
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& entry : fs::recursive_directory_iterator(tree)) {
        // Its own name, not its target's, as relative() would give it.
        auto name = entry.path().lexically_relative(tree).generic_string();
        if (std::find(links.begin(), links.end(), name) != links.end()) {
            files.emplace_back(std::move(name), "(a link)");
        } else if (entry.is_regular_file()) {
            files.emplace_back(std::move(name), readBytes(entry.path()));
        }
    }
    // The iterator promises no order, so the names are sorted; folders have no line of their own,
    // and an empty one leaves no trace in the listing.
    std::sort(files.begin(), files.end());
    std::string out;
    // The bytes are masked before they are written out, since a file in the tree may hold paths
    // and the clock, as a log kept there does.
    for (const auto& [name, bytes] : files) out += "-- " + name + "\n" + shown(mask(bytes)) + "\n";
    return out;
}

std::string transcriptOf(const Scenario& scenario, WindowMaker makeWindow, const fs::path& work) {
    fs::remove_all(work);
    const auto tree = work / "tree";
    const auto program = work / "program";
    fs::create_directories(program);
    for (const auto& [name, bytes] : scenario.files) writeFile(tree / name, bytes);
    // Takes the links away when the function ends, by an exception too. It is declared before the
    // window and outside its block, so the links last until the tree has been listed. It holds
    // just the links that were really made.
    struct Links {
        std::vector<fs::path> made;
        ~Links() {
            for (const auto& link : made) testing_support::removeFileLink(link);
        }
    } links;
    for (const auto& [link, target] : scenario.links) {
        if (!testing_support::makeUnixFileLink(tree / link, tree / target)) throw std::runtime_error("no link made");
        links.made.push_back(tree / link);
    }
    // The form of the path the window is given and shows, so that the mask finds it in prompts,
    // list and log.
    const auto treeSystem = platform::systemPath(fs::absolute(tree).string());
    const auto programSystem = platform::systemPath(fs::absolute(program).string());
    const Masks mask(treeSystem, programSystem);

    std::string out;
    {
        const auto window = makeWindow(programSystem);
        auto& t = window->toolkit();
        for (const auto& step : scenario.steps) {
            switch (step.kind) {
            case Step::Kind::Type: window->type(step.control, replaceAll(step.text, "{TREE}", treeSystem)); break;
            case Step::Kind::Select: window->selectEntry(step.entry); break;
            case Step::Kind::Click:
                out += "== click " + step.control + "\n";
                for (const auto& prompt : window->click(step.control, step.text)) out += "box: " + mask(prompt) + "\n";
                break;
            }
        }
        // In the order the file systems gave, which differ: sorted.
        std::vector<std::string> entries;
        // Masked first and sorted after, so the order rests on text that is the same on both
        // hosts.
        for (int i = 0; i < t.listCount(controls::List1); ++i) entries.push_back(mask(t.listText(controls::List1, i)));
        std::sort(entries.begin(), entries.end());
        out += "== list\n";
        for (const auto& entry : entries) out += entry + "\n";
        out += "== count " + t.text(controls::txtNUM_FILE) + "\n";
        out += "== log " + mask(t.text(controls::txtNOME_FILE_LOG)) + "\n";
    }
    const auto typedLog = tree / "mio elenco.log";
    // The log typed by hand wins if it is there; otherwise the one in the program folder is read.
    const auto log = fs::exists(typedLog) ? typedLog : program / "Elenco_Files_Modificati.txt";
    out += shown(mask(readBytes(log))) + "\n";
    std::vector<std::string> linkNames;
    for (const auto& [link, target] : scenario.links) linkNames.push_back(link);
    out += "== tree\n" + treeListing(tree, mask, linkNames);
    return out;
}

}  // namespace

std::vector<std::string> runAll(WindowMaker makeWindow, const fs::path& work, const fs::path& out) {
    fs::create_directories(out);
    std::vector<std::string> names;
    const char* only = std::getenv("PARITY_ONLY");
    for (const auto& scenario : scenarios()) {
        // PARITY_ONLY picks one scenario by its exact name; a name that fits none runs nothing and
        // gives an empty list.
        if (only != nullptr && scenario.name != only) continue;
        // The left side of << is evaluated first, so the transcript's file is already opened and
        // emptied when the scenario starts.
        std::ofstream(out / (scenario.name + ".txt"), std::ios::binary) << transcriptOf(scenario, makeWindow, work);
        names.push_back(scenario.name);
    }
    fs::remove_all(work);
    return names;
}

}  // namespace parity
