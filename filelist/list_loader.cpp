#include "filelist/list_loader.h"

#include "common/controls.h"
#include "filelist/file_count.h"
#include "filelist/load_rules.h"
#include "platform/messages/messages.h"
#include "platform/text/text.h"

namespace filelist {

namespace {

const std::string& OnlyExtensionMessage = platform::messages::OnlyTheExtension;
constexpr const char* UselessFolder = "_VTI_CNF";
constexpr int HorizontalExtent = 800;

bool isDotEntry(const std::string& name) { return name == "." || name == ".."; }

// On a double-byte code page a name may end with a trail byte that looks like "\".
bool endsWithBackslash(const std::string& path) {
    return !path.empty() && platform::findLastCharacter(path, '\\') == path.size() - 1;
}

// Stores text at position of a list that grows as needed. The text is copied into the room the
// position already has: a scan stores every name it meets.
void storeAt(std::vector<std::string>& list, std::size_t position, const std::string& text) {
    if (list.size() <= position) list.resize(position + 1);
    list[position] = text;
}

// Folder followed by name, made in the room of path.
const std::string& joined(std::string& path, const std::string& folder, const std::string& name) {
    path.assign(folder);
    path += name;
    return path;
}

// One level down: Livello is raised for the guard's life.
class LevelDown {
public:
    explicit LevelDown(std::int16_t& level) : level_(level) { ++level_; }
    ~LevelDown() { --level_; }
    LevelDown(const LevelDown&) = delete;
    LevelDown& operator=(const LevelDown&) = delete;

private:
    std::int16_t& level_;
};

// Each folder is read twice, for its files and then for its folders, one right after the other:
// for the length of a load the second reading comes from what the first one read.
class ListingsReused {
public:
    explicit ListingsReused(platform::FileSystem& files) : files_(files) { files_.reuseListings(true); }
    ~ListingsReused() { files_.reuseListings(false); }
    ListingsReused(const ListingsReused&) = delete;
    ListingsReused& operator=(const ListingsReused&) = delete;

private:
    platform::FileSystem& files_;
};

}  // namespace

void ListLoader::cmdCONFERMA_Click() {
    auto& t = toolkit_;
    if (t.text(controls::txtESTENSIONE).find('.') != std::string::npos) {
        t.beep();
        t.messageBox(OnlyExtensionMessage, platform::Buttons::Ok);
        return;
    }
    t.setBusyPointer(true);
    t.setEnabled(controls::cmdCONFERMA, false);
    const auto folder = startFolder(t.text(controls::txtPATH_RICERCA));
    t.listClear(controls::List1);
    t.listSetHorizontalExtent(controls::List1, HorizontalExtent);
    Livello_ = 0;
    stopped_ = false;
    const auto readyAgain = [&t] {
        t.setEnabled(controls::cmdCONFERMA, true);
        t.setBusyPointer(false);
    };
    // What a scan throws is shown at the toolkit's edge; the window goes on, ready to load again.
    const ListingsReused reused(files_);
    platform::undoOnFailure([&] { Legge_Dir(folder); }, readyAgain);
    showFileCount(t);
    t.beep();
    readyAgain();
}

void ListLoader::Legge_Dir(const std::string& Path_Ricerca) {
    Percorso_ = Path_Ricerca;
    if (!endsWithBackslash(Percorso_)) Percorso_ += '\\';
    Conta_File_[level()] = 0;
    if (!platform::trimmedView(extension()).empty()) filePass();
    if (stopped_ || Livello_ > LastLevelWithFolders) return;
    folderPass();
    if (Conta_Dir_[level()] == 0) return;
    visitFolders();
    if (!stopped_) pump();
}

void ListLoader::pump() {
    toolkit_.pumpEvents();
    if (toolkit_.takeStopRequest()) stopped_ = true;
}

void ListLoader::filePass() {
    auto& count = Conta_File_[level()];
    // Percorso stays the same through the file pass; Check3 is still read at each use.
    const bool inUselessFolder = platform::findNoCase(Percorso_, UselessFolder).has_value();
    for (Voce_Dir_ = files_.firstEntry(Percorso_ + "*.*", platform::EntryKinds::NormalFiles);
         !Voce_Dir_.empty() && !stopped_; Voce_Dir_ = files_.nextEntry()) {
        if (isDotEntry(Voce_Dir_)) continue;
        ++count;
        storeAt(Nome_File_, static_cast<std::size_t>(count), Voce_Dir_);
        if (!extensionRule_.matches(Voce_Dir_, extension())) continue;
        if (!(inUselessFolder && skipsUselessFolders())) {
            toolkit_.listAppend(controls::List1, joined(path_, Percorso_, Nome_File_[static_cast<std::size_t>(count)]));
        }
        pump();
    }
}

void ListLoader::folderPass() {
    auto& count = Conta_Dir_[level()];
    auto& names = Nome_Dir_[level()];
    count = 0;
    for (Voce_Dir_ = files_.firstEntry(Percorso_ + "*.*", platform::EntryKinds::NormalFilesAndFolders);
         !Voce_Dir_.empty(); Voce_Dir_ = files_.nextEntry()) {
        if (isDotEntry(Voce_Dir_)) continue;
        const auto attributes = files_.attributes(joined(path_, Percorso_, Voce_Dir_));
        if (!attributes || (*attributes & platform::FolderAttribute) == 0) continue;
        ++count;
        storeAt(names, static_cast<std::size_t>(count), path_);
    }
}

void ListLoader::visitFolders() {
    auto& index = Indice_Dir_[level()];
    const auto last = Conta_Dir_[level()];
    for (index = 1; index <= last && !stopped_; ++index) {
        const auto path = Nome_Dir_[level()][static_cast<std::size_t>(index)];
        // Collected as a folder, it may have been replaced by a link since: the kind is checked
        // again as the scan comes to it.
        if (!files_.isFolderNow(path)) continue;
        if (platform::trimmedView(extension()).empty()) {
            toolkit_.listAppend(controls::List1, "<" + platform::trim(path) + ">");
            pump();
            if (stopped_) return;
        }
        const LevelDown down(Livello_);
        Legge_Dir(path);
    }
}

std::string ListLoader::extension() const { return toolkit_.text(controls::txtESTENSIONE); }

bool ListLoader::skipsUselessFolders() const { return toolkit_.value(controls::Check3) == 1; }

}  // namespace filelist
