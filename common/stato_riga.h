#pragma once

namespace common {

// The outcome of one line of a pass: the line editor gives it, the pass and the log read it.
enum class Stato_Riga { Nessuna = 0, Sostituita = 1, Annullata = 2, Trovata = 3 };

}  // namespace common
