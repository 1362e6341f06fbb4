#pragma once

// The window's two caption sets and the language switch on the flag pictures.

#include <string>
#include <string_view>
#include <vector>

#include "platform/toolkit.h"

namespace app {

enum class Lingua { Italiano, Inglese };

// The product's name line in the given language: window caption and title labels once a flag
// has been clicked.
std::string Nome_Prodotto(Lingua lingua);

// The name line the window shows from the start until a flag is clicked; also the application's
// name in message-box titles.
std::string Nome_Prodotto_Avvio();

// The control name that stands for the window's own caption in the caption table.
inline constexpr std::string_view Didascalia_Finestra = "frmALBUM";

// One caption that the switch sets: the control (or Didascalia_Finestra) and its text in each
// language.
struct Didascalia {
    std::string controllo;
    std::string italiano;
    std::string inglese;

    const std::string& in(Lingua lingua) const { return lingua == Lingua::Italiano ? italiano : inglese; }
};

// The caption table, in the order in which the switch sets it.
const std::vector<Didascalia>& Tabella_Didascalie();

// A click on a flag: index 0 sets the Italian captions, any other index the English ones. Only
// the captions of the table change.
void Image1_Click(platform::Toolkit& toolkit, int index);

}  // namespace app
