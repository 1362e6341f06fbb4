/*
 * Holds the text rules of the load: which folder to start from, and whether a file name has the
 * requested extension.
 */
#include "filelist/caricamento_regole.h"

#include <algorithm>
#include <array>

#include "platform/text.h"

namespace filelist {

namespace {

bool Asterisco_In_Coda(std::string_view testo) {
    // Taking at most the text's own length keeps the start from wrapping below zero; an empty text
    // has no asterisk, which ends the trimming loop.
    const auto coda = testo.substr(testo.size() - std::min<std::size_t>(3, testo.size()));
    return coda.find('*') != std::string_view::npos;
}

bool Estensione_Di_Tutti(std::string_view parte) {
    static constexpr std::array<std::string_view, 5> tutte{"TXT", "DOC", "BAS", "RTF", "INI"};
    return std::find(tutte.begin(), tutte.end(), parte) != tutte.end();
}

}  // namespace

std::string Cartella_Iniziale(std::string_view Testo) {
    auto cartella = platform::trim(Testo);
    if (cartella.empty()) cartella = "c:\\";
    while (Asterisco_In_Coda(cartella)) cartella.pop_back();
    return cartella;
}

bool Estensione_Corrisponde(std::string_view Nome, std::string_view Estensione) {
    const auto richiesta = platform::trim(Estensione);
    // The first dot counts, not the last: "a.b.txt" yields "B.TXT" and does not match "txt".
    const auto punto = Nome.find('.');
    if (richiesta.empty() || punto == std::string_view::npos) return false;
    const auto parte = platform::toUpper(platform::trim(Nome.substr(punto + 1)));
    return parte == platform::toUpper(richiesta) || (richiesta == "*" && Estensione_Di_Tutti(parte));
}

}  // namespace filelist
