#include "edit/elabora_files.h"

#include <optional>

#include "edit/modifica_riga.h"
#include "log/elenco_sostituzioni.h"
#include "pickers/dividi_percorso.h"
#include "platform/text.h"

namespace edit {

namespace {

using platform::FileError;

enum class Modo { SoloRicerca, Sostituzione };

// One listed file while the pass works on it.
struct File_In_Lavoro {
    std::string voce;       // the entry as listed: it names the file exactly, letter case included
    std::string fullPath;   // the entry in the chosen case: shown in messages and in the log
    std::string nomeCopia;  // replace mode only
    Modo modo = Modo::SoloRicerca;
};

// A path as the pass compares it with others: its spelling and, for an existing file, its identity.
struct Percorso_Noto {
    std::string forma;
    std::optional<platform::FileIdentity> identita;
};

// A failure met after the file was opened.
struct Guasto {
    enum class Fase { Lettura, Scrittura };
    Fase fase = Fase::Lettura;
    FileError errore;
};

std::string codiceErrore(const FileError& errore) {
    return " ERR= " + std::to_string(errore.code) + " - " + errore.description;
}

// Paths compared the way the system compares them: "/" and "\" alike, letter case ignored.
std::string formaConfrontabile(std::string_view path) {
    auto text = platform::toUpper(path);
    for (auto& c : text) {
        if (c == '/') c = '\\';
    }
    return text;
}

std::string_view senzaUltimoCarattere(std::string_view text) {
    const auto count = platform::characterCount(text);
    return count == 0 ? text : text.substr(0, platform::advanceCharacters(text, 0, count - 1));
}

class Passata {
public:
    Passata(platform::Toolkit& toolkit, platform::FileSystem& files)
        : toolkit_(toolkit), files_(files), elenco_(toolkit, files) {}

    void esegui(const Intervallo_Files& intervallo) {
        toolkit_.setBusyPointer(true);
        elenco_.Apre_Elenco(platform::trim(toolkit_.text("txtNOME_FILE_LOG")));
        if (elenco_.isOpen()) log_ = conosci(elenco_.openedPath());
        for (int n = intervallo.Da_File; n <= intervallo.A_File; ++n) elaboraVoce(n - 1);
        input_.close();
        output_.close();
        elenco_.Chiude_Elenco();
        toolkit_.setBusyPointer(false);
        toolkit_.beep();
    }

private:
    void elaboraVoce(int position) {
        if (position < 0 || position >= toolkit_.listCount("List1")) return;
        auto voce = toolkit_.listText("List1", position);
        auto convertita = toolkit_.value("Option1") == 1 ? platform::toUpper(voce) : platform::toLower(voce);
        if (platform::trim(convertita).empty()) return;

        const auto parti = pickers::Dividi_Percorso(convertita);
        File_In_Lavoro file;
        file.voce = std::move(voce);
        file.fullPath = parti.cartella + parti.nome;
        file.modo = platform::trim(toolkit_.text("Text2")).empty() ? Modo::SoloRicerca : Modo::Sostituzione;
        if (file.modo == Modo::Sostituzione) file.nomeCopia = Nome_Copia(toolkit_.programFolder(), parti.nome);
        toolkit_.showWork(file.fullPath);

        if (!apre(file)) return;
        elenco_.Scrive_Intestazione(file.fullPath);
        auto guasto = elaboraRighe(file);
        input_.close();
        if (file.modo == Modo::Sostituzione) {
            const auto chiusura = output_.close();
            if (!guasto && chiusura.failed()) guasto = Guasto{Guasto::Fase::Scrittura, chiusura};
        }
        if (guasto) segnalaGuasto(file, *guasto);
    }

