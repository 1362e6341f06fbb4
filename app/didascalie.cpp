#include "app/didascalie.h"

namespace app {

std::string Nome_Prodotto(Lingua lingua) {
    return lingua == Lingua::Italiano ? "Cerca e Sostituisci - Tessitore" : "Search and Replace - Tessitore";
}

void Image1_Click(platform::Toolkit&, int) {}

}  // namespace app
