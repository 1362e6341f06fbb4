#include "pickers/selettori.h"

namespace pickers {

void Selettori::Command3_Click() {}
void Selettori::Command7_Click() {}
void Selettori::Command6_Click() {}

}  // namespace pickers
