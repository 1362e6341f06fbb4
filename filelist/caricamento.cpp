/*
 * Walks a folder tree depth first and fills List1 with what it finds. The command handler resets
 * the level and starts Legge_Dir, which lists a folder's matching files, collects its subfolders
 * and then runs again for each of them. Counts, indexes and folder names are held per level,
 * whereas the current path and entry name are single members that deeper calls overwrite, so a
 * folder's own passes must finish before a subfolder is entered.
 */
#include "filelist/caricamento.h"

#include "filelist/caricamento_regole.h"
#include "filelist/numero_file.h"
#include "platform/text.h"

namespace filelist {

namespace {

constexpr const char* Messaggio_Solo_Estensione = "Indicare solo l'estensione dei files da cercare !!!";
constexpr const char* Cartelle_Inutili = "_VTI_CNF";
constexpr int Estensione_Orizzontale = 800;

bool Nome_Speciale(const std::string& nome) { return nome == "." || nome == ".."; }

// Stores text at position of a list that grows as needed.
void Metti(std::vector<std::string>& lista, std::size_t posizione, std::string testo) {
    // Callers raise their count first, so positions start at 1 and slot 0 stays unused. The list
    // is never shortened: names from a longer folder may remain past the end, and only the count
    // bounds the valid ones.
    if (lista.size() <= posizione) lista.resize(posizione + 1);
    lista[posizione] = std::move(testo);
}

// One step down: Livello is raised for the guard's life.
class Scendi {
public:
    explicit Scendi(std::int16_t& livello) : livello_(livello) { ++livello_; }
    ~Scendi() { --livello_; }
    Scendi(const Scendi&) = delete;
    Scendi& operator=(const Scendi&) = delete;

private:
    std::int16_t& livello_;
};

}  // namespace

void Caricamento::cmdCONFERMA_Click() {
    auto& t = toolkit_;
    if (t.text("txtESTENSIONE").find('.') != std::string::npos) {
        t.beep();
        t.messageBox(Messaggio_Solo_Estensione, platform::Buttons::Ok);
        return;
    }
    t.setBusyPointer(true);
    // The scan pumps events, so the disabled button keeps a second click from starting another
    // scan over the same members.
    t.setEnabled("cmdCONFERMA", false);
    const auto cartella = Cartella_Iniziale(t.text("txtPATH_RICERCA"));
    t.listClear("List1");
    t.listSetHorizontalExtent("List1", Estensione_Orizzontale);
    Livello_ = 0;
    Legge_Dir(cartella);
    Mostra_Numero_File(t);
    t.beep();
    t.setEnabled("cmdCONFERMA", true);
    t.setBusyPointer(false);
}

void Caricamento::Legge_Dir(const std::string& Path_Ricerca) {
    Percorso_ = Path_Ricerca;
    if (Percorso_.empty() || Percorso_.back() != '\\') Percorso_ += '\\';
    Conta_File_[Livello_] = 0;
    // A blank extension lists no files; Visita_Cartelle then lists the folders themselves in angle
    // brackets.
    if (!platform::trim(Estensione()).empty()) Passo_File();
    // A folder past this level has had its file pass but collects no subfolders, which ends the
    // recursion.
    if (Livello_ > Ultimo_Livello_Con_Cartelle) return;
    Passo_Cartelle();
    if (Conta_Dir_[Livello_] == 0) return;
    Visita_Cartelle();
    toolkit_.pumpEvents();
}

void Caricamento::Passo_File() {
    auto& conta = Conta_File_[Livello_];
    // Percorso stays the same through the file pass; Check3 is still read at each use.
    const bool cartellaInutile = platform::toUpper(Percorso_).find(Cartelle_Inutili) != std::string::npos;
    for (Voce_Dir_ = files_.firstEntry(Percorso_ + "*.*", platform::EntryKinds::NormalFiles); !Voce_Dir_.empty();
         Voce_Dir_ = files_.nextEntry()) {
        if (Nome_Speciale(Voce_Dir_)) continue;
        ++conta;
        Metti(Nome_File_, static_cast<std::size_t>(conta), Voce_Dir_);
        if (!Estensione_Corrisponde(Voce_Dir_, Estensione())) continue;
        if (!(Elimina_Inutili() && cartellaInutile)) {
            toolkit_.listAppend("List1", Percorso_ + Nome_File_[static_cast<std::size_t>(conta)]);
        }
        toolkit_.pumpEvents();
    }
}

void Caricamento::Passo_Cartelle() {
    auto& conta = Conta_Dir_[Livello_];
    auto& nomi = Nome_Dir_[static_cast<std::size_t>(Livello_)];
    conta = 0;
    for (Voce_Dir_ = files_.firstEntry(Percorso_ + "*.*", platform::EntryKinds::NormalFilesAndFolders);
         !Voce_Dir_.empty(); Voce_Dir_ = files_.nextEntry()) {
        if (Nome_Speciale(Voce_Dir_)) continue;
        auto percorso = Percorso_ + Voce_Dir_;
        const auto attributi = files_.attributes(percorso);
        // The enumeration asks for files along with folders, so the attributes decide; an entry
        // whose attributes cannot be read is skipped.
        if (!attributi || (*attributi & platform::FolderAttribute) == 0) continue;
        ++conta;
        Metti(nomi, static_cast<std::size_t>(conta), std::move(percorso));
    }
}

void Caricamento::Visita_Cartelle() {
    const auto livello = static_cast<std::size_t>(Livello_);
    const auto ultima = Conta_Dir_[livello];
    for (Indice_Dir_[livello] = 1; Indice_Dir_[livello] <= ultima; ++Indice_Dir_[livello]) {
        const auto percorso = Nome_Dir_[livello][static_cast<std::size_t>(Indice_Dir_[livello])];
        if (platform::trim(Estensione()).empty()) {
            toolkit_.listAppend("List1", "<" + platform::trim(percorso) + ">");
            toolkit_.pumpEvents();
        }
        // The guard lowers the level again at the end of each turn, also when Legge_Dir throws, so
        // the next sibling is scanned at the same depth.
        const Scendi passo(Livello_);
        Legge_Dir(percorso);
    }
}

std::string Caricamento::Estensione() const { return toolkit_.text("txtESTENSIONE"); }

bool Caricamento::Elimina_Inutili() const { return toolkit_.value("Check3") == 1; }

}  // namespace filelist
