#include "edit/modifica_riga.h"

namespace edit {

Esito_Riga Modifica_Riga(platform::Toolkit&, const std::string& riga, const std::string&) { return {riga, Stato_Riga::Nessuna}; }

}  // namespace edit