    // Opens the input and, in replace mode, the output; reports and returns false when a step
    // fails, with nothing left open and the listed file untouched.
    bool apre(const File_In_Lavoro& file) {
        const auto listato = conosci(file.voce);
        if (eIlLog(listato)) return erroreLettura(file);
        if (file.modo == Modo::SoloRicerca) {
            if (input_.open(file.voce).failed()) return erroreLettura(file);
            return true;
        }
        // Copying a file onto itself and then emptying it would destroy it, and a backup that is
        // the log would mix the log into the file being rewritten.
        const auto copia = conosci(file.nomeCopia);
        if (stessoFile(listato, copia) || eIlLog(copia)) return erroreLettura(file);
        // The line-by-line rewrite would corrupt a file that is not text.
        if (files_.holdsNulByte(file.voce)) {
            avvisa("File non di testo, non modificato " + file.fullPath);
            return false;
        }
        if (files_.copyFile(file.voce, file.nomeCopia).failed()) return erroreLettura(file);
        if (input_.open(file.nomeCopia).failed()) return erroreLettura(file);
        if (output_.create(file.voce).failed()) return erroreLettura(file);
        return true;
    }

    std::optional<Guasto> elaboraRighe(const File_In_Lavoro& file) {
        std::string riga;
        while (!input_.atEnd()) {
            if (const auto letta = input_.readLine(riga); letta.failed()) return Guasto{Guasto::Fase::Lettura, letta};
            const auto esito = Modifica_Riga(toolkit_, riga, file.fullPath);
            elenco_.Scrive_Esito(esito.nuova, esito.stato);
            if (file.modo == Modo::SoloRicerca) continue;
            if (const auto scritta = output_.writeLine(esito.nuova); scritta.failed()) {
                return Guasto{Guasto::Fase::Scrittura, scritta};
            }
        }
        return std::nullopt;
    }

    // A failure inside an opened file: in replace mode the file may be incomplete, so it is put
    // back from its backup before the user is told.
    void segnalaGuasto(const File_In_Lavoro& file, const Guasto& guasto) {
        auto testo = std::string(guasto.fase == Guasto::Fase::Lettura ? "Errore in lettura file "
                                                                        : "Errore in scrittura file ") +
                     file.fullPath + "\r\r" + codiceErrore(guasto.errore);
        if (file.modo == Modo::Sostituzione) {
            if (files_.copyFile(file.nomeCopia, file.voce).failed()) {
                testo += "\r\rRipristino non riuscito: la copia e' in " + file.nomeCopia;
            } else {
                testo += "\r\rFile ripristinato dalla copia " + file.nomeCopia;
            }
        }
        avvisa(testo);
    }

    bool erroreLettura(const File_In_Lavoro& file) {
        input_.close();
        output_.close();
        avvisa("Errore in lettura file " + file.fullPath);
        return false;
    }

    void avvisa(const std::string& testo) {
        toolkit_.beep();
        toolkit_.messageBox(testo, platform::Buttons::Ok);
    }

    Percorso_Noto conosci(const std::string& path) const { return {formaConfrontabile(path), files_.identity(path)}; }

    // Whether two paths name one file: the same path, which holds also for a file that does not
    // exist yet, or the same existing file however spelled.
    static bool stessoFile(const Percorso_Noto& first, const Percorso_Noto& second) {
        return first.forma == second.forma || (first.identita && first.identita == second.identita);
    }

    // Whether the path names the log this pass is writing.
    bool eIlLog(const Percorso_Noto& path) const { return log_ && stessoFile(path, *log_); }

    platform::Toolkit& toolkit_;
    platform::FileSystem& files_;
    logfile::Elenco_Sostituzioni elenco_;
    std::optional<Percorso_Noto> log_;  // while the log is open
    platform::TextInput input_;
    platform::TextOutput output_;
};

}  // namespace

std::string Nome_Copia(std::string_view programFolder, std::string_view nome) {
    return std::string(programFolder) + "\\" + std::string(senzaUltimoCarattere(nome)) + "_";
}

void Elabora_Files(platform::Toolkit& toolkit, platform::FileSystem& files, const Intervallo_Files& intervallo) {
    Passata(toolkit, files).esegui(intervallo);
}

}  // namespace edit
