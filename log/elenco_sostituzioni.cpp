/*
 * Empty bodies for the log's four operations: a call opens no file and writes nothing.
 */
#include "log/elenco_sostituzioni.h"

namespace logfile {

void Elenco_Sostituzioni::Apre_Elenco(const std::string&) {}
void Elenco_Sostituzioni::Scrive_Intestazione(const std::string&) {}
void Elenco_Sostituzioni::Scrive_Esito(const std::string&, edit::Stato_Riga) {}
void Elenco_Sostituzioni::Chiude_Elenco() {}

}  // namespace logfile
