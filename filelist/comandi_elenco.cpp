#include "filelist/comandi_elenco.h"

namespace filelist {

void ComandiElenco::cmdIns_File_Click() {}
void ComandiElenco::cmdCANC_FILE_Click() {}
void ComandiElenco::Command2_Click() {}
void ComandiElenco::Option3_Click(int) {}

}  // namespace filelist
