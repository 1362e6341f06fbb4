#pragma once

#include <string>

#include "platform/toolkit.h"

namespace app {

enum class Lingua { Italiano, Inglese };

// The product's name line in the given language: window caption, title labels and the
// application's name in message-box titles.
std::string Nome_Prodotto(Lingua lingua);

// A click on a flag: index 0 sets the Italian captions, any other index the English ones.
void Image1_Click(platform::Toolkit& toolkit, int index);

}  // namespace app
