#pragma once

namespace edit {

// The outcome of one line of a pass.
enum class Stato_Riga { Nessuna = 0, Sostituita = 1, Annullata = 2, Trovata = 3 };

}  // namespace edit
