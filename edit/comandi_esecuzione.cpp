#include "edit/comandi_esecuzione.h"

namespace edit {

void ComandiEsecuzione::Command8_Click() {}
void ComandiEsecuzione::Command1_Click() {}

}  // namespace edit
