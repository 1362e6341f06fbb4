#include "edit/modifica_riga.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "platform/text.h"

namespace edit {

namespace {

using platform::Match;

// The line being edited: the part rebuilt so far (testa_), followed by the rest of the line as
// read (riga_ from resto_ on). A replacement touches only its own neighbourhood, so the new line
// is built once however many replacements it takes.
//
// Where the next search resumes: when the replacement holds the search text, right after it.
// Otherwise the search would start again from the start of the line; but the occurrence just
// replaced was the first one, so a new occurrence can only begin within the last (characters of
// the search text - 1) characters before the replacement, or later, and the search resumes there
// with the same result.
class RigaInModifica {
public:
    explicit RigaInModifica(std::string_view riga) : riga_(riga) {}

    // The first occurrence of cerca from where the search resumes, in the line as it stands.
    std::optional<Match> trova(const std::string& cerca) {
        if (cerca != cercaRipresa_) {
            // The resume point was worked out for another text.
            cercaRipresa_ = cerca;
            ripresa_ = fondo_;
            pulita_ = fondo_ == 0;
        }
        if (ripresa_ < testa_.size()) {
            if (resto_ == riga_.size()) return platform::findNoCase(testa_, cerca, ripresa_);
            if (auto trovata = trovaAttraversoTesta(cerca)) return trovata;
        }
        const auto nelResto = platform::findNoCase(riga_, cerca, resto_);
        if (!nelResto) return std::nullopt;
        return Match{testa_.size() + (nelResto->start - resto_), nelResto->length};
    }

    // The whole line as it would stand with the occurrence replaced.
    std::string proposta(const Match& occorrenza, std::string_view sostituto) const {
        std::string nuova;
        nuova.reserve(lunghezza() - occorrenza.length + sostituto.size());
        aggiunge(nuova, 0, occorrenza.start);
        nuova += sostituto;
        aggiunge(nuova, occorrenza.start + occorrenza.length, lunghezza());
        return nuova;
    }

    void sostituisce(const Match& occorrenza, const std::string& sostituto, const std::string& cerca) {
        if (testa_.capacity() < riga_.size()) testa_.reserve(riga_.size());
        const auto inizio = occorrenza.start;
        const auto fine = occorrenza.start + occorrenza.length;
        const auto lunghezzaTesta = testa_.size();
        if (fine <= lunghezzaTesta) {
            testa_.replace(inizio, occorrenza.length, sostituto);
        } else {
            const auto fineNelResto = resto_ + (fine - lunghezzaTesta);
            if (inizio < lunghezzaTesta) {
                testa_.resize(inizio);
            } else {
                testa_.append(riga_, resto_, inizio - lunghezzaTesta);
            }
            testa_ += sostituto;
            resto_ = fineNelResto;
        }
        if (!platform::isWholeCharacters(sostituto)) {
            // Stray bytes could join with their neighbours into new characters: from here on
            // the line is searched whole from the start.
            letterale_ = true;
            testa_.append(riga_, resto_);
            resto_ = riga_.size();
        }
        cercaRipresa_ = cerca;
        if (platform::findNoCase(sostituto, cerca)) {
            fondo_ = ripresa_ = inizio + sostituto.size();
            pulita_ = false;
            return;
        }
        fondo_ = 0;
        ripresa_ = letterale_ || !pulita_ ? 0 : platform::boundaryBefore(testa_, inizio, platform::characterCount(cerca) - 1);
        pulita_ = true;
    }

    std::string prende() && {
        testa_.append(riga_, resto_);
        return std::move(testa_);
    }

private:
    std::size_t lunghezza() const { return testa_.size() + (riga_.size() - resto_); }

    // Appends the stretch [from, to) of the line as it stands.
    void aggiunge(std::string& out, std::size_t from, std::size_t to) const {
        if (from < testa_.size()) {
            out.append(testa_, from, std::min(to, testa_.size()) - from);
            from = testa_.size();
        }
        if (to > from) out.append(riga_, resto_ + (from - testa_.size()), to - from);
    }

    // An occurrence that begins in the rebuilt part, within a window holding that part from the
    // resume point and as many characters of the rest as the search text has: an occurrence
    // beginning in the rebuilt part reaches fewer than that into the rest.
    std::optional<Match> trovaAttraversoTesta(const std::string& cerca) {
        const auto fineFinestra = platform::advanceCharacters(riga_, resto_, platform::characterCount(cerca));
        finestra_.assign(testa_, ripresa_);
        finestra_.append(riga_, resto_, fineFinestra - resto_);
        const auto trovata = platform::findNoCase(finestra_, cerca);
        if (!trovata || trovata->start >= testa_.size() - ripresa_) return std::nullopt;
        return Match{ripresa_ + trovata->start, trovata->length};
    }

    std::string_view riga_;
    std::size_t resto_ = 0;
    std::string testa_;
    std::size_t ripresa_ = 0;     // where the next search begins
    std::size_t fondo_ = 0;       // after a replacement holding the search text: its end; else 0
    bool pulita_ = true;          // no occurrence of cercaRipresa_ begins before ripresa_
    bool letterale_ = false;      // the line is searched whole from the start at every step
    std::string cercaRipresa_;    // the search text the resume point was worked out for
    std::string finestra_;
};

bool soloRicerca(const platform::Toolkit& toolkit) { return platform::trim(toolkit.text("Text2")).empty(); }
bool conConferma(const platform::Toolkit& toolkit) { return toolkit.value("Check1") == 1; }

bool chiedeConsenso(platform::Toolkit& toolkit, const std::string& prompt, const std::string& fullPath) {
    return toolkit.messageBox(prompt, platform::Buttons::YesNo, "File: " + fullPath) == platform::Yes;
}

}  // namespace

Esito_Riga Modifica_Riga(platform::Toolkit& toolkit, const std::string& riga, const std::string& fullPath) {
    RigaInModifica corrente(riga);
    auto stato = Stato_Riga::Nessuna;
    const auto limite = MaxReplacementsPerByte * (riga.size() + 1);
    for (std::size_t sostituzioni = 0; sostituzioni < limite; ++sostituzioni) {
        const auto cerca = toolkit.text("Text1");
        const auto trovata = corrente.trova(cerca);
        if (!trovata) break;
        if (soloRicerca(toolkit)) {
            if (conConferma(toolkit) &&
                chiedeConsenso(toolkit, "Trovata stringa " + riga + "\r\n" + "Annullo messaggi (S/N) ?", fullPath)) {
                toolkit.setValue("Check1", 0);
            }
            return {riga, Stato_Riga::Trovata};
        }
        stato = Stato_Riga::Sostituita;
        const auto sostituto = toolkit.text("Text2");
        if (conConferma(toolkit) &&
            !chiedeConsenso(toolkit, "Confermi la nuova stringa " + corrente.proposta(*trovata, sostituto), fullPath)) {
            stato = Stato_Riga::Annullata;
            break;
        }
        corrente.sostituisce(*trovata, sostituto, cerca);
    }
    return {std::move(corrente).prende(), stato};
}

}  // namespace edit
